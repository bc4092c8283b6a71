// 00E0 and the mode switches, and which display handlers run the event pump first.
#include <gtest/gtest.h>

#include "tests/support/program.h"
#include "tests/support/rig.h"
#include "tests/support/screen_text.h"

namespace pw::test {
namespace {

TEST(ClearScreen, ClearsMixedBlocksAndLeavesModeFlagAndPicture2Alone) {
  Rig r;
  std::vector<Colour> scratch;
  int painted = 0;
  r.BeforeStart([&] {
    r.m.Memory[0x300] = 0x80;
    r.m.Index = 0x300;
    r.m.Reg[2] = 20;
    r.m.Reg[3] = 20;
    r.m.Reg[4] = 4;
  });
  r.Program(Asm({
      "DRW V0, V0, 1",  // DrawSprite (0, 0): a 4x4 block
      "HIGH",           // EnableExtendedScreen
      "DRW V2, V3, 1",  // DrawSprite (20, 20): a 2x2 block
      "SCR",            // ScrollRight: Picture2 now holds the picture; the 4x4 block is at x 9..12
      "DRW V4, V0, 1",  // DrawSprite (4, 0): hits the 4x4 block, VF 1
      "CLS",            // ClearScreen
  }));
  r.AfterInstructions(5, [&] {
    scratch = Pixels(r.host.Picture2());
    painted = PaintedPixels(r.host.Picture1());
  });
  r.Run(6);
  EXPECT_EQ(painted, (16 - 4) + 4);  // the 4x4 block less a 2x2 hole, and the 2x2 block
  EXPECT_EQ(PaintedPixels(r.host.Picture1()), 0);
  EXPECT_TRUE(r.m.ExtendedScreen);
  EXPECT_EQ(r.m.Reg[15], 1);
  EXPECT_GT(PaintedPixels(r.host.Picture2()), 0);
  EXPECT_EQ(Pixels(r.host.Picture2()), scratch);
}

TEST(ScreenMode, SwitchingNeitherClearsNorRedraws) {
  Rig r;
  std::vector<Colour> drawn, afterOn;
  r.BeforeStart([&] {
    r.m.Memory[0x300] = 0xA5;
    r.m.Index = 0x300;
  });
  r.Program(Asm({
      "DRW V0, V0, 1",  // DrawSprite (0, 0)
      "HIGH",           // EnableExtendedScreen
      "LOW",            // DisableExtendedScreen
  }));
  r.AfterInstructions(1, [&] { drawn = Pixels(r.host.Picture1()); });
  r.AfterInstructions(2, [&] {
    afterOn = Pixels(r.host.Picture1());
    EXPECT_TRUE(r.m.ExtendedScreen);
  });
  r.Run(3);
  EXPECT_FALSE(r.m.ExtendedScreen);
  EXPECT_EQ(afterOn, drawn);
  EXPECT_EQ(Pixels(r.host.Picture1()), drawn);
  EXPECT_EQ(PaintedPixels(r.host.Picture1()), 4 * 16);
}

// An event due at once is handled at the first pump call: inside the first instruction when
// its handler pumps first, else only after it. Sprites, scrolls and mode switches never pump,
// so no event ever sees a half-drawn sprite or a scroll between its steps.
TEST(DisplayHandlers, OnlyClearScreenRunsTheEventPumpFirst) {
  struct Case {
    std::uint8_t hi, lo;
    bool pumpsFirst;
  };
  const Case cases[] = {
      {0x00, 0xE0, true},  {0xD0, 0x15, false}, {0xD0, 0x10, false}, {0x00, 0xC1, false},
      {0x00, 0xFB, false}, {0x00, 0xFC, false}, {0x00, 0xFE, false}, {0x00, 0xFF, false},
  };
  for (const Case& k : cases) {
    Rig r;
    r.BeforeStart([&] {
      for (int i = 0; i < 5; ++i) r.m.Memory[std::size_t(0x300 + i)] = 0xFF;
      r.m.Index = 0x300;
    });
    r.Program({k.hi, k.lo});
    std::uint64_t executedWhenHandled = 99;
    r.InFirstPump([&] {
      executedWhenHandled = r.m.gate.executed;
      r.host.Picture1().FillBox(262, 130, 263, 131, MakeColour(0, 200, 255));  // in the margin
    });
    r.Run(2);  // the second is 0000, which does nothing: a pump call follows the first
    SCOPED_TRACE(testing::Message() << std::hex << int(k.hi) << int(k.lo));
    EXPECT_EQ(executedWhenHandled, k.pumpsFirst ? 0u : 1u);
    EXPECT_EQ(SurfaceText(r.host.Picture1(), 262, 130, 2, 2), k.pumpsFirst ? "..\n..\n" : "##\n##\n");
  }
}

}  // namespace
}  // namespace pw::test
