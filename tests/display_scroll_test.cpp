// 00CN, 00FB and 00FC: two-surface-pixel steps through Picture2 in both modes, and the margin.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/program.h"
#include "tests/support/rig.h"
#include "tests/support/screen_text.h"

namespace pw::test {
namespace {

struct Bounds {
  int x1 = 1 << 20, y1 = 1 << 20, x2 = -1, y2 = -1;
  bool operator==(const Bounds&) const = default;
};

Bounds LitBounds(const Surface& s) {
  Bounds b;
  const Colour on = MakeColour(0, 200, 255);
  for (int y = 0; y < s.height(); ++y) {
    for (int x = 0; x < s.width(); ++x) {
      if (s.ReadPixel(x, y) != on) continue;
      b.x1 = std::min(b.x1, x);
      b.y1 = std::min(b.y1, y);
      b.x2 = std::max(b.x2, x);
      b.y2 = std::max(b.y2, y);
    }
  }
  return b;
}

TEST(Scroll, MovesTwoSurfacePixelsAStepInBothModes) {
  struct Case {
    bool extended;
    std::uint8_t op;  // the low byte of 00CN, 00FB or 00FC
    int dx, dy;
  };
  const Case cases[] = {
      {false, 0xC0, 0, 0},  {false, 0xC1, 0, 2}, {false, 0xCF, 0, 30}, {false, 0xFB, 8, 0}, {false, 0xFC, -8, 0},
      {true, 0xC0, 0, 0},   {true, 0xC1, 0, 2},  {true, 0xCF, 0, 30},  {true, 0xFB, 8, 0},  {true, 0xFC, -8, 0},
  };
  for (const Case& k : cases) {
    Rig r;
    Bounds before;
    r.BeforeStart([&] {
      r.m.Memory[0x300] = 0xC0;  // two machine pixels side by side, two rows
      r.m.Memory[0x301] = 0xC0;
      r.m.Index = 0x300;
      r.m.Reg[0] = 10;
      r.m.Reg[1] = 3;
    });
    r.Program({
        0x00, std::uint8_t(k.extended ? 0xFF : 0xFE),  // Enable or DisableExtendedScreen
        0xD0, 0x12,                                     // DrawSprite at (10, 3)
        0x00, k.op,                                     // the scroll
    });
    r.AfterInstructions(2, [&] { before = LitBounds(r.host.Picture1()); });
    r.Run(3);
    SCOPED_TRACE(testing::Message() << "extended " << k.extended << ", 00" << std::hex << int(k.op));
    const Bounds after = LitBounds(r.host.Picture1());
    EXPECT_EQ(after, (Bounds{before.x1 + k.dx, before.y1 + k.dy, before.x2 + k.dx, before.y2 + k.dy}));
    EXPECT_EQ(PaintedPixels(r.host.Picture1()), (before.x2 - before.x1 + 1) * (before.y2 - before.y1 + 1));
    // After a step Picture2 holds the same picture; 00C0 has taken no step.
    if (k.op != 0xC0) EXPECT_EQ(Pixels(r.host.Picture2()), Pixels(r.host.Picture1()));
    else EXPECT_EQ(PaintedPixels(r.host.Picture2()), 0);
  }
}

TEST(Scroll, DownByFifteenIsFifteenRowsIn128x64AndSevenAndAHalfIn64x32) {
  for (bool extended : {true, false}) {
    Rig r;
    r.BeforeStart([&] {
      r.m.Memory[0x300] = 0x80;
      r.m.Index = 0x300;
    });
    r.Program({
        0x00, std::uint8_t(extended ? 0xFF : 0xFE),  // Enable or DisableExtendedScreen
        0xD0, 0x01,                                   // DrawSprite at (0, 0)
        0x00, 0xCF,                                   // ScrollDown 15
    });
    r.Run(3);
    if (extended) {
      EXPECT_EQ(MachineText(r.m, 0, 14, 2, 3), "..\n#.\n..\n");
    } else {
      // y 30..33: the sample point of row 7 (y 28) is black, that of row 8 (y 32) lit.
      EXPECT_EQ(SurfaceText(r.host.Picture1(), 0, 28, 6, 7),
                "......\n"
                "......\n"
                ".####.\n"
                ".####.\n"
                ".####.\n"
                ".####.\n"
                "......\n");
      EXPECT_EQ(MachineText(r.m, 0, 7, 1, 2), ".\n#\n");
    }
  }
}

TEST(Scroll, LeftBlanksMarginContentAtTheEdgeButNotColumnZero) {
  Rig r;
  r.BeforeStart([&] {
    r.m.Memory[0x300] = 0x80;  // one machine pixel
    r.m.Memory[0x301] = 0xE0;  // three
    r.m.Reg[0] = 1;
    r.m.Reg[2] = 64;
    r.m.Reg[4] = 32;
    r.m.Index = 0x300;
  });
  r.Program(Asm({
      "DRW V0, V1, 1",  // DrawSprite at (1, 0): x 5..8
      "DRW V2, V1, 1",  // DrawSprite at (64, 0) with the next byte: x 257..268, all margin
      "DRW V2, V4, 1",  // DrawSprite at (64, 32): the same below the machine screen, y 128..131
      "SCL",            // ScrollLeft
  }));
  r.AfterInstructions(1, [&] { r.m.Index = 0x301; });
  std::string marginBefore;
  r.AfterInstructions(3, [&] { marginBefore = SurfaceText(r.host.Picture1(), 250, 0, 19, 4); });
  r.Run(4);
  EXPECT_EQ(marginBefore,
            ".......############\n"
            ".......############\n"
            ".......############\n"
            ".......############\n");
  // x 8 lands on column 0 and stays; whatever entered x 255..256 from the margin was blanked,
  // and the rest of the margin content moved eight pixels left within the margin.
  const Surface& p = r.host.Picture1();
  for (int y = 0; y < 4; ++y) {
    SCOPED_TRACE(y);
    EXPECT_EQ(SurfaceText(p, 0, y, 12, 1), "#...........\n");
    EXPECT_EQ(SurfaceText(p, 250, y, 19, 1), ".......####........\n");
  }
  // The blank box reaches down to y 128 and no further; below it the margin simply moves.
  EXPECT_EQ(SurfaceText(p, 250, 128, 19, 1), ".......####........\n");
  for (int y = 129; y < 132; ++y) EXPECT_EQ(SurfaceText(p, 248, y, 21, 1), ".############........\n") << y;
  EXPECT_EQ(PaintedPixels(p), 4 * (1 + 4) + 4 + 3 * 12);
}

TEST(Scroll, ContentMovedPastTheMachineScreenStaysInTheMargin) {
  Rig r;
  r.BeforeStart([&] {
    r.m.Memory[0x300] = 0x80;
    r.m.Reg[0] = 63;
    r.m.Reg[1] = 31;
    r.m.Index = 0x300;
  });
  r.Program(Asm({
      "DRW V0, V1, 1",  // DrawSprite at (63, 31): x 253..256, y 124..127
      "SCD 2",          // ScrollDown 2: y 128..131
      "SCR",            // ScrollRight: x 261..264
  }));
  r.Run(3);
  EXPECT_EQ(SurfaceText(r.host.Picture1(), 252, 122, 17, 11),
            ".................\n"
            ".................\n"
            ".................\n"
            ".................\n"
            ".................\n"
            ".................\n"
            ".........####....\n"
            ".........####....\n"
            ".........####....\n"
            ".........####....\n"
            ".................\n");
  EXPECT_EQ(PaintedPixels(r.host.Picture1()), 16);
}

// The vacated strip of a step has no source pixel beyond the machine screen, and Picture2
// still holds the last scroll's picture there: it is blanked, so no stale picture comes back.
TEST(Scroll, NoOldPictureComesBackIntoTheMarginFromPicture2) {
  struct Case {
    const char* what;
    std::uint8_t vx, vy;
    std::uint8_t first, second;  // low bytes of two scrolls with a 00E0 between them
  };
  const Case cases[] = {
      {"rows 0..1 right of x 256 after a step down", 64, 0, 0xFB, 0xC1},
      {"columns 0..1 below y 128 after a step right", 0, 32, 0xFC, 0xFB},
      {"the two rightmost columns after a step left", 65, 0, 0xC1, 0xFC},
  };
  for (const Case& k : cases) {
    Rig r;
    std::vector<Colour> before;
    r.BeforeStart([&] {
      r.m.Memory[0x300] = 0xFF;
      r.m.Reg[0] = k.vx;
      r.m.Reg[1] = k.vy;
      r.m.Index = 0x300;
    });
    r.Program({
        0xD0, 0x11,     // DrawSprite, one row of eight
        0x00, k.first,  // a scroll: Picture2 keeps its picture
        0x00, 0xE0,     // ClearScreen
        0x00, k.second, // a scroll over the black screen
    });
    r.AfterInstructions(2, [&] { before = Pixels(r.host.Picture2()); });
    r.Run(4);
    SCOPED_TRACE(k.what);
    EXPECT_GT(std::count(before.begin(), before.end(), MakeColour(0, 200, 255)), 0);
    EXPECT_EQ(PaintedPixels(r.host.Picture1()), 0);
    EXPECT_EQ(PaintedPixels(r.host.Picture2()), 0);
  }
}

}  // namespace
}  // namespace pw::test
