// The window as a user meets it: layout, captions, menus, the About box, closing.
#include <filesystem>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTextLayout>

#include "common/keypad.h"
#include "common/machine_rules.h"
#include "core/machine.h"
#include "frontend/machine_choice.h"
#include "host/qt/picture_box.h"
#include "host/qt/trace_box.h"
#include "tests/gui/window_rig.h"
#include "tests/support/files.h"
#include "tests/support/program.h"

namespace pw::test {
namespace {

QStringList Texts(const QList<QAction*>& actions) {
  QStringList out;
  for (QAction* a : actions) out << a->text();
  return out;
}

TEST(Window, OpensWithItsMenusInOrderWithoutShortcutsOrCheckMarks) {
  WindowRig r;
  EXPECT_TRUE(r.w.isVisible());
  EXPECT_EQ(r.w.windowTitle(), "Pixelwren - by Orvell");
  const QList<QAction*> bar = r.w.menuBar()->actions();
  // View, the window's own settings, is the one menu added to the described ones.
  ASSERT_EQ(Texts(bar), (QStringList{"File", "CPU", "View", "About"}));
  ASSERT_NE(bar[0]->menu(), nullptr);
  ASSERT_NE(bar[1]->menu(), nullptr);
  EXPECT_EQ(bar[3]->menu(), nullptr) << "About is an item on the bar itself";
  EXPECT_EQ(Texts(bar[0]->menu()->actions()), (QStringList{"Open ROM", "Exit"}));
  EXPECT_EQ(Texts(bar[1]->menu()->actions()), (QStringList{"Reset", "Pause", "Machine"}));
  for (QAction* a : bar[0]->menu()->actions() + bar[1]->menu()->actions() + bar) {
    EXPECT_TRUE(a->shortcut().isEmpty()) << a->text().toStdString();
    EXPECT_FALSE(a->isCheckable()) << a->text().toStdString();
    EXPECT_FALSE(a->text().contains('&')) << a->text().toStdString();
  }
}

TEST(Window, HasAFixedSizeCentredAndAnIconOfItsOwn) {
  WindowRig r;
  EXPECT_EQ(r.w.centralWidget()->size(), QSize(623, 326));  // 9345 x 4890 twips below the menu bar
  EXPECT_EQ(r.w.centralWidget()->y(), r.w.menuBar()->height());
  EXPECT_EQ(r.w.minimumSize(), r.w.maximumSize());
  const Qt::WindowFlags flags = r.w.windowFlags();
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(r.w.windowIcon().isNull());
  EXPECT_FALSE(r.w.windowIcon().pixmap(32).isNull());
  const QRect screen = r.w.screen()->availableGeometry();
  EXPECT_LE(std::abs(r.w.geometry().center().x() - screen.center().x()), 1);
  EXPECT_LE(std::abs(r.w.geometry().center().y() - screen.center().y()), 1);
}

TEST(Window, EveryControlStandsAtItsPlaceWithItsCaption) {
  WindowRig r;
  struct Place {
    const char* name;
    QRect twips;
  };
  const Place places[] = {
      {"Picture1", {0, 0, 4095, 2055}},    {"Text1", {4200, 120, 5055, 4695}},
      {"Label1", {840, 4080, 2295, 375}},  {"HScroll1", {840, 4560, 2295, 255}},
      {"Label2", {120, 4560, 615, 255}},   {"Check1", {3240, 4560, 975, 255}},
  };
  for (const Place& p : places) {
    auto* widget = r.w.centralWidget()->findChild<QWidget*>(p.name);
    ASSERT_NE(widget, nullptr) << p.name;
    const QRect& t = p.twips;
    EXPECT_EQ(widget->geometry(), QRect(t.x() / 15, t.y() / 15, t.width() / 15, t.height() / 15)) << p.name;
  }
  // The picture's thin sunken border leaves exactly the surface to show.
  EXPECT_EQ(r.w.picture1()->contentsRect().size(), QSize(kSurfaceWidth, kSurfaceHeight));
  EXPECT_EQ(r.w.picture1()->frameShadow(), QFrame::Sunken);

  // The columns and rows of the key buttons' grid, in twips.
  const int left[4] = {840, 1440, 2040, 2640};
  const int top[4] = {2160, 2640, 3120, 3600};
  for (int i = 0; i < 16; ++i) {
    const KeypadButton& k = kKeypad[std::size_t(i)];
    QPushButton* b = r.w.command1(i);
    EXPECT_EQ(b->text(), k.caption) << i;
    EXPECT_EQ(r.host.Command1Caption(i), k.caption) << i;
    EXPECT_EQ(b->geometry(), QRect(left[k.column] / 15, top[k.row] / 15, 33, 25)) << i;
  }

  EXPECT_EQ(r.w.label1()->text(), "");
  EXPECT_TRUE(r.w.label1()->alignment() & Qt::AlignHCenter);
  EXPECT_EQ(r.w.hscroll1()->orientation(), Qt::Horizontal);
  EXPECT_EQ(r.w.hscroll1()->minimum(), 0);
  EXPECT_EQ(r.w.hscroll1()->maximum(), 1000);
  EXPECT_EQ(r.w.hscroll1()->value(), 500);
  EXPECT_EQ(r.host.HScroll1(), 500);
  auto* label2 = r.w.findChild<QLabel*>("Label2");
  EXPECT_EQ(label2->text(), "Speed");
  EXPECT_DOUBLE_EQ(label2->font().pointSizeF(), 9.75);
  EXPECT_EQ(r.w.check1()->text(), "Debug");
  EXPECT_TRUE(r.w.check1()->isChecked()) << "start-up ticks Debug";
  EXPECT_TRUE(r.host.Check1());

  TraceBox* text1 = r.w.text1();
  EXPECT_TRUE(text1->isReadOnly());
  EXPECT_EQ(text1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_DOUBLE_EQ(text1->font().pointSizeF(), 9.75);
  EXPECT_TRUE(QFontInfo(text1->font()).fixedPitch());
  EXPECT_EQ(text1->toPlainText(), "");
}

TEST(Window, SpeedBarAndDebugBoxReachTheProgram) {
  WindowRig r;
  r.w.hscroll1()->setValue(0);
  EXPECT_EQ(r.host.HScroll1(), 0);
  r.w.hscroll1()->setValue(1000);
  EXPECT_EQ(r.host.HScroll1(), 1000);
  r.w.check1()->click();
  EXPECT_FALSE(r.host.Check1());
  r.host.SetCheck1(true);  // as start-up does
  EXPECT_TRUE(r.w.check1()->isChecked());
}

TEST(Window, AboutShowsItsBoxWithTitleTextAndOneOkButton) {
  WindowRig r;
  QString title, text;
  QMessageBox::Icon icon = QMessageBox::Warning;
  int buttons = 0;
  r.Run({
      Do([&] { r.w.about()->trigger(); }),
      [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return false;
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttons = int(box->buttons().size());
        box->button(QMessageBox::Ok)->click();
        return true;
      },
  });
  EXPECT_EQ(title, "About Pixelwren");
  EXPECT_EQ(text.toStdString(), WithQtLineEnds(Form1::AboutText()));
  EXPECT_EQ(icon, QMessageBox::NoIcon);
  EXPECT_EQ(buttons, 1);
  // Five lines, each ended by CR LF; line 2 is the program's fixed words, line 4 its version and machines.
  const std::string& about = Form1::AboutText();
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; (end = about.find("\r\n", at)) != std::string::npos; at = end + 2) {
    lines.push_back(about.substr(at, end - at));
  }
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(about.size(), [&] { std::size_t n = 0; for (auto& l : lines) n += l.size() + 2; return n; }());
  EXPECT_EQ(lines[1], "of a Chip8 Virtual Machine.");
  EXPECT_EQ(lines[3], std::string("Version ") + PIXELWREN_VERSION +
                         ": Pixelwren's own machine, CHIP-8, SUPER-CHIP and XO-CHIP.");
}

TEST(Window, PictureShowsTheSurfacePixels) {
  WindowRig r;
  const Colour blue = MakeColour(0, 200, 255);
  r.host.Picture1().FillBox(1, 0, 4, 3, blue);
  r.host.Picture1().FillBox(268, 132, 268, 132, MakeColour(255, 0, 0));
  r.w.RefreshNow();
  const QImage shot = r.w.picture1()->grab().toImage();
  const QPoint origin = r.w.picture1()->contentsRect().topLeft();
  EXPECT_EQ(QColor(shot.pixel(origin + QPoint(1, 0))), QColor(0, 200, 255));
  EXPECT_EQ(QColor(shot.pixel(origin + QPoint(4, 3))), QColor(0, 200, 255));
  EXPECT_EQ(QColor(shot.pixel(origin + QPoint(5, 3))), QColor(0, 0, 0));
  EXPECT_EQ(QColor(shot.pixel(origin + QPoint(0, 0))), QColor(0, 0, 0));
  EXPECT_EQ(QColor(shot.pixel(origin + QPoint(268, 132))), QColor(255, 0, 0));
}

TEST(Window, ResetPauseAndExitReachTheProgramFromTheMenus) {
  WindowRig r;
  std::uint64_t atPause = 0, whilePaused = 0;
  bool paused = false;
  int passesPaused = 0;
  r.Run({
      Do([&] { r.w.reset()->trigger(); }),
      [&] { return r.m.gate.executed >= 3; },
      Do([&] { r.w.pausex()->trigger(); }),
      Do([&] {
        paused = r.m.Paused;
        atPause = r.m.gate.executed;
      }),
      [&] { return ++passesPaused == 20; },  // twenty turns of the event loop while paused
      Do([&] {
        whilePaused = r.m.gate.executed;
        r.w.pausex()->trigger();
      }),
      [&] { return r.m.gate.executed > whilePaused + 3; },
  });
  EXPECT_TRUE(paused);
  EXPECT_EQ(whilePaused, atPause) << "no instruction ran while paused";
  EXPECT_FALSE(r.m.Paused);
  EXPECT_TRUE(r.host.ended()) << "the script ends with Exit";
  EXPECT_FALSE(r.m.running);
}

// CPU > Reset while a program runs reaches it inside one of the run loop's own pump calls: the
// run starts over at 0x200 in the same loop, which never nests, and the program runs on.
TEST(Window, ResetFromTheMenuWhileAProgramRunsStartsItOverInTheSameLoop) {
  WindowRig r;
  r.host.SetCheck1(false);
  r.w.hscroll1()->setValue(1);  // one pump call a pass
  const std::vector<std::uint8_t> program = Asm({"LD V1, 0", "loop: ADD V1, 1", "JP loop"});
  std::copy(program.begin(), program.end(), r.m.Memory.begin() + kProgramStart);
  std::uint64_t atReset = 0, counted = 0, ranSince = 0;
  bool runningAtReset = false, runningAfter = false;
  int depthAtReset = 0, depthAfter = 0;
  r.Run({
      Do([&] { r.w.reset()->trigger(); }),
      [&] { return r.m.gate.executed >= 5000; },
      Do([&] {
        runningAtReset = r.m.running;  // this step itself runs inside a pump call of the run
        depthAtReset = r.m.runDepth;
        atReset = r.m.gate.executed;
        r.w.reset()->trigger();
      }),
      [&] { return r.m.restarts == 2 && r.m.gate.executed >= atReset + 100; },
      Do([&] {
        runningAfter = r.m.running;
        depthAfter = r.m.runDepth;
        counted = r.m.Reg[1];
        ranSince = r.m.gate.executed - atReset;
      }),
  });
  EXPECT_TRUE(runningAtReset);
  EXPECT_EQ(depthAtReset, 1);
  EXPECT_TRUE(runningAfter) << "the program runs on after the Reset";
  EXPECT_EQ(depthAfter, 1) << "the Reset started no second run loop";
  EXPECT_EQ(r.m.restarts, 2u);
  EXPECT_LT(counted, ranSince) << "V1 counts from 0 again: the run went back to 0x200";
  EXPECT_LT(counted, 5000u / 2);
  EXPECT_TRUE(r.host.ended());
  EXPECT_EQ(r.m.runDepth, 0);
}

// At Speed 0 the passes do not pump (the host pumps about every 10 ms when no handler has), so the
// Pause chosen from the menu mostly arrives in a handler's first pump call: that instruction
// completes, and from the next turn of the event loop on nothing runs until the second Pause.
TEST(Window, PauseFromTheMenuAtSpeed0StopsTheRunningProgramAndResumesIt) {
  WindowRig r;
  r.host.SetCheck1(false);
  r.w.hscroll1()->setValue(0);
  const std::vector<std::uint8_t> program = Asm({"loop: ADD V0, 1", "JP loop"});
  std::copy(program.begin(), program.end(), r.m.Memory.begin() + kProgramStart);
  std::uint64_t atPause = 0, whilePaused = 0;
  bool paused = false;
  int turnsPaused = 0;
  r.Run({
      Do([&] { r.w.reset()->trigger(); }),
      [&] { return r.m.gate.executed >= 10000; },
      Do([&] { r.w.pausex()->trigger(); }),
      Do([&] { paused = r.m.Paused; }),
      Do([&] { atPause = r.m.gate.executed; }),
      [&] { return ++turnsPaused == 20; },  // twenty turns of the event loop while paused
      Do([&] {
        whilePaused = r.m.gate.executed;
        r.w.pausex()->trigger();
      }),
      [&] { return r.m.gate.executed > whilePaused + 10000; },
  });
  EXPECT_EQ(r.host.HScroll1(), 0);
  EXPECT_TRUE(paused);
  EXPECT_EQ(whilePaused, atPause) << "no instruction ran while paused";
  EXPECT_FALSE(r.m.Paused);
  EXPECT_GT(r.m.gate.executed, whilePaused + 10000) << "the program ran on";
  EXPECT_TRUE(r.host.ended());
}

// A wait in which nothing can change before the next event or tick (a key wait, a rebinding,
// paused) rests until one comes: none of its pump calls returns empty-handed, and the wait still
// ends as before.
TEST(Window, AWaitRestsUntilTheNextEventAndStillEnds) {
  enum class Wait { Key, Rebinding, PausedAtSpeed0, PausedAtSpeed500, DebuggerBreak };
  for (const Wait wait : {Wait::Key, Wait::Rebinding, Wait::PausedAtSpeed0, Wait::PausedAtSpeed500,
                          Wait::DebuggerBreak}) {
    SCOPED_TRACE(int(wait));
    WindowRig r;
    r.host.SetCheck1(false);
    const int speed = wait == Wait::PausedAtSpeed500 || wait == Wait::DebuggerBreak ? 500 : 0;
    r.w.hscroll1()->setValue(speed);
    const std::uint64_t run = speed == 0 ? 1000 : 10;  // at Speed 500 an instruction takes 500 pump calls
    const std::vector<std::uint8_t> program =
        wait == Wait::Key ? Asm({"loop: LD V1, K", "JP loop"}) : Asm({"loop: ADD V0, 1", "JP loop"});
    std::copy(program.begin(), program.end(), r.m.Memory.begin() + kProgramStart);
    std::uint64_t idleBefore = 0, idleAfter = 0, executedBefore = 0, stopsBefore = 0;
    // Three ticks of Timer1 with no turn of the script between them.
    QTimer* timer1 = nullptr;
    for (QTimer* t : r.host.findChildren<QTimer*>()) {
      if (t->interval() == 17) timer1 = t;
    }
    ASSERT_NE(timer1, nullptr);
    int ticks = 0;
    const auto rest = Do([&] {
      r.Hold();
      QObject::connect(timer1, &QTimer::timeout, &r.host, [&] {
        if (++ticks == 3) r.Resume();
      });
    });
    std::vector<WindowRig::Step> steps;
    if (wait == Wait::Rebinding) {
      steps = {Do([&] { r.w.command1(0)->click(); }), [&] { return r.host.Label1() == "Waiting for key..."; }};
    } else {
      steps = {Do([&] { r.w.reset()->trigger(); })};
      if (wait == Wait::Key) {
        steps.push_back([&] { return r.host.Label1() == "Waiting for key..."; });
      } else {
        steps.push_back([&] { return r.m.gate.executed >= run; });
      }
      if (wait == Wait::PausedAtSpeed0 || wait == Wait::PausedAtSpeed500) {
        steps.push_back(Do([&] { r.w.pausex()->trigger(); }));
      }
      if (wait == Wait::DebuggerBreak) {
        steps.push_back(Do([&] {
          stopsBefore = r.m.stops.stops;
          r.host.DeliverQueued({UserEvent::Kind::Break, 0, {}});
        }));
        steps.push_back([&] { return r.m.stops.stops > stopsBefore; });
      }
      steps.push_back(Do([] {}));
    }
    steps.push_back(Do([&] {
      idleBefore = r.host.idlePumps();
      executedBefore = r.m.gate.executed;
    }));
    steps.push_back(rest);
    steps.push_back(Do([&] {
      idleAfter = r.host.idlePumps();
      if (wait == Wait::Key || wait == Wait::Rebinding) r.Press(Qt::Key_7, Qt::KeypadModifier);
      if (wait == Wait::PausedAtSpeed0 || wait == Wait::PausedAtSpeed500) r.w.pausex()->trigger();
      if (wait == Wait::DebuggerBreak) r.host.DeliverQueued({UserEvent::Kind::Continue, 0, {}});
    }));
    steps.push_back([&] {
      if (wait == Wait::Rebinding) return r.host.Label1().empty();
      return wait == Wait::Key ? r.m.Reg[1] != 0 : r.m.gate.executed > executedBefore + run;
    });
    r.Run(steps);
    EXPECT_EQ(idleAfter, idleBefore) << "a pump call of the wait returned with nothing handled";
    if (wait == Wait::Rebinding) {
      EXPECT_EQ(r.host.Command1Caption(0), "g");
    }
    if (wait == Wait::Key) {
      EXPECT_EQ(r.m.Reg[1], 15);  // keypad 7's slot
    }
    EXPECT_TRUE(r.host.ended());
  }
}

// At Speed 0 the window's gate keeps the handlers' pump calls from the toolkit between its looks
// at the clock (about one pump call a millisecond reaches it), so that the program runs at the
// interpreter's own pace; at every Speed above 0 each pump call reaches it, as the Speed bar says.
TEST(Window, AtSpeed0FewPumpCallsReachTheWindowAndAboveItEveryOneDoes) {
  for (const int speed : {0, 1, 3}) {
    SCOPED_TRACE(speed);
    WindowRig r;
    r.w.check1()->setChecked(false);
    r.w.hscroll1()->setValue(speed);
    const std::vector<std::uint8_t> program = Asm({"loop: ADD V0, 1", "JP loop"});
    std::copy(program.begin(), program.end(), r.m.Memory.begin() + kProgramStart);
    const std::uint64_t run = speed == 0 ? 2000000 : 2000;
    std::uint64_t pumps = 0, executed = 0;
    r.Run({
        Do([&] { r.w.reset()->trigger(); }),
        [&] { return r.m.gate.executed >= 100; },
        Do([&] {
          pumps = r.host.pumpCalls();
          executed = r.m.gate.executed;
        }),
        [&] { return r.m.gate.executed >= executed + run; },
        Do([&] {
          pumps = r.host.pumpCalls() - pumps;
          executed = r.m.gate.executed - executed;
        }),
    });
    if (speed == 0) {
      EXPECT_LT(pumps * 1000, executed) << pumps << " pump calls for " << executed << " instructions";
    } else {
      // Each pass: the handler's own pump call, then Speed more.
      const std::uint64_t perPass = 1 + std::uint64_t(speed);
      EXPECT_GE(pumps + perPass, perPass * executed);
    }
  }
}

// A frame-paced machine above Speed 0 looks at the window's events at the end of each frame,
// not between two of its instructions: a fast pace (thousands of instructions a frame) costs the
// machine's instructions and no more. The script holds still meanwhile, so that only the frames'
// ends, the ticks and the frame timer wake the window.
TEST(Window, AFramePacedMachineReachesTheWindowAtItsFramesEndsOnly) {
  for (const int ipf : {1000, 10000}) {
    SCOPED_TRACE(ipf);
    WindowRig r;
    r.w.check1()->setChecked(false);
    MachineRules rules = kChip8Machine;
    rules.instructionsPerFrame = ipf;
    ChooseMachine(r.m, rules);
    const std::string rom = TempFile("loop.ch8", Asm({"loop: ADD V0, 1", "JP loop"}));
    std::uint64_t pumps = 0, executed = 0;
    r.Run({
        Do([&] { r.host.DeliverQueued({UserEvent::Kind::File, 0, rom}); }),
        [&] { return r.m.gate.executed >= std::uint64_t(ipf); },
        Do([&] {
          pumps = r.host.pumpCalls();
          executed = r.m.gate.executed;
          r.Hold();
          QTimer::singleShot(200, &r.host, [&] { r.Resume(); });
        }),
        Do([&] {
          pumps = r.host.pumpCalls() - pumps;
          executed = r.m.gate.executed - executed;
        }),
    });
    const std::uint64_t frames = executed / std::uint64_t(ipf);
    ASSERT_GE(frames, 2u);
    // Each frame: its end, a tick, the frame timer; a few more for a late one.
    EXPECT_LE(pumps, 6 * frames + 6) << pumps << " pump calls in " << frames << " frames";
  }
}

TEST(Window, Timer1TicksEvery17Milliseconds) {
  WindowRig r;
  QTimer* timer1 = nullptr;
  for (QTimer* t : r.host.findChildren<QTimer*>()) {
    if (t->interval() == 17) timer1 = t;
  }
  ASSERT_NE(timer1, nullptr);
  EXPECT_TRUE(timer1->isActive()) << "enabled at start-up";
  r.m.DelayTimer = 3;
  r.Run({[&] { return r.m.DelayTimer == 0; }});  // three ticks, idle
  EXPECT_EQ(r.m.DelayTimer, 0);
}

TEST(Window, ClosingTheWindowEndsTheRunLoop) {
  WindowRig r;
  bool ranBeforeClose = false;
  r.Run({
      Do([&] { r.w.reset()->trigger(); }),
      Do([&] {
        ranBeforeClose = r.m.running && r.m.gate.executed > 0;
        r.w.close();
      }),
  });
  EXPECT_TRUE(ranBeforeClose);
  EXPECT_TRUE(r.host.ended());
  EXPECT_TRUE(r.m.ending);
  EXPECT_FALSE(r.m.running);
  EXPECT_EQ(r.m.runDepth, 0);
  EXPECT_FALSE(r.w.isVisible());
}

TEST(Window, ExitEndsTheProgramFromInsideAKeyWait) {
  WindowRig r;
  r.Run({
      Do([&] { r.w.reset()->trigger(); }),
      Do([&] { r.w.command1(0)->click(); }),
      [&] { return r.host.Label1() == "Waiting for key..."; },
      Do([&] { r.w.exit()->trigger(); }),
  });
  EXPECT_TRUE(r.host.ended());
  EXPECT_FALSE(r.m.running);
  EXPECT_EQ(r.m.KeyMap[1], 103) << "the abandoned wait bound nothing";
}

// Qt drops a close request (the title bar's button) while a dialog blocks the window; the window
// system's message reaches RequestCloseAfterDialog instead, and the program ends once the dialog
// is closed, not before and not never.
TEST(Window, AskingToCloseWhileADialogIsOpenEndsTheProgramOnceItIsClosed) {
  for (const bool openDialog : {false, true}) {
    WindowRig r;
    bool boxStayed = false, scriptWentOn = false;
    if (openDialog) {
      r.host.SetOpenFileDialog([&] {
        r.host.RequestCloseAfterDialog();
        boxStayed = !r.host.ended();
        return std::string("/no/such/rom.ch8");  // chosen, but the program ends first
      });
    }
    r.Run({
        Do([&] { (openDialog ? r.w.openROM() : r.w.about())->trigger(); }),
        [&] {
          if (openDialog) return true;
          auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
          if (box == nullptr) return false;
          r.host.RequestCloseAfterDialog();
          QApplication::processEvents();
          boxStayed = box->isVisible() && !r.host.ended();
          box->button(QMessageBox::Ok)->click();
          return true;
        },
        Do([&] { scriptWentOn = true; }),  // never reached once the program has ended
    });
    EXPECT_TRUE(boxStayed) << openDialog;
    EXPECT_TRUE(r.host.ended()) << openDialog;
    EXPECT_TRUE(r.m.ending) << openDialog;
    EXPECT_FALSE(scriptWentOn) << "the program went on after the dialog: " << openDialog;
    EXPECT_FALSE(r.w.isVisible()) << openDialog;
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no box about the ROM after the end";
  }
}

// The fault's box wraps its text where it must, but never inside "200: 2 2 0 0.": the address
// and the instruction's four digits are read together, whatever width the box's font and the
// screen give it.
TEST(Window, AFaultsBoxKeepsTheAddressAndTheDigitsOnOneLine) {
  const std::vector<std::uint8_t> roms[] = {
      {0x22, 0x00},  // calls itself until the stack is full
      {0x00, 0xEE},  // a return with an empty stack
  };
  for (const auto& rom : roms) {
    WindowRig r;
    const std::string path = TempFile("fault.ch8", rom);
    r.host.SetOpenFileDialog([path] { return path; });
    QString text;
    QFont font;
    r.Run({
        Do([&] { r.w.openROM()->trigger(); }),
        [&] {
          auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
          if (box == nullptr) return false;
          auto* label = box->findChild<QLabel*>("qt_msgbox_label");
          text = label->text();
          font = label->font();
          box->button(QMessageBox::Ok)->click();
          return true;
        },
    });
    ASSERT_TRUE(text.startsWith("The program stopped: ")) << text.toStdString();
    const QString tail = text.mid(text.lastIndexOf(" at ") + 4);  // "200: 2 2 0 0." and its blanks
    EXPECT_EQ(tail.size(), 13) << tail.toStdString();
    const QFontMetrics metrics(font);
    for (int width = metrics.horizontalAdvance(tail) + 1; width < metrics.horizontalAdvance(text); ++width) {
      QTextLayout layout(text, font);
      bool together = false;
      layout.beginLayout();
      for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        together = together || text.mid(line.textStart(), line.textLength()).contains(tail);
      }
      layout.endLayout();
      EXPECT_TRUE(together) << tail.toStdString() << " is broken at a width of " << width;
      if (!together) break;
    }
  }
}

}  // namespace
}  // namespace pw::test
