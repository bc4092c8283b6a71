// The run loop: delay timer steps, Pause, Speed, the tone, restarts and the end.
#include <gtest/gtest.h>

#include "tests/support/rig.h"

namespace pw::test {
namespace {

// 0000 runs no handler, so a program of zeros simply walks through memory two bytes a pass.
TEST(RunLoop, DelayTimerStopsAtOneBetweenTicksAndReachesZeroAtATick) {
  for (bool paused : {false, true}) {
    Rig r;
    std::vector<std::int32_t> seen;
    r.host.AtCall(0, [&] { r.m.DelayTimer = 5; r.m.Paused = paused; });
    r.host.At(0, Kind::Reset);
    r.host.SetTickEvery(0);
    r.host.SetTimer1Enabled(false);
    // Watch the timer after each of the next six passes (the clock counts paused passes too).
    for (int i = 1; i <= 6; ++i) r.host.AtCall(std::uint64_t(i), [&] { seen.push_back(r.m.DelayTimer); });
    r.host.At(7, Kind::Tick);
    r.host.AtCall(8, [&] { seen.push_back(r.m.DelayTimer); });
    r.host.At(9, Kind::Exit);
    r.host.SetHScroll1(1);
    r.host.AtCall(0, [&] { r.host.SetTimer1Enabled(false); });
    r.Run(1000);
    EXPECT_EQ(seen, (std::vector<std::int32_t>{4, 3, 2, 1, 1, 1, 0})) << "paused=" << paused;
  }
}

TEST(RunLoop, SoundTimerBecomesOneToneAtTheNextTick) {
  Rig r;
  r.host.AtCall(0, [&] { r.m.SoundTimer = 10; });
  r.host.At(0, Kind::Reset);
  r.host.At(5, Kind::Tick);
  r.host.At(6, Kind::Tick);
  r.host.At(10, Kind::Exit);
  r.Run(100);
  ASSERT_EQ(r.host.tones().size(), 1u);
  EXPECT_EQ(r.host.tones()[0].hertz, 500);
  EXPECT_EQ(r.host.tones()[0].milliseconds, 50);
  EXPECT_EQ(r.m.SoundTimer, 0);
}

TEST(RunLoop, PauseTwiceResumesAtTheSameInstruction) {
  Rig r;
  std::int32_t pcAtPause = -1, pcWhilePaused = -1;
  r.host.SetHScroll1(1);
  r.host.At(0, Kind::Reset);
  r.host.At(10, Kind::Pause);
  r.host.AtCall(10, [&] { pcAtPause = r.m.ProgramCounter; });
  r.host.AtCall(500, [&] { pcWhilePaused = r.m.ProgramCounter; });
  r.host.At(500, Kind::Pause);
  r.Run(20);
  EXPECT_EQ(pcAtPause, 0x200 + 2 * 10);
  EXPECT_EQ(pcWhilePaused, pcAtPause);
  EXPECT_EQ(r.m.ProgramCounter, 0x200 + 2 * 20);
}

TEST(RunLoop, PauseBeforeTheFirstResetMakesTheRunStartPaused) {
  Rig r;
  r.host.At(0, Kind::Pause);
  r.host.AtCall(0, [&] { r.host.Picture1().FillBox(0, 0, 10, 10, MakeColour(0, 200, 255)); });
  r.host.At(0, Kind::Reset);
  r.host.At(300, Kind::Exit);
  r.Run(1000);
  EXPECT_EQ(r.m.ProgramCounter, 0x200);
  EXPECT_EQ(r.m.gate.executed, 0u);
  EXPECT_EQ(r.host.Picture1().ReadPixel(5, 5), 0u);  // Reset cleared the screen all the same
}

TEST(RunLoop, SpeedIsTheNumberOfPumpCallsPerPass) {
  for (int speed : {0, 1, 1000}) {
    Rig r;
    r.host.SetHScroll1(speed);
    r.host.SetTickEvery(1);  // every pump call does real work, so each one is counted
    r.host.SetTimer1Enabled(true);
    r.host.At(0, Kind::Reset);
    std::uint64_t before = 0;
    r.host.AtCall(3, [&] { before = r.host.pumpCalls(); });
    r.host.AtCall(4, [&] { EXPECT_EQ(r.host.pumpCalls() - before, std::uint64_t(speed == 0 ? 1 : speed)) << speed; });
    r.Run(10);
  }
}

TEST(RunLoop, FetchFromTheLastAddressWorksAndTheNextIsAFault) {
  Rig r;
  r.host.AtCall(0, [&] { r.m.Memory[0x1FFF] = 0x00; r.m.Memory[0x2000] = 0x00; });
  r.host.At(0, Kind::Reset);
  r.host.AtCall(0, [&] { r.m.ProgramCounter = 0x1FFF; });
  r.host.SetEchoMessages(false);
  r.Run(100);
  EXPECT_TRUE(r.m.faulted);
  EXPECT_EQ(r.m.ProgramCounter, 0x2001);  // the pass at 0x1FFF ran; the one at 0x2001 did not
  ASSERT_EQ(r.host.messages().size(), 1u);
  EXPECT_EQ(r.host.messages()[0].title, "Pixelwren");
  EXPECT_NE(r.host.messages()[0].text.find("2001"), std::string::npos);
}

TEST(RunLoop, ResetInsideAHandlersFirstPumpChangesNothing) {
  Rig r;
  // E19E at 0x200 with V1 = 0 and no key held would skip; a Reset in its pump abandons it.
  r.Program({0xE1, 0x9E});
  r.host.SetHScroll1(0);
  r.host.SetTickEvery(1);
  r.host.SetTimer1Enabled(true);
  std::int32_t pcAfter = -1;
  int calls = 0;
  r.host.AtCall(0, [&] {
    if (++calls == 2) {  // the first pump call of the first instruction's handler
      r.form.Reset_Click();
    }
  });
  r.host.AtCall(0, [&] { pcAfter = r.m.ProgramCounter; });
  r.Run(1);
  (void)pcAfter;
  EXPECT_EQ(r.m.ProgramCounter, 0x202);  // one instruction, run from the new start, with no skip
}

}  // namespace
}  // namespace pw::test
