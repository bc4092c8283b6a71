// DXYN: sprites drawn by exclusive-or in both screen modes, VF, the margin and memory's end.
#include <gtest/gtest.h>

#include <initializer_list>

#include "tests/support/instruction_case.h"
#include "tests/support/program.h"
#include "tests/support/rig.h"
#include "tests/support/screen_text.h"

namespace pw::test {
namespace {

void Poke(Machine& m, int address, std::initializer_list<std::uint8_t> bytes) {
  for (std::uint8_t b : bytes) m.Memory[std::size_t(address++)] = b;
}

TEST(DrawSprite, ExclusiveOrWithVFTellingWhetherALitPixelWentOut) {
  Rig r;
  std::vector<std::string> pictures;
  std::vector<int> flags;
  auto look = [&] {
    pictures.push_back(MachineText(r.m, 0, 0, 5, 2));
    flags.push_back(r.m.Reg[15]);
  };
  // A at 0x300 (#.# over .#.), B at 0x310 (##); a draw on a clear screen must leave VF 0,
  // whatever it held.
  r.BeforeStart([&] { SetState(r.m, "M[0x300]=0xA0,0x40 M[0x310]=0xC0 V0=1 VF=1 I=0x300"); });
  r.Program(Asm({
      "DRW V0, V1, 2",  // DrawSprite A at (1, 0)
      "DRW V0, V1, 1",  // DrawSprite B at (1, 0), one row
      "DRW V0, V1, 1",  // DrawSprite B again
      "DRW V0, V1, 2",  // DrawSprite A again
  }));
  std::string firstSurface;
  r.AfterInstructions(1, [&] {
    look();
    firstSurface = SurfaceText(r.host.Picture1(), 0, 0, 17, 8);
    r.m.Index = 0x310;
  });
  r.AfterInstructions(2, look);
  r.AfterInstructions(3, [&] {
    look();
    r.m.Index = 0x300;
  });
  r.Run(4);
  look();

  // 4x4 blocks, one surface pixel to the right: machine column 1 starts at x 5.
  EXPECT_EQ(firstSurface,
            ".....####....####\n"
            ".....####....####\n"
            ".....####....####\n"
            ".....####....####\n"
            ".........####....\n"
            ".........####....\n"
            ".........####....\n"
            ".........####....\n");
  ASSERT_EQ(pictures.size(), 4u);
  EXPECT_EQ(pictures[0], ".#.#.\n..#..\n");
  EXPECT_EQ(pictures[1], "..##.\n..#..\n");
  EXPECT_EQ(pictures[2], ".#.#.\n..#..\n");  // B twice gives A back
  EXPECT_EQ(pictures[3], ".....\n.....\n");
  EXPECT_EQ(flags, (std::vector<int>{0, 1, 1, 1}));
  EXPECT_EQ(PaintedPixels(r.host.Picture1()), 0);
}

TEST(DrawSprite, NoRowsForNZeroInThe64x32Mode) {
  Rig r;
  r.BeforeStart([&] {
    for (int i = 0; i < 32; ++i) r.m.Memory[std::size_t(0x300 + i)] = 0xFF;
    r.m.Index = 0x300;
    r.m.Reg[15] = 1;
  });
  r.Program(Asm({"DRW V0, V0, 0"}));  // DrawSprite V0, V0, N = 0
  r.Run(1);
  EXPECT_EQ(PaintedPixels(r.host.Picture1()), 0);
  EXPECT_EQ(r.m.Reg[15], 0);
}

TEST(DrawSprite, EightWideSpriteIn128x64ModeUsesTwoByTwoBlocks) {
  Rig r;
  r.BeforeStart([&] {
    Poke(r.m, 0x300, {0xC0, 0x00, 0x81, 0xFF});
    r.m.Reg[0] = 1;
    r.m.Index = 0x300;
  });
  r.Program(Asm({
      "HIGH",           // EnableExtendedScreen
      "DRW V0, V0, 4",  // DrawSprite at (1, 1), four rows
  }));
  r.Run(2);
  EXPECT_EQ(SurfaceText(r.host.Picture1(), 0, 0, 20, 10),
            "....................\n"
            "....................\n"
            "...####.............\n"
            "...####.............\n"
            "....................\n"
            "....................\n"
            "...##............##.\n"
            "...##............##.\n"
            "...################.\n"
            "...################.\n");
  EXPECT_EQ(r.m.Reg[15], 0);
}

TEST(DrawSprite, SixteenBySixteenSpriteTakesLeftThenRightByteOfEachRow) {
  Rig r;
  r.BeforeStart([&] {
    Poke(r.m, 0x300, {0xFF, 0x00, 0x80, 0x01, 0x00, 0xFF});  // rows 0..2
    Poke(r.m, 0x300 + 30, {0x01, 0x80});                      // row 15
    r.m.Reg[1] = 2;
    r.m.Reg[2] = 1;
    r.m.Index = 0x300;
  });
  r.Program(Asm({
      "HIGH",           // EnableExtendedScreen
      "DRW V1, V2, 0",  // DrawSprite 16x16 at (2, 1)
  }));
  r.Run(2);
  const std::string blank = "....................\n";
  std::string expected = blank +
                         "..########..........\n"
                         "..#..............#..\n"
                         "..........########..\n";
  for (int i = 0; i < 12; ++i) expected += blank;
  expected += ".........##.........\n" + blank;
  EXPECT_EQ(MachineText(r.m, 0, 0, 20, 18), expected);
  EXPECT_EQ(r.m.Reg[15], 0);
}

TEST(DrawSprite, XOrYOfFifteenReadsVFAfterItWasCleared) {
  struct Case {
    std::uint8_t hi, lo;
    int c, r;
  };
  for (const Case& k : {Case{0xDF, 0x11, 0, 3}, Case{0xD1, 0xF1, 3, 0}, Case{0xDF, 0xF1, 0, 0}}) {
    Rig r;
    r.BeforeStart([&] {
      r.m.Memory[0x300] = 0x80;
      r.m.Index = 0x300;
      r.m.Reg[1] = 3;
      r.m.Reg[15] = 9;
    });
    r.Program({k.hi, k.lo});  // DrawSprite, one row
    r.Run(1);
    SCOPED_TRACE(testing::Message() << std::hex << int(k.hi) << int(k.lo));
    EXPECT_TRUE(Lit(r.m, k.c, k.r));
    EXPECT_EQ(PaintedPixels(r.host.Picture1()), 16);
    EXPECT_EQ(r.m.Reg[15], 0);
  }
}

TEST(DrawSprite, PastTheRightAndBottomEdgesIntoTheMarginWithCollisionsThere) {
  Rig r;
  std::string first;
  int firstFlag = -1;
  r.BeforeStart([&] {
    Poke(r.m, 0x300, {0xFF, 0xFF, 0xFF});
    r.m.Reg[0] = 62;
    r.m.Reg[1] = 31;
    r.m.Index = 0x300;
  });
  r.Program(Asm({
      "DRW V0, V1, 3",  // DrawSprite at (62, 31), three rows
      "DRW V0, V1, 3",  // the same again
  }));
  r.AfterInstructions(1, [&] {
    first = SurfaceText(r.host.Picture1(), 245, 122, 24, 11);
    firstFlag = r.m.Reg[15];
  });
  r.Run(2);
  // Columns 62..66 reach x 268, the surface's last column; rows 32 and 33 lie below y 127,
  // row 33 only partly on the surface.
  std::string expected = std::string(24, '.') + "\n" + std::string(24, '.') + "\n";
  for (int y = 124; y <= 132; ++y) expected += "...." + std::string(20, '#') + "\n";
  EXPECT_EQ(first, expected);
  EXPECT_EQ(firstFlag, 0);
  EXPECT_EQ(r.m.Reg[15], 1);
  EXPECT_EQ(PaintedPixels(r.host.Picture1()), 0);
}

TEST(DrawSprite, BlocksOffTheSurfaceCountAsUnlit) {
  struct Case {
    std::uint8_t vx, vy, bits;
  };
  for (const Case& k : {Case{62, 0, 0x07}, Case{0, 34, 0xFF}, Case{255, 255, 0xFF}}) {
    Rig r;
    r.BeforeStart([&] {
      r.m.Memory[0x300] = k.bits;
      r.m.Reg[0] = k.vx;
      r.m.Reg[1] = k.vy;
      r.m.Index = 0x300;
    });
    r.Program(Asm({
        "DRW V0, V1, 1",  // DrawSprite, one row
        "DRW V0, V1, 1",  // the same again: still nothing to collide with
    }));
    r.Run(2);
    SCOPED_TRACE(testing::Message() << int(k.vx) << "," << int(k.vy));
    EXPECT_EQ(r.m.Reg[15], 0);
    EXPECT_EQ(PaintedPixels(r.host.Picture1()), 0);
    EXPECT_FALSE(r.m.faulted);
  }
}

// Rows are read one at a time, so the blocks of the rows before the first byte outside
// memory stay drawn. A 16x16 sprite reads its left half's sixteen bytes (I, I+2, ..., I+30)
// before the right half's (I+1, ..., I+31).
TEST(DrawSprite, ABytePastTheEndOfMemoryStopsTheMachineWithEarlierRowsDrawn) {
  struct Case {
    bool extended;
    int index, rows;
    int leftRows, rightRows;  // rows of each half drawn before the fault
  };
  const Case cases[] = {
      {false, 0x1FFE, 5, 3, 0},
      {true, 0x1FE3, 16, 15, 0},
      {true, 0x1FE2, 16, 16, 15},
  };
  for (const Case& k : cases) {
    Rig r;
    r.host.AtCall(0, [&] {
      for (int a = k.index; a < kMemorySize; ++a) r.m.Memory[std::size_t(a)] = 0xFF;
      r.m.Index = k.index;
    });
    if (k.extended) {
      r.Program(Asm({
          "HIGH",           // EnableExtendedScreen
          "DRW V0, V0, 0",  // DrawSprite 16x16 at (0, 0)
          "CLS",            // ClearScreen: never reached
      }));
    } else {
      r.Program(Asm({
          "DRW V0, V0, 5",  // DrawSprite at (0, 0), five rows
          "CLS",            // ClearScreen: never reached
      }));
    }
    r.Run(3);
    SCOPED_TRACE(testing::Message() << std::hex << k.index);
    std::string expected;
    for (int row = 0; row < k.rows; ++row) {
      expected += std::string(8, row < k.leftRows ? '#' : '.');
      if (k.extended) expected += std::string(8, row < k.rightRows ? '#' : '.');
      expected += '\n';
    }
    EXPECT_EQ(MachineText(r.m, 0, 0, k.extended ? 16 : 8, k.rows), expected);
    EXPECT_TRUE(r.m.faulted);
    ASSERT_EQ(r.host.messages().size(), 1u);
    EXPECT_NE(r.host.messages()[0].text.find("2001"), std::string::npos) << r.host.messages()[0].text;
  }
}

}  // namespace
}  // namespace pw::test
