// Start-up: what loading the window prepares, and that it starts nothing.
#include <gtest/gtest.h>

#include "tests/support/rig.h"

namespace pw::test {
namespace {

// Checks the prepared settings from a callback made during the run, then the idle machine after
// it, with no program given.
TEST(StartUp, PreparesKeysColourTimerAndDebugAndRunsNothing) {
  Rig r;
  // Must be registered before Run, which is what reaches call 0.
  r.host.AtCall(0, [&] {
    EXPECT_TRUE(r.host.keyPreview());
    EXPECT_EQ(r.host.randomSeeds(), 1);
    EXPECT_TRUE(r.host.timerEnabled());
    EXPECT_TRUE(r.host.Check1());
    EXPECT_EQ(r.m.OnColor.R, 0);
    EXPECT_EQ(r.m.OnColor.G, 200);
    EXPECT_EQ(r.m.OnColor.B, 255);
    EXPECT_EQ(r.m.KeyMap[1], 103) << "keypad 7";
    EXPECT_EQ(r.m.KeyMap[16], 110) << "keypad .";
  });
  r.Run(100);
  EXPECT_FALSE(r.m.running);
  // A program that ran and stopped would also leave running false; the zero count rules that out.
  EXPECT_EQ(r.m.gate.executed, 0u);
  EXPECT_EQ(r.m.ProgramCounter, 0);
  EXPECT_EQ(r.host.Text1().Text(), "");
}

}  // namespace
}  // namespace pw::test
