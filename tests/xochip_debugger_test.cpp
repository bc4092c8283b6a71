// The debugger on XO-CHIP's 64 KB: breakpoints, Run to cursor and the edits of memory and PC
// reach past 0x2000, where Pixelwren's own machine's memory ends.
#include <gtest/gtest.h>

#include "frontend/debugger.h"
#include "frontend/machine_choice.h"
#include "tests/support/rig.h"

namespace pw::test {
namespace {

// A ROM that runs on from 0x200 to 0x5FFF: LD V0, 1 over and over.
std::vector<std::uint8_t> LongRun() {
  std::vector<std::uint8_t> rom;
  for (int a = 0x200; a < 0x6000; a += 2) rom.insert(rom.end(), {0x60, 0x01});
  return rom;
}

TEST(XoChipDebugger, StopsAndEditsReachPast0x2000) {
  Rig r;
  Debugger& dbg = r.form.debugger();
  ASSERT_FALSE(dbg.SetBreakpoint(0x3000, true));  // Pixelwren's own machine ends at 0x2000
  std::vector<std::int32_t> stops;
  r.BeforeStart([&] {
    ChooseMachine(r.m, kXoChipMachine);
    r.m.romBytes = LongRun();
  });
  r.Start();
  r.AfterInstructions(1, [&] {
    EXPECT_TRUE(dbg.SetBreakpoint(0x3000, true));
    EXPECT_TRUE(dbg.HasBreakpoint(0x3000));
  });
  dbg.SetStopListener([&] { stops.push_back(r.m.ProgramCounter); });
  bool cursor = false, done = false;
  r.host.SetPumpHook([&](PumpKind kind) {
    if (kind != PumpKind::Wait || !r.m.Paused || done) return;
    if (stops.size() == 1 && !cursor) {
      cursor = true;
      EXPECT_TRUE(dbg.RunToCursor(0x4000));
    } else if (stops.size() == 2) {
      std::string why;
      EXPECT_TRUE(dbg.Edit("M8000", "AB", why)) << why;
      EXPECT_TRUE(dbg.Edit("PC", "5000", why)) << why;
      EXPECT_FALSE(dbg.Edit("PC", "FFFF", why));
      EXPECT_EQ(why.find("0 to FFFE") != std::string::npos, true) << why;
      done = true;
      r.form.Handle(Kind::Exit);
    }
  });
  r.host.At(HeadlessHost::kNever, Kind::Exit);
  r.Run(100000);
  EXPECT_EQ(stops, (std::vector<std::int32_t>{0x3000, 0x4000}));
  EXPECT_EQ(r.m.Memory[0x8000], 0xAB);
  EXPECT_EQ(r.m.ProgramCounter, 0x5000);
  EXPECT_TRUE(r.host.messages().empty());
}

}  // namespace
}  // namespace pw::test
