// XO-CHIP's sound: the pattern F002 loads and the pitch FX3A sets reach the host as they change,
// at a Reset the ordinary tone's, and a machine after XO-CHIP has its ordinary tone back.
#include <gtest/gtest.h>

#include "frontend/auto_machine.h"
#include "frontend/machine_choice.h"
#include "tests/support/program.h"
#include "tests/support/rig.h"

namespace pw::test {
namespace {

constexpr std::array<std::uint8_t, 16> kCounting = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

TEST(XoChipSound, ThePatternAndPitchReachTheHostAsTheyChange) {
  Rig r;
  const std::vector<std::uint8_t> rom = Asm({"LD I, pattern", "DW 0xF002", "LD V3, 100", "DW 0xF33A", "end: JP end",
                                            "pattern: DB 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16"});
  r.BeforeStart([&r, rom] {
    ChooseMachine(r.m, kXoChipMachine);
    r.m.romBytes = rom;
  });
  r.Start();
  std::uint64_t givenAtStart = 0;
  r.AfterInstructions(1, [&] {
    // The Reset gave the ordinary tone.
    givenAtStart = r.host.soundPatternsGiven();
    EXPECT_GE(givenAtStart, 1u);
    EXPECT_EQ(r.host.soundPattern(), kDefaultSoundPattern);
    EXPECT_EQ(r.host.soundPitch(), 64);
  });
  r.AfterInstructions(2, [&] {
    EXPECT_EQ(r.host.soundPattern(), kCounting);
    EXPECT_EQ(r.host.soundPitch(), 64);
  });
  r.AfterInstructions(4, [&] {
    EXPECT_EQ(r.host.soundPatternsGiven(), givenAtStart + 2);
    EXPECT_EQ(r.host.soundPitch(), 100);
  });
  r.AfterInstructions(10, Kind::Reset);
  r.AfterInstructions(11, [&] {
    EXPECT_EQ(r.host.soundPattern(), kDefaultSoundPattern);
    EXPECT_EQ(r.host.soundPitch(), 64);
  });
  r.Run(20);
}

TEST(XoChipSound, AMachineAfterXoChipHasTheOrdinaryToneBack) {
  Rig r;
  const std::vector<std::uint8_t> rom = Asm({"LD I, pattern", "DW 0xF002", "end: JP end",
                                            "pattern: DB 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16"});
  r.BeforeStart([&r, rom] {
    ChooseMachine(r.m, kXoChipMachine);
    r.m.romBytes = rom;
  });
  r.Start();
  r.AfterInstructions(5, [&] { EXPECT_EQ(r.host.soundPattern(), kCounting); });
  r.AfterInstructions(5, Kind::Machine, 2);  // SUPER-CHIP
  r.Run(10);
  EXPECT_EQ(r.m.rules.id, "schip");
  EXPECT_EQ(r.host.soundPattern(), kDefaultSoundPattern);
}

}  // namespace
}  // namespace pw::test
