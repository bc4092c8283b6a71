// The debugger's window with a program's labels: on their lines and in operands of the
// disassembly, beside each return address on the stack, and typed for a breakpoint; and its
// listing following the code as the assembler's walk does.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "app/machine_listing.h"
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
  r.dbg.disassembly()->SetCodeWalk(MachineCodeWalk(r.m));  // the window's own walk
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

// The listing and its walk are the machine's that runs, as CPU > Machine changes it: what one
// machine runs as instructions another lists as data.
TEST(DebuggerLabels, TheListingIsTheRunningMachines) {
  WindowRig r;
  AddressLabels labels;
  DebuggerWindow dbg{r.form.debugger(), MachineListing(r.m, labels), [&r](const UserEvent& e) { r.host.DeliverQueued(e); }};
  dbg.disassembly()->SetCodeWalk(MachineCodeWalk(r.m));
  dbg.ShowBeside(r.w);
  const std::string rom = TempFile("forms.ch8", std::vector<std::uint8_t>{
                                                    0x60, 0x05,  // 200: LD V0, 5 on every machine
                                                    0x00, 0xFB,  // 202: SCR, not on CHIP-8
                                                    0xF1, 0x30,  // 204: LD HF, V1, SUPER-CHIP's alone
                                                    0x00, 0xFD,  // 206: EXIT, SUPER-CHIP's alone: the walk ends
                                                    0x60, 0x06,  // 208
                                                });
  const auto line = [&](std::int32_t address) {
    const int row = dbg.disassembly()->RowOf(address);
    return row < 0 ? QString("(not shown)") : dbg.disassembly()->item(row, 3)->text();
  };
  std::vector<std::string> seen;  // a machine's five lines, joined
  const auto look = [&] {
    dbg.Refresh();
    QStringList lines;
    for (std::int32_t a = 0x200; a <= 0x208; a += 2) lines << line(a);
    seen.push_back(lines.join(" | ").toStdString());
  };
  const std::size_t rows[] = {1, 2, 3, 5};  // chip8, schip, modernChip8, superchip1
  std::vector<WindowRig::Step> steps = {
      Do([&] { r.host.DeliverQueued({UserEvent::Kind::Pause, 0, {}}); }),  // paused at 0x200
      Do([&] { r.host.DeliverQueued({UserEvent::Kind::File, 0, rom}); }),
      [&] { return r.m.running && r.m.Paused && r.m.ProgramCounter == 0x200 && r.m.Memory[0x202] == 0x00; },
      Do(look),
  };
  for (const std::size_t row : rows) {
    steps.push_back(Do([&r, row] { r.w.machine(int(row))->trigger(); }));
    steps.push_back([&r, row] { return r.m.rules.id == kMachines[row].id && r.m.Paused && r.m.ProgramCounter == 0x200; });
    steps.push_back(Do(look));
  }
  r.Run(steps);
  const std::string plain = "LD V0, 0x05 | SCR | DB 0xF1, 0x30 | DB 0x00, 0xFD | DB 0x60, 0x06";
  const std::string chip8 = "LD V0, 0x05 | DB 0x00, 0xFB | DB 0xF1, 0x30 | DB 0x00, 0xFD | DB 0x60, 0x06";
  const std::string schip = "LD V0, 0x05 | SCR | LD HF, V1 | EXIT | DB 0x60, 0x06";
  EXPECT_EQ(seen, (std::vector<std::string>{plain, chip8, schip, chip8, schip}));
}

// A source's monitored regions: listed beside Go to (hidden without any), the one chosen shown,
// and its source lines in the last column of the listing.
TEST(DebuggerLabels, MonitorsAreListedAndShownAndSourceLinesStandBesideTheirInstructions) {
  LabelsRig r;
  r.dbg.disassembly()->SetSourceLines([](std::int32_t a) { return a == 0x202 ? QString("3: count") : QString(); });
  const bool hiddenBefore = !r.dbg.monitorBox()->isVisible();
  QStringList items;
  int firstLine = -1;
  QString source, none;
  r.Run({
      Do([&] { r.host.DeliverQueued({UserEvent::Kind::File, 0, TempFile("count.ch8", asm_::Assemble(kProgram))}); }),
      [&] { return r.m.gate.executed >= 2; },
      Do([&] {
        r.dbg.SetMonitors({{0x300, 8, "board"}, {0x1230, 2, "score"}});
        for (int i = 0; i < r.dbg.monitorBox()->count(); ++i) items << r.dbg.monitorBox()->itemText(i);
        r.dbg.monitorBox()->activated(1);
        firstLine = r.dbg.memory()->FirstLine();
        r.dbg.disassembly()->Show();
        source = r.dbg.disassembly()->item(r.dbg.disassembly()->RowOf(0x202), 5)->text();
        none = r.dbg.disassembly()->item(r.dbg.disassembly()->RowOf(0x200), 5)->text();
      }),
  });
  EXPECT_TRUE(hiddenBefore);
  EXPECT_EQ(items, (QStringList{"board (0300, 8 bytes)", "score (1230, 2 bytes)"}));
  EXPECT_EQ(firstLine, 0x1230 / 16);
  EXPECT_EQ(source, "3: count");
  EXPECT_EQ(none, "");
}

}  // namespace
}  // namespace pw::test
