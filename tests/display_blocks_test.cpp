// The lit test looks at one pixel, the block's top left: what that means for blocks left
// by a mode switch or an odd scroll, which no longer sit on the grid of the current mode.
#include <gtest/gtest.h>

#include "tests/support/program.h"
#include "tests/support/rig.h"
#include "tests/support/screen_text.h"

namespace pw::test {
namespace {

struct MixedCase {
  const char* what;
  std::vector<std::uint8_t> program;  // draws with V0, V1 first and V2, V3 last
  std::uint8_t v0, v1, v2, v3;
  const char* picture;                // surface pixels x 0..5, y 0..7
  int flag;
};

TEST(PixelBlocks, OnlyTheSamplePointSaysWhetherABlockIsLit) {
  const MixedCase cases[] = {
      {"a 2x2 block over a 4x4 one turns only that quarter black",
       {0xD0, 0x11,   // DrawSprite (0, 0) as a 4x4 block
        0x00, 0xFF,   // EnableExtendedScreen
        0xD2, 0x31},  // DrawSprite (1, 1) as a 2x2 block
       0, 0, 1, 1,
       ".####.\n"
       ".####.\n"
       ".##...\n"
       ".##...\n"
       "......\n"
       "......\n"
       "......\n"
       "......\n",
       1},
      {"a 4x4 block whose top-left quarter is lit counts as lit, whatever the rest",
       {0x00, 0xFF,   // EnableExtendedScreen
        0xD0, 0x11,   // DrawSprite (0, 0) as a 2x2 block
        0x00, 0xFE,   // DisableExtendedScreen
        0xD2, 0x31},  // DrawSprite (0, 0) as a 4x4 block
       0, 0, 0, 0,
       "......\n"
       "......\n"
       "......\n"
       "......\n"
       "......\n"
       "......\n"
       "......\n"
       "......\n",
       1},
      {"a 4x4 block with a black top-left pixel counts as unlit and is painted whole",
       {0x00, 0xFF,   // EnableExtendedScreen
        0xD0, 0x11,   // DrawSprite (1, 1) as a 2x2 block
        0x00, 0xFE,   // DisableExtendedScreen
        0xD2, 0x31},  // DrawSprite (0, 0) as a 4x4 block
       1, 1, 0, 0,
       ".####.\n"
       ".####.\n"
       ".####.\n"
       ".####.\n"
       "......\n"
       "......\n"
       "......\n"
       "......\n",
       0},
      {"after an odd scroll in the 64x32 mode, the block above the moved one reads unlit",
       {0xD0, 0x11,   // DrawSprite (0, 0) as a 4x4 block
        0x00, 0xC1,   // ScrollDown one step: y 2..5
        0xD2, 0x31},  // DrawSprite (0, 0)
       0, 0, 0, 0,
       ".####.\n"
       ".####.\n"
       ".####.\n"
       ".####.\n"
       ".####.\n"
       ".####.\n"
       "......\n"
       "......\n",
       0},
      {"after an odd scroll in the 64x32 mode, the block below reads lit from its top row",
       {0xD0, 0x11,   // DrawSprite (0, 0) as a 4x4 block
        0x00, 0xC1,   // ScrollDown one step: y 2..5
        0xD2, 0x31},  // DrawSprite (0, 1)
       0, 0, 0, 1,
       "......\n"
       "......\n"
       ".####.\n"
       ".####.\n"
       "......\n"
       "......\n"
       "......\n"
       "......\n",
       1},
  };
  for (const MixedCase& k : cases) {
    Rig r;
    r.BeforeStart([&] {
      r.m.Memory[0x300] = 0x80;
      r.m.Index = 0x300;
      r.m.Reg[0] = k.v0;
      r.m.Reg[1] = k.v1;
      r.m.Reg[2] = k.v2;
      r.m.Reg[3] = k.v3;
    });
    r.Program(k.program);
    r.Run(k.program.size() / 2);
    SCOPED_TRACE(k.what);
    EXPECT_EQ(SurfaceText(r.host.Picture1(), 0, 0, 6, 8), k.picture);
    EXPECT_EQ(r.m.Reg[15], k.flag);
  }
}

TEST(PixelBlocks, TheOnColourIsReadAtEveryToggle) {
  // A block painted in another colour is unlit for the lit test: it is painted over, no collision.
  Rig r;
  r.BeforeStart([&] {
    r.m.Memory[0x300] = 0x80;
    r.m.Index = 0x300;
  });
  r.Program(Asm({
      "DRW V0, V0, 1",  // DrawSprite (0, 0)
      "DRW V0, V0, 1",  // the same again, after the on colour changed
  }));
  r.AfterInstructions(1, [&] { r.m.OnColor = {255, 0, 0}; });
  r.Run(2);
  EXPECT_EQ(r.m.Reg[15], 0);
  EXPECT_EQ(r.host.Picture1().ReadPixel(1, 0), MakeColour(255, 0, 0));
  EXPECT_EQ(r.host.Picture1().ReadPixel(4, 3), MakeColour(255, 0, 0));
}

}  // namespace
}  // namespace pw::test
