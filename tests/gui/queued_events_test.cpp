// Events queued to the window (menu items, buttons, drops, the debugger's controls, the steps of
// these scripts) are delivered from whatever pump call runs next, however deep the waits nest.
#include <QFileDialog>
#include <QMessageBox>
#include <QMimeData>
#include <QUrl>

#include <random>
#include <string>
#include <vector>

#include "host/qt/debugger_window.h"
#include "core/machine.h"
#include "frontend/debugger.h"
#include "tests/gui/window_rig.h"
#include "tests/support/files.h"
#include "tests/support/program.h"
#include "tools/asm/disassembler.h"

namespace pw::test {
namespace {

// A file dragged onto the window and let go there, as the window system delivers it.
void Drop(WindowRig& r, const std::string& path) {
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
  const QPoint at = r.w.rect().center();
  const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
  QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(r.w.windowHandle(), &enter);
  QDropEvent drop(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(r.w.windowHandle(), &drop);
}

// Each step of a script is posted from the one before; once posted, it must arrive in the pump
// call that runs next, or the one after when a queued action ahead of it starts a wait. More
// means it sat in the queue while the window pumped.
struct Arrivals {
  WindowRig& r;
  std::uint64_t pumpsAtPost = 0;
  std::uint64_t mostPumpsBetween = 0;
  WindowRig::Step operator()(std::function<bool()> step) {
    return [this, step] {
      mostPumpsBetween = std::max(mostPumpsBetween, r.host.pumpCalls() - pumpsAtPost);
      const bool done = step();
      pumpsAtPost = r.host.pumpCalls();
      return done;
    };
  }
};

// The sequence that once held every queued event: a rebinding waits while idle, a dropped file
// starts the program inside that wait's pump call, Pause, and a key-map click while "Waiting for
// key..." already shows starts a wait inside the paused pass's pump call, itself inside the
// queued drop's handler. The steps after it are queued behind that click.
TEST(QueuedEvents, ADropAPauseAndAClickInsideARebindingLeaveNothingQueued) {
  WindowRig r;
  Arrivals arrive{r};
  const std::string rom = TempFile("loop.ch8", Asm({"loop: ADD V0, 1", "JP loop"}));
  int turns = 0;
  r.Run({
      arrive(Do([&] { r.w.command1(0)->click(); })),
      arrive([&] { return r.host.Label1() == "Waiting for key..."; }),
      arrive(Do([&] { Drop(r, rom); })),
      arrive([&] { return r.m.running && r.m.gate.executed >= 3; }),
      arrive(Do([&] { r.w.pausex()->trigger(); })),
      arrive([&] { return r.m.Paused; }),
      arrive(Do([&] { r.w.command1(1)->click(); })),
      arrive([&] { return ++turns == 20; }),
      arrive(Do([&] { r.Press(Qt::Key_7, Qt::KeypadModifier); })),
      arrive([&] { return r.host.Label1().empty(); }),
      arrive(Do([&] { r.w.pausex()->trigger(); })),
      arrive([&] { return !r.m.Paused && r.m.gate.executed > 200; }),
  });
  EXPECT_EQ(turns, 20) << "the steps queued behind the click arrived";
  EXPECT_LE(arrive.mostPumpsBetween, 2u);
  EXPECT_EQ(r.host.Command1Caption(1), "g") << "the wait inside the run bound its button";
  EXPECT_TRUE(r.host.ended());
  EXPECT_EQ(r.m.runDepth, 0);
}

// A user who does anything at all, in any order, as fast as the window lets them: every menu
// item, key-map button, keypad and other key, drop, the Debug box and the Speed bar, and the
// debugger's controls, with programs that run, wait for keys, sound, draw and fault, and files
// that are refused. Every step arrives in the next pump calls, and the run ends cleanly.
TEST(QueuedEvents, AStormOfEveryWindowActionNeverHoldsAQueuedEvent) {
  const std::string roms[] = {
      TempFile("storm_loop.ch8", Asm({"loop: ADD V0, 1", "JP loop"})),
      TempFile("storm_keys.ch8", Asm({"LD V0, 2", "LD ST, V0", "CLS", "LD I, 0x200", "DRW V1, V2, 5",
                                      "LD V1, K", "SKP V1", "ADD V2, 1", "LD DT, V1", "JP 0x200"})),
      TempFile("storm_fault.ch8", Asm({"ADD V0, 1", "RET"})),
      TempFile("storm_long.ch8", std::vector<std::uint8_t>(7682, 0x12)),
      TestFolder().string(),
      (TestFolder() / "none.ch8").string(),
  };
  for (unsigned seed = 1; seed <= 4; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    WindowRig r;
    DebuggerWindow dbg{r.form.debugger(), asm_::DisassembleBytes,
                       [&r](const UserEvent& e) { r.host.DeliverQueued(e); }};
    dbg.ShowBeside(r.w);
    r.host.SetOpenFileDialog([&] {
      const std::size_t pick = random() % (std::size(roms) + 1);
      return pick < std::size(roms) ? roms[pick] : std::string();  // or cancelled
    });
    Arrivals arrive{r};
    int modalsClosed = 0;
    std::vector<WindowRig::Step> steps;
    for (int i = 0; i < 400; ++i) {
      steps.push_back(arrive(Do([&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
          modal->close();  // a box or the file dialog: the window is blocked until it goes
          ++modalsClosed;
          return;
        }
        using K = UserEvent::Kind;
        const int keys[] = {Qt::Key_0, Qt::Key_1, Qt::Key_2, Qt::Key_4, Qt::Key_5, Qt::Key_6, Qt::Key_7,
                            Qt::Key_8, Qt::Key_9, Qt::Key_Plus};
        switch (random() % 16) {
          case 0: r.w.openROM()->trigger(); break;
          case 1: r.w.reset()->trigger(); break;
          case 2: r.w.pausex()->trigger(); break;
          case 3: if (random() % 8 == 0) r.w.about()->trigger(); break;
          case 4: r.w.command1(int(random() % 16))->click(); break;
          case 5: {
            const int key = keys[random() % std::size(keys)];
            r.Press(key, Qt::KeypadModifier);
            if (random() % 2) r.Release(key, Qt::KeypadModifier);
            break;
          }
          case 6: r.Press(Qt::Key_A + int(random() % 26)); break;
          case 7: Drop(r, roms[random() % std::size(roms)]); break;
          case 8: r.w.check1()->click(); break;
          case 9: r.w.hscroll1()->setValue(int(random() % 4) * int(random() % 4)); break;
          case 10: dbg.breakButton()->click(); break;
          case 11: dbg.continueButton()->click(); break;
          case 12: dbg.stepButton()->click(); break;
          case 13: dbg.stepOverButton()->click(); break;
          case 14: r.host.DeliverQueued({K::ToggleBreakpoint, 0x200 + 2 * int(random() % 8), {}}); break;
          default: r.host.DeliverQueued({K::RunToCursor, 0x200 + 2 * int(random() % 8), {}}); break;
        }
      })));
    }
    steps.push_back([&] {  // the last box closed, so that File > Exit reaches the program
      if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
      return QApplication::activeModalWidget() == nullptr;
    });
    steps.push_back(Do([&] { r.w.exit()->trigger(); }));
    steps.push_back([&] { return r.host.ended(); });
    r.Run(steps);
    EXPECT_LE(arrive.mostPumpsBetween, 2u) << "a step sat in the queue while the window pumped";
    EXPECT_TRUE(r.host.ended());
    EXPECT_EQ(r.m.runDepth, 0);
    EXPECT_FALSE(r.m.running);
    EXPECT_GT(modalsClosed, 0) << "boxes came and went";
  }
}

}  // namespace
}  // namespace pw::test
