// The window losing the focus: every key held is let go as its key-up would, and with Pause when
// inactive (--pause-unfocused) the frame-paced machines wait until a window of the program is
// active again.
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "core/machine.h"
#include "frontend/machine_choice.h"
#include "host/qt/key_preview.h"
#include "tests/gui/window_rig.h"
#include "tests/support/files.h"
#include "tests/support/program.h"

namespace pw::test {
namespace {

// Another program's window, as far as the focus goes.
struct Elsewhere {
  QWidget window;
  Elsewhere() { window.resize(100, 100); }
  void TakeFocus() {
    window.show();
    window.activateWindow();
    window.windowHandle()->requestActivate();
  }
  bool HasFocus() const { return QGuiApplication::focusWindow() == window.windowHandle(); }
};

bool Focused(WindowRig& r) { return QGuiApplication::focusWindow() == r.w.windowHandle(); }
WindowRig::Step Activate(WindowRig& r) {
  return Do([&r] {
    r.w.activateWindow();
    r.w.windowHandle()->requestActivate();
  });
}

TEST(Focus, LosingItReleasesEveryHeldKeyOnEachMachine) {
  const struct {
    const MachineRules& rules;
    const char* what;
  } machines[] = {{kPixelwrenMachine, "Pixelwren's own: KeyPressed 0"}, {kChip8Machine, "CHIP-8: no key held"}};
  for (const auto& c : machines) {
    SCOPED_TRACE(c.what);
    WindowRig r;
    ChooseMachine(r.m, c.rules);
    Elsewhere other;
    int heldBefore = 0, heldAfter = -1, heldBack = -1;
    std::size_t keysAfter = 99;
    const auto held = [&] { return c.rules.hexKeys ? int(r.m.classic.keysHeld) : r.m.KeyPressed; };
    r.Run({
        Activate(r),
        [&] { return Focused(r); },
        Do([&] {
          r.Press(Qt::Key_8, Qt::KeypadModifier);
          r.Press(Qt::Key_4, Qt::KeypadModifier);
          heldBefore = held();
          other.TakeFocus();
        }),
        [&] { return other.HasFocus(); },
        Do([&] {
          heldAfter = held();
          keysAfter = r.host.keyPreview()->held().size();
        }),
        Activate(r),
        [&] { return Focused(r); },
        Do([&] { heldBack = held(); }),  // a key still down counts again from its next key-down
    });
    EXPECT_NE(heldBefore, 0);
    EXPECT_EQ(heldAfter, 0);
    EXPECT_EQ(keysAfter, 0u);
    EXPECT_EQ(heldBack, 0);
    EXPECT_FALSE(r.m.Paused) << "the user's Pause is not touched";
  }
}

// A dialog of the program takes the focus too: its keys' key-ups would never reach the machine.
TEST(Focus, AKeyHeldWhenTheAboutBoxOpensIsReleased) {
  WindowRig r;
  int inDialog = -1;
  r.Run({
      Activate(r),
      [&] { return Focused(r); },
      Do([&] {
        r.Press(Qt::Key_5, Qt::KeypadModifier);
        r.host.DeliverQueued({UserEvent::Kind::About, 0, {}});
      }),
      [&] {
        auto* box = qobject_cast<QWidget*>(QApplication::activeModalWidget());
        if (box == nullptr || QGuiApplication::focusWindow() != box->windowHandle()) return false;
        inDialog = r.m.KeyPressed;
        box->close();
        return true;
      },
  });
  EXPECT_EQ(inDialog, 0);
}

// A CHIP-8 program counting in V0 forever: with Pause when inactive it stands still while
// another window has the focus, and goes on once the window is active again. Pixelwren's own
// machine is not frame-paced and runs on.
TEST(Focus, PauseWhenInactiveHoldsAFramePacedMachineUntilTheWindowIsActive) {
  const std::string rom = TempFile("count.ch8", Asm({"loop: ADD V0, 1", "JP loop"}));
  for (const bool framePaced : {true, false}) {
    SCOPED_TRACE(framePaced ? "CHIP-8" : "Pixelwren's own");
    WindowRig r;
    if (framePaced) ChooseMachine(r.m, kChip8Machine);
    r.host.SetPauseUnfocused(true);
    EXPECT_TRUE(r.w.pauseUnfocused()->isChecked());
    Elsewhere other;
    std::uint64_t away = 0, later = 0;
    QString title;
    QTimer wait;
    wait.setSingleShot(true);
    QObject::connect(&wait, &QTimer::timeout, [&] { r.Resume(); });
    r.Run({
        Activate(r),
        [&] { return Focused(r); },
        Do([&] { r.host.DeliverQueued({UserEvent::Kind::File, 0, rom}); }),
        [&] { return r.m.gate.executed > 200; },
        Do([&] { other.TakeFocus(); }),
        [&] { return other.HasFocus(); },
        Do([&] {
          away = r.m.gate.executed;
          title = r.w.windowTitle();
          r.Hold();
          wait.start(200);  // a dozen frames
        }),
        Do([&] { later = r.m.gate.executed; }),
        Activate(r),
        [&] { return Focused(r) && r.m.gate.executed > later + 200; },
    });
    if (framePaced) {
      EXPECT_EQ(later, away) << "no instruction ran while the window was inactive";
      EXPECT_EQ(title.toStdString(), "Pixelwren - by Orvell - CHIP-8 - paused while inactive");
    } else {
      EXPECT_GT(later, away);
      EXPECT_EQ(title.toStdString(), "Pixelwren - by Orvell");
    }
    EXPECT_FALSE(r.m.Paused);
    EXPECT_EQ(r.w.windowTitle().contains("paused"), false);
  }
}

}  // namespace
}  // namespace pw::test
