// FX07, FX15, FX18 copy whole values; the countdown belongs to the run loop and the tick (the
// tone: run_loop_test.cpp).
#include <gtest/gtest.h>

#include "tests/support/instruction_case.h"
#include "tests/support/program.h"
#include "tests/support/rig.h"

namespace pw::test {
namespace {

TEST(InstructionsTimers, Transfers) {
  const InstructionCase cases[] = {
      {"FX15 then FX07 gives one less: the loop stepped it down in between", "V1=10",
       {"LD DT, V1", "LD V2, DT"}, 2, "V2=9 DT=9"},
      {"FX07 reads a delay timer the loop has stopped at 1", "DT=1", {"LD V1, DT"}, 1, "V1=1"},
      {"FX07 into VF", "DT=0 VF=5", {"LD VF, DT"}, 1, "VF=0"},
      {"FX15 with 255", "VF=255", {"LD DT, VF"}, 1, "DT=255"},
      {"FX18 sets the sound timer and leaves the delay timer", "V1=60 DT=1", {"LD ST, V1"}, 1, "ST=60"},
  };
  for (const auto& c : cases) RunCase(c);
}

TEST(InstructionsTimers, ATickInTheHandlersPumpCountsBeforeTheRead) {
  Rig r;
  r.Program(Asm({"LD V1, DT"}));
  r.InFirstPump([&] { r.m.DelayTimer = 1; r.m.Reg[1] = 7; });  // Reset keeps both
  r.InFirstPump(Kind::Tick);  // reaches the machine in FX07's own pump call
  r.Run(1);
  EXPECT_EQ(r.m.Reg[1], 0);
  EXPECT_EQ(r.m.DelayTimer, 0);
}

}  // namespace
}  // namespace pw::test
