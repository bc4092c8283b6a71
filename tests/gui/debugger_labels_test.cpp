// The debugger's window with a program's labels: on their lines and in operands of the
// disassembly, beside each return address on the stack, and typed for a breakpoint; and its
// listing following the code as the assembler's walk does.
#include <QLabel>
#include <QLineEdit>

#include "common/address_labels.h"
#include "core/machine.h"
#include "frontend/debugger.h"
#include "host/qt/debugger_stack.h"
#include "host/qt/debugger_window.h"
#include "tests/gui/window_rig.h"
#include "tests/support/files.h"
#include "tools/asm/assembler.h"
#include "tools/asm/code_walk.h"
#include "tools/asm/disassembler.h"

namespace pw::test {
namespace {

constexpr const char* kProgram =
    "start:  LD V0, 2        ; 200\n"
    "        CALL count      ; 202\n"
    "idle:   JP idle         ; 204\n"
    "count:  ADD V0, -1      ; 206\n"
    "        SE V0, 0        ; 208\n"
    "        CALL count      ; 20A\n"
    "        RET             ; 20C\n";

struct LabelsRig : WindowRig {
  AddressLabels labels;
  DebuggerWindow dbg{form.debugger(),
                     [this](std::uint8_t high, std::uint8_t low) { return asm_::DisassembleNamed(high, low, labels.byAddress()); },
                     [this](const UserEvent& e) { host.DeliverQueued(e); }};
  LabelsRig() {
    for (const asm_::Definition& d : asm_::AssembleProgram(kProgram).names) labels.Add(std::int32_t(d.value), d.name);
    dbg.SetLabels(&labels);
    dbg.ShowBeside(w);
  }
  QString Line(std::int32_t address) const {
    const int row = dbg.disassembly()->RowOf(address);
    return row < 0 ? "(not shown)" : dbg.disassembly()->item(row, 3)->text();
  }
  void Type(QLineEdit* field, const QString& text) {
    field->setText(text);
    QKeyEvent e(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(field, &e);
  }
  QString Handler(std::int32_t address) const {
    const int row = dbg.disassembly()->RowOf(address);
    return row < 0 ? "(not shown)" : dbg.disassembly()->item(row, 4)->text();
  }
  QStringList Stack() const {
    QStringList lines;
    for (int i = 0; i < dbg.stack()->count(); ++i) lines << dbg.stack()->item(i)->text();
    return lines;
  }
};

TEST(DebuggerLabels, ShowOnTheirLinesInOperandsAndOnTheStackAndCanBeTypedForABreakpoint) {
  LabelsRig r;
  const std::string rom = TempFile("labels.ch8", asm_::Assemble(kProgram));
  QString refused;
  QStringList lines, stack;
  r.Run({
      Do([&] { r.Type(r.dbg.breakpointField(), "nowhere"); }),
      Do([&] { refused = r.dbg.status()->text(); }),
      Do([&] { r.Type(r.dbg.breakpointField(), "  count "); }),
      [&] { return r.form.debugger().HasBreakpoint(0x206); },
      Do([&] { r.host.DeliverQueued({UserEvent::Kind::File, 0, rom}); }),
      [&] { return r.form.debugger().Stopped() && r.m.ProgramCounter == 0x206 && r.m.StackPointer == 1; },
      Do([&] { r.host.DeliverQueued({UserEvent::Kind::Continue, 0, {}}); }),  // the call's next level
      [&] { return r.form.debugger().Stopped() && r.m.StackPointer == 2; },
      Do([&] {
        r.dbg.Refresh();
        for (const std::int32_t a : {0x200, 0x202, 0x204, 0x206, 0x20A}) lines << r.Line(a);
        stack = r.Stack();
      }),
      // A hexadecimal address is still one, with or without 0x.
      Do([&] { r.Type(r.dbg.breakpointField(), "0x20C"); }),
      [&] { return r.form.debugger().HasBreakpoint(0x20C); },
  });
  EXPECT_EQ(refused, "\"nowhere\" is not a label or an address from 0 to 2000");
  EXPECT_EQ(lines, (QStringList{"start:  LD V0, 0x02", "CALL count", "idle:  JP idle", "count:  ADD V0, 0xFF",
                                "CALL count"}));
  // Newest first: the inner call returns into count, the outer one to idle.
  EXPECT_EQ(stack, (QStringList{"1: 0x20C  count+0x6", "0: 0x204  idle"}));
}

TEST(DebuggerLabels, WithoutLabelsTheViewsShowAddressesAlone) {
  LabelsRig r;
  r.dbg.SetLabels(nullptr);
  r.labels.Clear();
  const std::string rom = TempFile("plain.ch8", asm_::Assemble(kProgram));
  QString line;
  QStringList stack;
  r.Run({
      Do([&] { r.Type(r.dbg.breakpointField(), "206"); }),
      [&] { return r.form.debugger().HasBreakpoint(0x206); },
      Do([&] { r.host.DeliverQueued({UserEvent::Kind::File, 0, rom}); }),
      [&] { return r.form.debugger().Stopped() && r.m.ProgramCounter == 0x206; },
      Do([&] {
        line = r.Line(0x202);
        stack = r.Stack();
      }),
  });
  EXPECT_EQ(line, "CALL 0x206");
  EXPECT_EQ(stack, (QStringList{"0: 0x204"}));
}

// The listing follows the code: an instruction at an odd address is one line, the bytes jumped
// over are data, and an address reached only by a computed jump (JP V0) joins the walk once the
// machine has been seen there.
TEST(DebuggerLabels, TheListingFollowsTheCodeAndAddsWhereTheMachineWasSeen) {
  LabelsRig r;
  r.labels.Clear();
  r.dbg.SetLabels(&r.labels);
  r.dbg.disassembly()->SetCodeWalk(asm_::InstructionStarts);
  const std::vector<std::uint8_t> program = {
      0x12, 0x05,        // 200: JP 0x205
      0xA2, 0x13, 0x00,  // 202: data
      0x60, 0x00,        // 205: LD V0, 0
      0xB2, 0x0B,        // 207: JP V0, 0x20B (the walk cannot follow it)
      0xFF, 0xFF,        // 209: data
      0x71, 0x01,        // 20B: ADD V1, 1
      0x12, 0x0B,        // 20D: JP 0x20B
  };
  const std::string rom = TempFile("walk.ch8", program);
  std::vector<QString> before, after;
  const std::vector<std::int32_t> addresses = {0x200, 0x202, 0x204, 0x205, 0x207, 0x209, 0x20B, 0x20D};
  const auto lines = [&] {
    std::vector<QString> out;
    for (const std::int32_t a : addresses) out.push_back(r.Line(a) + " | " + r.Handler(a));
    return out;
  };
  r.Run({
      Do([&] { r.Type(r.dbg.breakpointField(), "207"); }),
      [&] { return r.form.debugger().HasBreakpoint(0x207); },
      Do([&] { r.host.DeliverQueued({UserEvent::Kind::File, 0, rom}); }),
      [&] { return r.form.debugger().Stopped() && r.m.ProgramCounter == 0x207; },
      Do([&] {
        r.dbg.Refresh();
        before = lines();
        r.Type(r.dbg.breakpointField(), "207");  // cleared
        r.host.DeliverQueued({UserEvent::Kind::Step, 0, {}});
      }),
      [&] { return r.form.debugger().Stopped() && r.m.ProgramCounter == 0x20B; },
      Do([&] {
        r.host.DeliverQueued({UserEvent::Kind::Step, 0, {}});  // on to 0x20D: 0x20B stays code
      }),
      [&] { return r.form.debugger().Stopped() && r.m.ProgramCounter == 0x20D; },
      Do([&] {
        r.dbg.Refresh();
        after = lines();
      }),
  });
  EXPECT_EQ(before, (std::vector<QString>{"JP 0x205 | JumpToAddress", "DB 0xA2, 0x13 | ", "DB 0x00 | ",
                                          "LD V0, 0x00 | LoadRegWithConstant", "JP V0, 0x20B | JumpToAddressPlusReg0",
                                          "DB 0xFF, 0xFF | ", "DB 0x71, 0x01 | ", "DB 0x12, 0x0B | "}));
  EXPECT_EQ(after, (std::vector<QString>{"JP 0x205 | JumpToAddress", "DB 0xA2, 0x13 | ", "DB 0x00 | ",
                                         "LD V0, 0x00 | LoadRegWithConstant", "JP V0, 0x20B | JumpToAddressPlusReg0",
                                         "DB 0xFF, 0xFF | ", "ADD V1, 0x01 | AddConstantToReg",
                                         "JP 0x20B | JumpToAddress"}));
}

}  // namespace
}  // namespace pw::test
