// The debugger's window on XO-CHIP: the two planes apart (what a program drew on plane 1, on
// plane 2 and on both, in either screen mode; on other machines the view is not there), and the
// four-byte LD I, LONG as one line of the listing.
#include <map>

#include "common/machine_rules.h"
#include "frontend/machine_choice.h"
#include "host/qt/debugger_planes.h"
#include "host/qt/debugger_window.h"
#include "tests/gui/window_rig.h"
#include "tests/support/files.h"
#include "tests/support/program.h"
#include "tools/asm/code_walk.h"
#include "tools/asm/disassembler.h"
#include "tools/asm/forms.h"

namespace pw::test {
namespace {

// The lit columns of an image's row 0, as a string of '#' and '.'.
std::string Row0(const QImage& image, int columns) {
  std::string out;
  // Only opaque pure white counts as lit; any other colour gives '.'. The caller keeps columns
  // within the image's width, since pixel() has no valid result outside it.
  for (int x = 0; x < columns; ++x) out += image.pixel(x, 0) == qRgb(255, 255, 255) ? '#' : '.';
  return out;
}

TEST(DebuggerPlanes, ShowWhatEachPlaneHoldsInBothModesAndOnlyOnXoChip) {
  // Plane 1 alone at x 0..7, plane 2 alone at x 8..15, both at x 20..27 (plane 2 only 24..27).
  const std::vector<std::string> drawing = {
      "LD I, one",  "DW 0xF101", "LD V0, 0",  "LD V1, 0", "DRW V0, V1, 1", "DW 0xF201", "LD V0, 8",
      "DRW V0, V1, 1", "DW 0xF301", "LD V0, 20", "LD I, two", "DRW V0, V1, 1", "end: JP end",
      "one: DB 0xFF", "two: DB 0xFF, 0x0F"};
  const struct Case {
    const char* name;
    MachineRules rules;
    bool extended;
    bool shown;
  } cases[] = {{"64x32", kXoChipMachine, false, true}, {"128x64", kXoChipMachine, true, true},
               {"SUPER-CHIP", kSchipMachine, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> source = drawing;
    // HIGH must come before the first DRW, so that the whole drawing is made in the 128x64 mode.
    if (c.extended) source.insert(source.begin(), "HIGH");
    // This case checks only that the view stays hidden, so a program that reaches its loop is
    // enough.
    if (!c.rules.XoChip()) source = {"LD V0, 1", "end: JP end"};
    std::string text;
    for (const std::string& line : source) (text += line) += '\n';
    const std::vector<std::uint8_t> bytes = Asm(text);
    const std::string rom = TempFile("planes.ch8", bytes);
    // The address of the closing jump, counted back from the end of the ROM: two bytes of JP, plus
    // the three data bytes after it in the drawing. The plain drawing is 13 instructions and 3
    // bytes, 29 in all, so end is 0x200 + 29 - 5 = 0x218; with HIGH in front it is 0x21A, and the
    // short program gives 0x202.
    const std::int32_t end = 0x200 + std::int32_t(bytes.size()) - (c.rules.XoChip() ? 5 : 2);
    WindowRig r;
    // Declared after r and so destroyed before it: the callback holds r by reference.
    DebuggerWindow dbg{r.form.debugger(), asm_::DisassembleBytes, [&r](const UserEvent& e) { r.host.DeliverQueued(e); }};
    dbg.ShowBeside(r.w);
    ChooseMachine(r.m, c.rules);
    ASSERT_TRUE(r.form.debugger().SetBreakpoint(end, true));
    bool visible = false;
    QImage plane1, plane2;
    // The planes are read once the program has stopped at its loop, when all three sprites are
    // drawn. The results are kept in locals because they are checked after the run.
    r.Run({
        Do([&] { r.host.DeliverQueued({UserEvent::Kind::File, 0, rom}); }),
        [&] { return r.form.debugger().Stopped() && r.m.ProgramCounter == end; },
        Do([&] {
          visible = dbg.planes()->isVisible();
          plane1 = dbg.planes()->Image(0);
          plane2 = dbg.planes()->Image(1);
        }),
    });
    EXPECT_EQ(visible, c.shown);
    if (!c.shown) continue;
    EXPECT_EQ(plane1.width(), c.extended ? 128 : 64);
    EXPECT_EQ(plane1.height(), c.extended ? 64 : 32);
    // The same row is expected in both modes, as an image pixel stands for one pixel of the
    // machine's current mode. With both planes selected DRW takes a byte for each: 0xFF lights x
    // 20..27 here, and the following 0x0F lights x 24..27 on plane 2.
    EXPECT_EQ(Row0(plane1, 32), "########............########....");
    EXPECT_EQ(Row0(plane2, 32), "........########........####....");
    EXPECT_EQ(plane1.pixel(0, 1), qRgb(0, 0, 0));  // the sprites are one row high
  }
}

TEST(DebuggerXoChipListing, LdILongIsOneLineOfFourBytesAndTheNextLineFollowsIt) {
  // The long load fills 0x200..0x203, AUDIO is at 0x204, the loop at 0x206 and data at 0x208.
  const std::string rom = TempFile("long.ch8", Asm({"LD I, LONG data", "AUDIO", "end: JP end", "data: DB 1, 2"}));
  WindowRig r;
  const unsigned machines = asm_::MachinesOf(InstructionSet::XoChip);
  DebuggerWindow dbg{r.form.debugger(),
                     [machines](std::uint8_t high, std::uint8_t low) { return asm_::DisassembleBytesOn(high, low, machines); },
                     [&r](const UserEvent& e) { r.host.DeliverQueued(e); }};
  dbg.disassembly()->SetCodeWalk([machines](std::span<const std::uint8_t> memory, const std::vector<std::int32_t>& entries) {
    return asm_::InstructionStartsOn(memory, entries, machines);
  });
  // The two bytes are joined high first, so F0 and 00 are looked up as 0xF000. A word with no form
  // counts as two bytes, which lets the listing step over data.
  const auto sizeOf = [machines](std::uint8_t high, std::uint8_t low) {
    const asm_::Form* f = asm_::FormOf(std::uint16_t(high << 8 | low), machines);
    return f ? asm_::FormSize(*f) : 2;
  };
  // The text is made from a span because the long address lies in the second word, out of reach of
  // the two-byte disassembler above.
  dbg.disassembly()->SetWideInstructions(
      sizeOf, [machines](std::span<const std::uint8_t> bytes) { return asm_::DisassembleAt(bytes, nullptr, machines).text; });
  dbg.ShowBeside(r.w);
  ChooseMachine(r.m, kXoChipMachine);
  ASSERT_TRUE(r.form.debugger().SetBreakpoint(0x206, true));
  struct Shown { QString bytes, text, handler; };
  std::map<std::int32_t, Shown> lines;
  r.Run({
      Do([&] { r.host.DeliverQueued({UserEvent::Kind::File, 0, rom}); }),
      [&] { return r.form.debugger().Stopped() && r.m.ProgramCounter == 0x206; },
      Do([&] {
        for (const std::int32_t a : {0x200, 0x202, 0x204, 0x206}) {
          const int row = dbg.disassembly()->RowOf(a);
          // An address without a row gets no entry in the map, so count() later tells whether it
          // had a line.
          if (row >= 0) lines[a] = {dbg.disassembly()->item(row, 2)->text(), dbg.disassembly()->item(row, 3)->text(),
                                    dbg.disassembly()->item(row, 4)->text()};
        }
      }),
  });
  // Checked before the lookups below, because operator[] would insert an empty entry for a missing
  // address.
  ASSERT_TRUE(lines.count(0x200));
  EXPECT_EQ(lines[0x200].bytes.toStdString(), "F0 00 02 08");
  EXPECT_EQ(lines[0x200].text.toStdString(), "LD I, LONG 0x0208");
  EXPECT_EQ(lines[0x200].handler.toStdString(), "LoadIndexWithLongAddress");
  EXPECT_FALSE(lines.count(0x202)) << "the operand's bytes are a line of their own";
  ASSERT_TRUE(lines.count(0x204));
  EXPECT_EQ(lines[0x204].text.toStdString(), "AUDIO");
  ASSERT_TRUE(lines.count(0x206));
  // Back to two bytes: the wide line has not shifted the ones after it.
  EXPECT_EQ(lines[0x206].bytes.toStdString(), "12 06");
}

}  // namespace
}  // namespace pw::test
