// The debugger's window over the real program: a breakpoint set by a click in the margin or by
// an address typed, the stop shown with its registers and stack, the keys F5 F6 F10 F11, the
// memory view's marks and go-to field, and refreshes only while shown, at most ten a second.
#include <chrono>
#include <random>

#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>

#include "host/qt/debugger_memory.h"
#include "core/machine.h"
#include "frontend/debugger.h"
#include "host/qt/debugger_registers.h"
#include "host/qt/debugger_stack.h"
#include "host/qt/debugger_stop_list.h"
#include "host/qt/debugger_window.h"
#include "tests/gui/window_rig.h"
#include "tests/support/files.h"
#include "tests/support/recursive_program.h"
#include "tools/asm/assembler.h"
#include "tools/asm/disassembler.h"

namespace pw::test {
namespace {


std::string RomFile() { return TempFile("debugger.ch8", asm_::Assemble(kRecursiveProgram)); }

struct DebuggerRig : WindowRig {
  DebuggerWindow dbg{form.debugger(), asm_::DisassembleBytes, [this](const UserEvent& e) { host.DeliverQueued(e); }};
  DebuggerRig() { dbg.ShowBeside(w); }

  // The registers view's hexadecimal text of a register, and whether it is shown as changed.
  QString Hex(const QString& name) const { return Cell(name, 1)->text(); }
  bool Changed(const QString& name) const { return Cell(name, 1)->foreground().color() == DebuggerRegisters::ChangedColour(); }
  QTableWidgetItem* Cell(const QString& name, int column) const {
    DebuggerRegisters& r = *dbg.registers();
    for (int row = 0; row < r.rowCount(); ++row) {
      if (r.item(row, 0)->text() == name) return r.item(row, column);
    }
    ADD_FAILURE() << "no register " << name.toStdString();
    static QTableWidgetItem none;
    return &none;
  }
  QString Margin(std::int32_t address) const {
    const int row = dbg.disassembly()->RowOf(address);
    return row < 0 ? "(not shown)" : dbg.disassembly()->item(row, 0)->text();
  }
  QString Line(std::int32_t address, int column) const {
    const int row = dbg.disassembly()->RowOf(address);
    return row < 0 ? "(not shown)" : dbg.disassembly()->item(row, column)->text();
  }
  void ClickMargin(std::int32_t address) {
    DebuggerDisassembly& d = *dbg.disassembly();
    const int row = d.RowOf(address);
    ASSERT_GE(row, 0);
    const QPoint at = d.visualItemRect(d.item(row, 0)).center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent e(type, at, d.viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(d.viewport(), &e);
    }
  }
  // A key pressed while the focus is in the disassembly: it travels on to the window.
  void DebugKey(int key) {
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(dbg.disassembly(), &e);
  }
  void Type(QLineEdit* field, const QString& text) {
    field->setText(text);
    QKeyEvent e(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(field, &e);
  }
  bool StoppedAt(std::int32_t pc) { return form.debugger().Stopped() && m.ProgramCounter == pc; }
};

TEST(DebuggerWindow, ABreakpointIsHitAndSteppedThroughAndOver) {
  DebuggerRig r;
  EXPECT_EQ(r.dbg.windowTitle(), "Pixelwren - Debugger");
  const std::string rom = RomFile();
  QString stoppedV0, stoppedStack, stoppedMargin, stoppedText, stoppedHandler, afterStepStack;
  bool v0Changed = false, spChangedAfterStep = false, v1ChangedAfterStep = true;
  r.Run({
      Do([&] { r.Type(r.dbg.breakpointField(), "0x208"); }),
      [&] { return r.form.debugger().HasBreakpoint(0x208); },
      Do([&] { r.host.DeliverQueued({UserEvent::Kind::File, 0, rom}); }),
      [&] { return r.StoppedAt(0x208); },
      Do([&] {
        // The view shows the stop at once, without waiting for its timer.
        stoppedV0 = r.Hex("V0");
        v0Changed = r.Changed("V0");
        stoppedStack = r.dbg.stack()->item(0)->text();
        stoppedMargin = r.Margin(0x208);
        stoppedText = r.Line(0x208, 3);
        stoppedHandler = r.Line(0x208, 4);
        r.DebugKey(Qt::Key_F11);  // Step
      }),
      [&] { return r.StoppedAt(0x20A); },
      Do([&] {
        spChangedAfterStep = r.Changed("SP");
        v1ChangedAfterStep = r.Changed("V1");
        r.DebugKey(Qt::Key_F11);
      }),
      [&] { return r.StoppedAt(0x20C); },
      Do([&] { r.Type(r.dbg.breakpointField(), "208"); }),  // cleared: it would stop the call's next level
      [&] { return !r.form.debugger().HasBreakpoint(0x208); },
      Do([&] { r.DebugKey(Qt::Key_F10); }),  // Step over the recursive call
      [&] { return r.StoppedAt(0x20E); },
      Do([&] { afterStepStack = r.dbg.stack()->item(0)->text(); }),
  });
  EXPECT_EQ(stoppedV0, "0x03");  // before ADD V0, -1
  EXPECT_TRUE(v0Changed);        // 3 since the start
  EXPECT_EQ(stoppedStack, "0: 0x204");
  EXPECT_EQ(stoppedMargin, "\u25CF\u25B6");  // the breakpoint, and the next instruction
  EXPECT_EQ(stoppedText, "ADD V0, 0xFF");
  EXPECT_EQ(stoppedHandler, "AddConstantToReg");
  EXPECT_FALSE(spChangedAfterStep);
  EXPECT_FALSE(v1ChangedAfterStep);
  EXPECT_EQ(afterStepStack, "0: 0x204");  // back at the outer level: deeper ones returned
  EXPECT_EQ(r.m.Reg[0], 0);
}

TEST(DebuggerWindow, TheMarginTheKeysAndRunToCursor) {
  DebuggerRig r;
  const std::string rom = RomFile();
  QString marked, cleared;
  bool runningAfterF5 = false, pausedByF6 = false;
  r.Run({
      Do([&] { r.host.DeliverQueued({UserEvent::Kind::Pause, 0, {}}); }),  // start paused at 0x200
      Do([&] { r.host.DeliverQueued({UserEvent::Kind::File, 0, rom}); }),
      [&] { return r.m.running && r.m.Paused && r.dbg.disassembly()->RowOf(0x20E) >= 0; },
      Do([&] { r.ClickMargin(0x20E); }),
      [&] { return r.form.debugger().HasBreakpoint(0x20E); },
      Do([&] {
        r.dbg.Refresh();
        marked = r.Margin(0x20E);
        r.DebugKey(Qt::Key_F5);
      }),
      [&] { return r.StoppedAt(0x20E); },
      Do([&] {
        EXPECT_EQ(r.m.StackPointer, 3);  // the innermost level reached it first
        r.ClickMargin(0x20E);            // cleared again
      }),
      [&] { return !r.form.debugger().HasBreakpoint(0x20E); },
      Do([&] {
        r.dbg.Refresh();
        cleared = r.Margin(0x20E);
        r.dbg.disassembly()->selectRow(r.dbg.disassembly()->RowOf(0x206));
        r.dbg.runToCursorButton()->click();
      }),
      [&] { return r.StoppedAt(0x206); },
      Do([&] {
        r.dbg.disassembly()->selectRow(r.dbg.disassembly()->RowOf(0x20A));
        r.DebugKey(Qt::Key_F9);  // a key in the view toggles the selected line's breakpoint
      }),
      [&] { return r.form.debugger().HasBreakpoint(0x20A); },
      Do([&] { r.DebugKey(Qt::Key_F9); }),
      [&] { return !r.form.debugger().HasBreakpoint(0x20A); },
      Do([&] { r.DebugKey(Qt::Key_F5); }),
      [&] { return r.m.gate.executed > 100; },
      Do([&] {
        runningAfterF5 = !r.m.Paused;
        r.DebugKey(Qt::Key_F6);
      }),
      [&] { return r.form.debugger().Stopped(); },
      Do([&] { pausedByF6 = r.m.Paused && r.m.ProgramCounter == 0x206; }),
  });
  EXPECT_EQ(marked, "\u25CF");
  EXPECT_EQ(cleared, "\u25B6");  // only the next instruction
  EXPECT_TRUE(runningAfterF5);
  EXPECT_TRUE(pausedByF6);
}

// Step out (Ctrl+F11 or its button) leaves the whole recursion; with the stack empty it is
// refused with a word why; the counter says how many instructions ran to each stop.
TEST(DebuggerWindow, StepOutAndTheInstructionCounter) {
  DebuggerRig r;
  const std::string rom = RomFile();
  QString atBreakpoint, atStepOut, running, refused;
  r.Run({
      Do([&] { r.Type(r.dbg.breakpointField(), "208"); }),
      Do([&] { r.host.DeliverQueued({UserEvent::Kind::File, 0, rom}); }),
      [&] { return r.StoppedAt(0x208); },
      Do([&] {
        atBreakpoint = r.dbg.counter()->text();
        r.Type(r.dbg.breakpointField(), "208");  // cleared
      }),
      [&] { return !r.form.debugger().HasBreakpoint(0x208); },
      Do([&] {
        QKeyEvent e(QEvent::KeyPress, Qt::Key_F11, Qt::ControlModifier);
        QApplication::sendEvent(r.dbg.disassembly(), &e);
      }),
      [&] { return r.StoppedAt(0x204); },
      Do([&] {
        atStepOut = r.dbg.counter()->text();
        r.dbg.stepOutButton()->click();  // nothing left to return from
        refused = r.dbg.status()->text();
        r.DebugKey(Qt::Key_F5);
      }),
      [&] { return r.m.gate.executed > 1000; },
      Do([&] {
        r.dbg.Refresh();
        running = r.dbg.counter()->text();
      }),
  });
  EXPECT_EQ(atBreakpoint, "2 instructions to this stop");
  EXPECT_EQ(atStepOut, "11 instructions to this stop");  // the three levels down and back
  EXPECT_EQ(refused, "Step out needs a subroutine to return from: the return stack is empty");
  EXPECT_TRUE(running.endsWith(" instructions since the last stop")) << running.toStdString();
  EXPECT_EQ(r.m.StackPointer, 0);
}

// Run back (its button) returns from the second stop at a breakpoint to the first, as the machine
// stood there; Step back (Shift+F11) then undoes the instruction before it.
TEST(DebuggerWindow, RunBackAndStepBack) {
  DebuggerRig r;
  r.form.debugger().KeepHistory(true);
  const std::string rom = RomFile();
  QPushButton* runBack = nullptr;
  for (QPushButton* b : r.dbg.findChildren<QPushButton*>()) {
    if (b->text() == "Run back") runBack = b;
  }
  ASSERT_NE(runBack, nullptr);
  QString atFirst, wentBack, steppedBack;
  std::int32_t spAtFirst = -1, spBack = -1, pcStepped = -1;
  std::uint8_t v0AtFirst = 0, v0Back = 0;
  r.Run({
      Do([&] { r.Type(r.dbg.breakpointField(), "208"); }),
      Do([&] { r.host.DeliverQueued({UserEvent::Kind::File, 0, rom}); }),
      [&] { return r.StoppedAt(0x208) && r.m.gate.executed == 2; },
      Do([&] {
        atFirst = r.dbg.status()->text();
        spAtFirst = r.m.StackPointer;
        v0AtFirst = r.m.Reg[0];
        r.DebugKey(Qt::Key_F5);
      }),
      [&] { return r.StoppedAt(0x208) && r.m.gate.executed > 2; },
      Do([&] { runBack->click(); }),
      [&] { return r.StoppedAt(0x208) && r.m.gate.executed == 2; },
      Do([&] {
        r.dbg.Refresh();
        wentBack = r.dbg.status()->text();
        spBack = r.m.StackPointer;
        v0Back = r.m.Reg[0];
        QKeyEvent e(QEvent::KeyPress, Qt::Key_F11, Qt::ShiftModifier);
        QApplication::sendEvent(r.dbg.disassembly(), &e);
      }),
      [&] { return r.form.debugger().Stopped() && r.m.gate.executed == 1; },
      Do([&] {
        r.dbg.Refresh();
        steppedBack = r.dbg.status()->text();
        pcStepped = r.m.ProgramCounter;
      }),
  });
  EXPECT_EQ(atFirst, "Stopped at the breakpoint at 0x208");
  EXPECT_EQ(wentBack, "Went back to 0x208, instruction 2");
  EXPECT_EQ(spBack, spAtFirst);
  EXPECT_EQ(v0Back, v0AtFirst);
  EXPECT_EQ(steppedBack, "Went back to 0x202, instruction 1");
  EXPECT_EQ(pcStepped, 0x202);
}

// A watch typed in its field stops the machine after the instruction that changed it, with what
// changed in the status; the list turns breakpoints and watches off and removes them; a bad
// watch is refused with its reason and sets nothing.
TEST(DebuggerWindow, WatchpointsAndTheBreakpointList) {
  DebuggerRig r;
  const std::string rom = TempFile("writes.ch8", asm_::Assemble("LD V1, 7\nLD I, 0x300\nLD B, V1\nADD V3, 1\nend: JP end\n"));
  DebuggerStopList& list = *r.dbg.stopList();
  const auto box = [&](int row, bool on) { list.item(row, 0)->setCheckState(on ? Qt::Checked : Qt::Unchecked); };
  QString refused, status, afterOff, margin;
  std::vector<StopEntry> listed;
  std::size_t afterBad = 99;
  r.Run({
      Do([&] { r.host.DeliverQueued({UserEvent::Kind::Pause, 0, {}}); }),  // start paused at 0x200
      Do([&] { r.host.DeliverQueued({UserEvent::Kind::File, 0, rom}); }),
      [&] { return r.m.running && r.m.Paused; },
      Do([&] {
        r.Type(r.dbg.watchField(), "V");
        refused = r.dbg.status()->text();
        afterBad = r.form.debugger().StopList().size();
        r.Type(r.dbg.watchField(), "302");
        r.Type(r.dbg.breakpointField(), "204");
        r.Type(r.dbg.watchField(), "v3");
      }),
      [&] { return r.form.debugger().StopList().size() == 3; },
      Do([&] {
        r.dbg.Refresh();
        listed = list.shown();
        box(0, false);  // the breakpoint off
      }),
      [&] { return !r.form.debugger().HasBreakpoint(0x204); },
      Do([&] {
        r.dbg.Refresh();
        margin = r.Margin(0x204);
        list.selectRow(list.RowOf(listed[2].id));  // V3's watch
        r.dbg.removeButton()->click();
        r.DebugKey(Qt::Key_F5);
      }),
      [&] { return r.StoppedAt(0x206); },
      Do([&] {
        status = r.dbg.status()->text();
        afterOff = QString::number(list.rowCount());
      }),
  });
  EXPECT_EQ(refused, "\"V\": a watch is V0 to VF, I, or an address from 0 to 0x2000 (hexadecimal) with :LENGTH if more than one byte");
  EXPECT_EQ(afterBad, 0u);
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_EQ(listed[0].text, "Break at 0x204");
  EXPECT_EQ(listed[1].text, "Watch 0x302");
  EXPECT_EQ(listed[2].text, "Watch V3");
  EXPECT_EQ(margin, "\u25CB");  // off: hollow
  // Past the breakpoint, which is off; V3's watch is gone: the byte's watch stops after FX33.
  EXPECT_EQ(status, "Stopped at 0x206: 0x204 changed the byte at 0x302 from 0x00 to 0x07");
  EXPECT_EQ(afterOff, "2");
  EXPECT_EQ(r.m.Reg[3], 0);
}

// Paused, a register's value and a memory byte are edited in place: typed, Enter; a bad value
// is refused in the status line and changes nothing; the machine goes on from the edits.
TEST(DebuggerWindow, RegistersAndMemoryAreEditedInPlace) {
  DebuggerRig r;
  const std::string rom = TempFile("writes.ch8", asm_::Assemble("LD I, 0x300\nLD [I], V3\nend: JP end\n"));
  DebuggerRegisters& regs = *r.dbg.registers();
  DebuggerMemory& mem = *r.dbg.memory();
  // Through the view's own editor, as a double-click opens it.
  const auto typeInto = [&](QLineEdit* editor, const QString& text) {
    ASSERT_NE(editor, nullptr);
    editor->setText(text);
    QKeyEvent e(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(editor, &e);
  };
  const auto editRegister = [&](const QString& name, const QString& text) {
    QTableWidgetItem* item = regs.item(regs.RowOf(name), 1);
    regs.setCurrentItem(item);
    regs.editItem(item);
    typeInto(qobject_cast<QLineEdit*>(QApplication::focusWidget()), text);
  };
  QString badRegister, badByte;
  bool spEditable = true;
  std::uint8_t v3AfterBad = 0xEE;
  r.Run({
      Do([&] { r.host.DeliverQueued({UserEvent::Kind::Pause, 0, {}}); }),  // start paused at 0x200
      Do([&] { r.host.DeliverQueued({UserEvent::Kind::File, 0, rom}); }),
      [&] { return r.m.running && r.m.Paused; },
      Do([&] {
        r.dbg.Refresh();
        spEditable = (regs.item(regs.RowOf("SP"), 1)->flags() & Qt::ItemIsEditable) != 0;
        editRegister("V3", "0x4");
      }),
      [&] { return r.m.Reg[3] == 4; },
      Do([&] { editRegister("V3", "1G"); }),  // the view's editor hands its text on at the next turn
      Do([&] {
        badRegister = r.dbg.status()->text();
        v3AfterBad = r.m.Reg[3];
        mem.EditByte(0x2A0);
        typeInto(mem.editor(), "100");
        badByte = r.dbg.status()->text();
        mem.EditByte(0x2A0);
        typeInto(mem.editor(), "7f");
      }),
      [&] { return r.m.Memory[0x2A0] == 0x7F; },
      Do([&] { r.DebugKey(Qt::Key_F5); }),
      [&] { return r.m.Memory[0x303] == 4; },  // FX55 wrote the edited V3
  });
  EXPECT_FALSE(spEditable);
  EXPECT_EQ(badRegister, "V3: \"1G\" is not a hexadecimal number");
  EXPECT_EQ(v3AfterBad, 4);
  EXPECT_EQ(badByte, "The byte at 2A0 takes 00 to FF");
  EXPECT_FALSE(mem.editor()->isVisible());
}

// Save state writes the machine stopped at a breakpoint; after running on, Load state brings that
// machine back; a file that is no state is refused in a box and changes nothing.
TEST(DebuggerWindow, SaveStateAndLoadStateComeBackToTheMachine) {
  DebuggerRig r;
  const std::string rom = RomFile();
  const std::string saved = (TestFolder() / "stop.pwstate").string();
  std::string chosen = saved;
  r.dbg.SetFileChooser([&](bool) { return QString::fromStdString(chosen); });
  QString note, boxText;
  std::int32_t depthAfterLoad = -1, pcAfterLoad = -1, depthAfterBad = -1;
  std::uint8_t v0AfterLoad = 0;
  r.Run({
      Do([&] { r.Type(r.dbg.breakpointField(), "208"); }),
      Do([&] { r.host.DeliverQueued({UserEvent::Kind::File, 0, rom}); }),
      [&] { return r.StoppedAt(0x208); },
      Do([&] { r.dbg.saveStateButton()->click(); }),
      [&] { return std::filesystem::exists(saved); },
      Do([&] {
        r.dbg.Refresh();
        note = r.dbg.status()->text();
        r.DebugKey(Qt::Key_F5);  // on to the next level
      }),
      [&] { return r.StoppedAt(0x208) && r.m.StackPointer == 2; },
      Do([&] { r.dbg.loadStateButton()->click(); }),
      [&] { return r.m.StackPointer == 1; },
      Do([&] {
        depthAfterLoad = r.m.StackPointer;
        pcAfterLoad = r.m.ProgramCounter;
        v0AfterLoad = r.m.Reg[0];
        chosen = rom;  // a ROM is no state
        r.dbg.loadStateButton()->click();
      }),
      [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return false;
        boxText = box->text();
        depthAfterBad = r.m.StackPointer;
        box->button(QMessageBox::Ok)->click();
        return true;
      },
  });
  EXPECT_EQ(note.toStdString(), "Saved the state to \"" + saved + "\"");
  EXPECT_EQ(depthAfterLoad, 1);
  EXPECT_EQ(pcAfterLoad, 0x208);
  EXPECT_EQ(v0AfterLoad, 3);
  EXPECT_NE(boxText.indexOf("is not a Pixelwren state"), -1) << boxText.toStdString();
  EXPECT_EQ(depthAfterBad, 1);
}

// Run to cursor says so; the line stopped at is shown with lines above it, however the view
// was scrolled; a breakpoint typed for a line out of sight brings that line into sight.
TEST(DebuggerWindow, TheLineInFocusIsShownWithLinesAboveIt) {
  DebuggerRig r;
  const std::string rom = TempFile("far.ch8", asm_::Assemble(std::string(kRecursiveProgram) + "ORG 0x600\nJP 0x600\n"));
  DebuggerDisassembly& d = *r.dbg.disassembly();
  QString status;
  int aboveCursor = -1, aboveStepOver = -1, revealedRow = -1, revealedTop = -1;
  const auto linesAbove = [&](std::int32_t address) { return d.RowOf(address) - d.FirstRowInSight(); };
  const auto scrollAway = [&] { d.verticalScrollBar()->setValue(d.verticalScrollBar()->maximum()); };
  r.Run({
      Do([&] { r.host.DeliverQueued({UserEvent::Kind::Pause, 0, {}}); }),  // start paused at 0x200
      Do([&] { r.host.DeliverQueued({UserEvent::Kind::File, 0, rom}); }),
      [&] { return r.m.running && r.m.Paused && d.RowOf(0x20C) >= 0; },
      Do([&] {
        scrollAway();
        d.selectRow(d.RowOf(0x20C));
        r.dbg.runToCursorButton()->click();
      }),
      [&] { return r.StoppedAt(0x20C); },
      Do([&] {
        status = r.dbg.status()->text();
        aboveCursor = linesAbove(0x20C);
        scrollAway();
        r.DebugKey(Qt::Key_F10);  // Step over the call, to 0x20E at the same depth
      }),
      [&] { return r.StoppedAt(0x20E); },
      Do([&] {
        aboveStepOver = linesAbove(0x20E);
        r.Type(r.dbg.breakpointField(), "600");
      }),
      [&] { return r.form.debugger().HasBreakpoint(0x600); },
      Do([&] {
        r.dbg.Refresh();
        revealedRow = d.RowOf(0x600);
        revealedTop = d.FirstRowInSight();
      }),
  });
  EXPECT_EQ(status, "Stopped at the cursor, at 0x20C");
  EXPECT_GE(aboveCursor, 2);
  EXPECT_LT(aboveCursor, d.RowsInSight());
  EXPECT_GE(aboveStepOver, 2);
  EXPECT_LT(aboveStepOver, d.RowsInSight());
  ASSERT_GE(revealedRow, 0);
  EXPECT_GE(revealedRow, revealedTop);
  EXPECT_LT(revealedRow, revealedTop + d.RowsInSight());
  EXPECT_EQ(r.Margin(0x600), "\u25CF");
}

// While the machine runs, the lines under a moving pointer hold still, so that a click in the
// margin sets the breakpoint the user aimed at; with the pointer resting or gone they follow PC.
TEST(DebuggerWindow, TheLinesHoldStillUnderAMovingPointer) {
  DebuggerRig r;
  const std::string rom = TempFile("far.ch8", asm_::Assemble("JP far\nORG 0x400\nfar: JP far"));
  DebuggerDisassembly& d = *r.dbg.disassembly();
  const auto pointer = [&](bool inside) {
    if (inside) {
      QEnterEvent e(QPointF(5, 5), QPointF(5, 5), d.mapToGlobal(QPointF(5, 5)));
      QApplication::sendEvent(&d, &e);
    } else {
      QEvent e(QEvent::Leave);
      QApplication::sendEvent(&d, &e);
    }
  };
  bool followedWhileResting = false, held = false, clickedAimed = false, followedAfterLeave = false;
  // The view's own clock, stepped by the script: the pointer's rest lasts as long as it says.
  auto now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
  d.SetClock([&now] { return now; });
  r.Run({
      Do([&] { r.host.DeliverQueued({UserEvent::Kind::Pause, 0, {}}); }),  // start paused at 0x200
      Do([&] { r.host.DeliverQueued({UserEvent::Kind::File, 0, rom}); }),
      [&] { return r.m.running && r.m.Paused && d.RowOf(0x200) >= 0; },
      Do([&] {
        pointer(true);
        now += DebuggerDisassembly::kHoldAfterMove + std::chrono::milliseconds(1);  // at rest since
      }),
      Do([&] { r.w.pausex()->trigger(); }),  // runs on, to the loop at 0x400
      [&] { return !r.m.Paused && r.m.ProgramCounter == 0x400; },
      Do([&] {
        r.dbg.Refresh();
        followedWhileResting = d.RowOf(0x400) >= 0;
        r.w.pausex()->trigger();
      }),
      [&] { return r.m.Paused; },
      Do([&] { r.w.reset()->trigger(); }),  // paused at 0x200 again, far from the lines shown
      [&] { return r.m.Paused && r.m.ProgramCounter == 0x200; },
      Do([&] {
        pointer(true);
        r.dbg.Refresh();
        held = d.RowOf(0x400) >= 0 && d.RowOf(0x200) < 0;
        if (held) r.ClickMargin(0x402);
      }),
      [&] { return !held || r.form.debugger().HasBreakpoint(0x402); },
      Do([&] {
        clickedAimed = r.form.debugger().HasBreakpoint(0x402);
        pointer(false);
        r.dbg.Refresh();
        followedAfterLeave = d.RowOf(0x200) >= 0;
      }),
  });
  EXPECT_TRUE(followedWhileResting);
  EXPECT_TRUE(held);
  EXPECT_TRUE(clickedAimed);
  EXPECT_TRUE(followedAfterLeave);
}

// Beside the main window when the pair fits the screen, else over it; either way wholly on the
// screen when it can be, and its title bar on it when not even its smallest size fits.
TEST(DebuggerWindow, IsPlacedBesideTheWindowOrOverItButAlwaysOnTheScreen) {
  struct Case {
    QRect area;
    QSize least;
    bool beside;
    QPoint mainAt, at;
    QSize size;
  };
  const QRect mainFrame(300, 300, 623, 370);
  const QSize frame(2, 24), wanted(820, 720);
  const Case cases[] = {
      {{0, 0, 1600, 1000}, {700, 500}, true, {73, 128}, {704, 128}, {820, 720}},
      {{100, 30, 1500, 970}, {700, 500}, true, {123, 143}, {754, 143}, {820, 720}},  // a panel at the left and top
      {{0, 0, 800, 600}, {700, 500}, false, {300, 300}, {0, 0}, {798, 576}},        // --scale 2 on 1600x1200
      {{0, 0, 1280, 600}, {500, 400}, true, {0, 0}, {631, 0}, {647, 576}},             // beside, made smaller
      {{0, 0, 640, 400}, {700, 500}, false, {300, 300}, {0, 0}, {700, 500}},         // not even the smallest fits
  };
  for (const Case& c : cases) {
    const DebuggerWindow::Placement p = DebuggerWindow::Place(c.area, mainFrame, frame, wanted, c.least);
    const auto where = [&] { return "area " + std::to_string(c.area.width()) + "x" + std::to_string(c.area.height()); };
    EXPECT_EQ(p.beside, c.beside) << where();
    EXPECT_EQ(p.mainAt, c.mainAt) << where();
    EXPECT_EQ(p.at, c.at) << where();
    EXPECT_EQ(p.size, c.size) << where();
  }
  DebuggerRig r;  // on the test's own screen
  const QRect area = r.w.screen()->availableGeometry();
  EXPECT_TRUE(area.contains(r.dbg.frameGeometry().topLeft())) << r.dbg.frameGeometry().x() << "," << r.dbg.frameGeometry().y();
}

TEST(DebuggerWindow, MemoryMarksAndGoTo) {
  DebuggerRig r;
  const std::string rom = RomFile();
  int firstLine = -1;
  QString line200, status, statusRefreshed, statusAfterGoodAddress;
  r.Run({
      Do([&] { r.Type(r.dbg.breakpointField(), "208"); }),
      Do([&] { r.host.DeliverQueued({UserEvent::Kind::File, 0, rom}); }),
      [&] { return r.StoppedAt(0x208); },
      Do([&] {
        line200 = r.dbg.memory()->LineText(0x20);
        r.Type(r.dbg.goToField(), "1000");  // the font
        firstLine = r.dbg.memory()->FirstLine();
        r.Type(r.dbg.goToField(), "2001");  // past the end: refused, said so
        status = r.dbg.status()->text();
        r.dbg.Refresh();  // as the timer does: the refusal stays while nothing changes
        statusRefreshed = r.dbg.status()->text();
        r.Type(r.dbg.goToField(), "200");
        r.dbg.Refresh();
        statusAfterGoodAddress = r.dbg.status()->text();
      }),
  });
  EXPECT_EQ(line200.left(22), "0200  60 03 22 08 62 0");
  EXPECT_EQ(firstLine, 0x100);
  EXPECT_EQ(r.dbg.memory()->LineCount(), 513);  // 8193 bytes: the last line holds 0x2000 alone
  EXPECT_TRUE(r.dbg.memory()->LineText(512).startsWith("2000  00 "));
  EXPECT_EQ(status, "\"2001\" is not an address from 0 to 2000");
  EXPECT_EQ(statusRefreshed, status);
  EXPECT_EQ(statusAfterGoodAddress, "Stopped at the breakpoint at 0x208");
  EXPECT_EQ(DebuggerWindow::ParseAddress("0x2000", 8193), 0x2000);
  EXPECT_EQ(DebuggerWindow::ParseAddress(" 2a4 ", 8193), 0x2A4);
  EXPECT_EQ(DebuggerWindow::ParseAddress("-1", 8193), -1);
  EXPECT_EQ(DebuggerWindow::ParseAddress("", 8193), -1);
  EXPECT_EQ(DebuggerWindow::ParseAddress("12345", 8193), -1);
}

// On a classic machine the memory view holds its 4 KB: 256 lines, and Go to past them refused.
TEST(DebuggerWindow, TheMemoryViewHoldsTheRunningMachinesMemory) {
  DebuggerRig r;
  const std::string rom = RomFile();
  int linesBefore = 0, linesAfter = 0, firstLine = -1;
  QString lastLine, status;
  r.Run({
      Do([&] {
        linesBefore = r.dbg.memory()->LineCount();
        r.w.machine(1)->trigger();  // CPU > Machine > CHIP-8
      }),
      [&] { return r.m.rules.id == "chip8"; },
      Do([&] {
        r.dbg.Refresh();
        linesAfter = r.dbg.memory()->LineCount();
        lastLine = r.dbg.memory()->LineText(linesAfter - 1);
        r.Type(r.dbg.goToField(), "800");
        firstLine = r.dbg.memory()->FirstLine();
        r.Type(r.dbg.goToField(), "1000");
        status = r.dbg.status()->text();
      }),
  });
  EXPECT_EQ(linesBefore, 513);
  EXPECT_EQ(linesAfter, 256);
  EXPECT_TRUE(lastLine.startsWith("0FF0  ")) << lastLine.toStdString();
  EXPECT_EQ(firstLine, 0x80);
  EXPECT_EQ(status, "\"1000\" is not an address from 0 to FFF");
}

TEST(DebuggerWindow, AFaultShowsItsMessageAsBeforeAndTheDebuggerTheStateAtIt) {
  DebuggerRig r;
  const std::string rom = TempFile("fault.ch8", asm_::Assemble("LD V5, 7\nCALL sub\nsub: RET\nRET"));
  QString boxText, statusDuringBox, v5, stack, faultMargin;
  r.Run({
      Do([&] { r.host.DeliverQueued({UserEvent::Kind::File, 0, rom}); }),
      [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return false;
        // The debugger's own timer goes on while the box waits.
        if (r.dbg.status()->text() != QString::fromStdString(r.m.faultMessage)) return false;
        boxText = box->text();
        statusDuringBox = r.dbg.status()->text();
        v5 = r.Hex("V5");
        stack = r.dbg.stack()->item(0)->text();
        faultMargin = r.Margin(0x204);
        box->button(QMessageBox::Ok)->click();
        return true;
      },
  });
  EXPECT_NE(boxText.indexOf("empty call stack"), -1) << boxText.toStdString();
  EXPECT_NE(statusDuringBox.indexOf("empty call stack"), -1) << statusDuringBox.toStdString();
  EXPECT_EQ(v5, "0x07");
  EXPECT_EQ(stack, "(empty)");
  EXPECT_EQ(faultMargin, "\u2716");  // the second RET, not the address after it
  EXPECT_TRUE(r.m.faulted);
}

// Closed, the window comes back by itself at the next halt: a pause from the main window, a
// breakpoint, a fault. A halt it was closed in does not bring it back.
TEST(DebuggerWindow, OnceClosedItShowsItselfAgainAtTheNextHalt) {
  DebuggerRig r;
  const std::string rom = RomFile();
  const std::string faulty = TempFile("fault.ch8", asm_::Assemble("RET"));
  bool backAtPause = false, backWhilePaused = true, backAtBreakpoint = false, backAtFault = false;
  QString statusAtPause, statusAtBreakpoint, statusAtFault;
  // Counted in the window's own looks while closed, not in time, however slowly they come.
  std::uint64_t looks = 0;
  const auto looked = [&](std::uint64_t n) { return r.dbg.looksWhileClosed() >= looks + n; };
  r.Run({
      Do([&] { r.host.DeliverQueued({UserEvent::Kind::File, 0, rom}); }),
      [&] { return r.m.gate.executed > 1000; },
      Do([&] {
        r.dbg.close();
        looks = r.dbg.looksWhileClosed();
      }),
      Do([&] { r.w.pausex()->trigger(); }),  // CPU > Pause
      [&] { return r.dbg.isVisible() || looked(5); },
      Do([&] {
        backAtPause = r.dbg.isVisible();
        statusAtPause = r.dbg.status()->text();
        r.dbg.close();  // while paused: it stays closed
        looks = r.dbg.looksWhileClosed();
      }),
      [&] { return looked(3); },
      Do([&] {
        backWhilePaused = r.dbg.isVisible();
        r.host.DeliverQueued({UserEvent::Kind::ToggleBreakpoint, 0x206, {}});
        r.w.pausex()->trigger();  // runs on, into the breakpoint
      }),
      [&] { return r.StoppedAt(0x206); },
      Do([&] {
        backAtBreakpoint = r.dbg.isVisible();
        statusAtBreakpoint = r.dbg.status()->text();
        r.host.DeliverQueued({UserEvent::Kind::ToggleBreakpoint, 0x206, {}});
        r.host.DeliverQueued({UserEvent::Kind::Continue, 0, {}});
      }),
      [&] { return !r.m.Paused; },
      Do([&] { r.dbg.close(); }),
      Do([&] { r.host.DeliverQueued({UserEvent::Kind::File, 0, faulty}); }),
      [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !r.dbg.isVisible()) return false;
        backAtFault = true;
        statusAtFault = r.dbg.status()->text();
        box->button(QMessageBox::Ok)->click();
        return true;
      },
  });
  EXPECT_TRUE(backAtPause);
  EXPECT_EQ(statusAtPause.left(10), "Paused at ") << statusAtPause.toStdString();
  EXPECT_FALSE(backWhilePaused);
  EXPECT_TRUE(backAtBreakpoint);
  EXPECT_EQ(statusAtBreakpoint, "Stopped at the breakpoint at 0x206");
  EXPECT_TRUE(backAtFault);
  EXPECT_NE(statusAtFault.indexOf("empty call stack"), -1) << statusAtFault.toStdString();
}

TEST(DebuggerWindow, SurvivesAnyClicksHoweverOften) {
  DebuggerRig r;
  const std::string rom = RomFile();
  std::mt19937 random(11);
  std::vector<WindowRig::Step> steps = {Do([&] { r.host.DeliverQueued({UserEvent::Kind::File, 0, rom}); })};
  for (int i = 0; i < 300; ++i) {
    steps.push_back(Do([&] {
      QPushButton* buttons[] = {r.dbg.breakButton(), r.dbg.continueButton(), r.dbg.stepButton(),
                                r.dbg.stepOverButton(), r.dbg.runToCursorButton()};
      const int keys[] = {Qt::Key_F5, Qt::Key_F6, Qt::Key_F9, Qt::Key_F10, Qt::Key_F11};
      switch (random() % 4) {
        case 0: buttons[random() % 5]->click(); break;
        case 1: r.DebugKey(keys[random() % 5]); break;
        case 2: {
          DebuggerDisassembly& d = *r.dbg.disassembly();
          if (d.rowCount() > 0) {
            const int row = int(random() % unsigned(d.rowCount()));
            d.selectRow(row);
            if (random() % 2) r.ClickMargin(d.SelectedAddress());
          }
          break;
        }
        default: r.w.pausex()->trigger(); break;
      }
    }));
  }
  r.Run(steps);
  EXPECT_TRUE(r.host.ended());
  EXPECT_EQ(r.m.runDepth, 0);
  EXPECT_FALSE(r.m.faulted);
}

// Measured against a timer of the test's own that ticks ten times a second: a late timer fires
// once, not once for each tick it missed, so on a loaded machine both come late together and the
// comparison holds however slowly the ticks come.
TEST(DebuggerWindow, RefreshesAtMostTenTimesASecondAndOnlyWhileShown) {
  DebuggerRig r;
  const std::string rom = RomFile();
  int ticks = 0;
  QTimer tenASecond;
  tenASecond.setTimerType(Qt::PreciseTimer);
  QObject::connect(&tenASecond, &QTimer::timeout, [&ticks] { ++ticks; });
  std::uint64_t atStart = 0, before = 0, whileHidden = 0, looks = 0;
  int ticksAtStart = 0, ticksShown = 0;
  r.Run({
      Do([&] { r.host.DeliverQueued({UserEvent::Kind::File, 0, rom}); }),
      [&] { return r.m.gate.executed > 1000; },
      Do([&] {
        tenASecond.start(100);
        ticksAtStart = ticks;
        atStart = r.dbg.refreshes();
      }),
      // Five refreshes of the running machine, and the test's ticks meanwhile.
      [&] { return r.dbg.refreshes() >= atStart + 5; },
      Do([&] {
        ticksShown = ticks - ticksAtStart;
        before = r.dbg.refreshes();
        r.dbg.hide();
        looks = r.dbg.looksWhileClosed();
      }),
      // Hidden for three of its looks (each as long as a refresh's interval).
      [&] { return r.dbg.looksWhileClosed() >= looks + 3; },
      Do([&] { whileHidden = r.dbg.refreshes() - before; }),
  });
  // Five refreshes at most ten a second take four tenths of a second: four ticks, one spared for
  // the timers' slack.
  EXPECT_GE(ticksShown, 3);
  EXPECT_EQ(whileHidden, 0u);
}

}  // namespace
}  // namespace pw::test
