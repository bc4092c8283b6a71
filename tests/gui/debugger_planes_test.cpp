// The debugger's window shows XO-CHIP's two planes apart: what a program drew on plane 1, on
// plane 2 and on both, in either screen mode; on other machines the view is not there.
#include "common/machine_rules.h"
#include "frontend/machine_choice.h"
#include "host/qt/debugger_planes.h"
#include "host/qt/debugger_window.h"
#include "tests/gui/window_rig.h"
#include "tests/support/files.h"
#include "tests/support/program.h"
#include "tools/asm/disassembler.h"

namespace pw::test {
namespace {

// The lit columns of an image's row 0, as a string of '#' and '.'.
std::string Row0(const QImage& image, int columns) {
  std::string out;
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
    if (c.extended) source.insert(source.begin(), "HIGH");
    if (!c.rules.XoChip()) source = {"LD V0, 1", "end: JP end"};
    std::string text;
    for (const std::string& line : source) (text += line) += '\n';
    const std::vector<std::uint8_t> bytes = Asm(text);
    const std::string rom = TempFile("planes.ch8", bytes);
    const std::int32_t end = 0x200 + std::int32_t(bytes.size()) - (c.rules.XoChip() ? 5 : 2);
    WindowRig r;
    DebuggerWindow dbg{r.form.debugger(), asm_::DisassembleBytes, [&r](const UserEvent& e) { r.host.DeliverQueued(e); }};
    dbg.ShowBeside(r.w);
    ChooseMachine(r.m, c.rules);
    ASSERT_TRUE(r.form.debugger().SetBreakpoint(end, true));
    bool visible = false;
    QImage plane1, plane2;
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
    EXPECT_EQ(Row0(plane1, 32), "########............########....");
    EXPECT_EQ(Row0(plane2, 32), "........########........####....");
    EXPECT_EQ(plane1.pixel(0, 1), qRgb(0, 0, 0));  // the sprites are one row high
  }
}

}  // namespace
}  // namespace pw::test
