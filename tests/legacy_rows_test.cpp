// The rows of two older interpreters: SUPER-CHIP 1.1 as the HP48 ran it (legacySchip), whose low
// resolution is 2x2 of the calculator's pixels, and the COSMAC VIP's two-page CHIP-8
// (twoPageChip8), whose screen is 64x64. Their rules beside the rows they come from.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frontend/auto_machine.h"
#include "host/surface.h"
#include "tests/support/files.h"
#include "tests/support/machine_run.h"
#include "tests/support/png_file.h"
#include "tests/support/program.h"
#include "tests/support/rig.h"

namespace pw::test {
namespace {

constexpr Colour kLit = MakeColour(0, 200, 255);

// The program run on the machine for `steps` instructions; its screen at the end.
struct Shown {
  Surface picture{kSurfaceWidth, kSurfaceHeight};
  int vf = 0;
};
Shown RunOn(const std::string& machine, const std::vector<std::uint8_t>& rom, std::uint64_t steps) {
  Rig rig;
  rig.BeforeStart([&] { StartMachine(rig.m, machine, 0); })
      .BeforeStart(UserEvent{Kind::File, 0, TempFile("program.ch8", rom)});
  rig.Run(steps);
  EXPECT_FALSE(rig.m.faulted) << rig.m.faultMessage;
  return {rig.host.Picture1(), rig.m.Reg[15]};
}

// Which of the surface rows 0..7 of column x are lit, as "#" and ".".
std::string Column(const Surface& s, int x) {
  std::string text;
  for (int y = 0; y < 8; ++y) text += s.ReadPixel(x, y) == kLit ? '#' : '.';
  return text;
}
// Which of the surface columns 1..24 of row y are lit.
std::string Row(const Surface& s, int y) {
  std::string text;
  for (int x = 1; x <= 24; ++x) text += s.ReadPixel(x, y) == kLit ? '#' : '.';
  return text;
}

TEST(LegacySchip, InLowResolutionTheScrollsMoveTheCalculatorsPixels) {
  // A low-resolution pixel at (0, 0) is 4x4 surface pixels; a calculator pixel 2x2.
  const struct {
    const char* scroll;
    const char* machine;
    const char* column;  // surface column 1, rows 0..7
    const char* row;     // surface row 0, columns 1..24
  } cases[] = {
      {"SCD 1", "legacySchip", "..####..", "........................"},  // half a row: N calculator pixels
      {"SCD 1", "schip", "....####", "........................"},        // a whole row of the mode
      {"SCD 2", "legacySchip", "....####", "........................"},
      {"SCR", "legacySchip", "........", "........####............"},    // 4 calculator pixels: 2 columns
      {"SCR", "schip", "........", "................####...."},         // 4 columns of the mode
      {"SCL", "legacySchip", "........", "........................"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.scroll) + " on " + c.machine);
    const Shown s = RunOn(c.machine, Asm({"LD I, dot", "DRW V0, V0, 1", c.scroll, "end: JP end", "dot: DB 0x80"}), 4);
    EXPECT_EQ(Column(s.picture, 1), c.column);
    EXPECT_EQ(Row(s.picture, 0).substr(0, std::string(c.row).size()), c.row);
  }
}

TEST(LegacySchip, ASpriteOverASplitRowTogglesEachCalculatorPixel) {
  // After half a row down the pixel covers surface rows 2..5; the same pixel drawn again at (0, 0)
  // lights rows 0..1, puts out rows 2..3 (a collision) and leaves rows 4..5 lit.
  const Shown s = RunOn("legacySchip", Asm({"LD I, dot", "DRW V0, V0, 1", "SCD 1", "DRW V0, V0, 1", "end: JP end",
                                            "dot: DB 0x80"}),
                        5);
  EXPECT_EQ(Column(s.picture, 1), "##..##..");
  EXPECT_EQ(Column(s.picture, 4), "##..##..");
  EXPECT_EQ(s.vf, 1);
}

TEST(LegacySchip, VFCountsTheRowsThatCollidedOrRanOffTheBottomInHighResolution) {
  // A 16x16 sprite at y 60 in high resolution: 4 rows on the screen, 12 below it.
  const auto program = [&](int draws, bool lowRes) {
    std::string source = lowRes ? "LD V1, 28\nLD I, big\n" : "HIGH\nLD V1, 60\nLD I, big\n";
    for (int k = 0; k < draws; ++k) source += lowRes ? "DRW V0, V1, 1\n" : "DRW V0, V1, 0\n";
    source += "end: JP end\nbig: DB 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, "
              "0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF\n";
    return Asm(source);
  };
  const struct {
    const char* machine;
    int draws;
    bool lowRes;
    int vf;
  } cases[] = {
      {"legacySchip", 1, false, 12},  // the rows below the screen
      {"legacySchip", 2, false, 16},  // and the four that collided
      {"schip", 1, false, 0},
      {"schip", 2, false, 1},
      {"legacySchip", 2, true, 1},  // low resolution: 1 for a collision
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.machine) + " draws " + std::to_string(c.draws) + (c.lowRes ? " low" : " high"));
    EXPECT_EQ(RunOn(c.machine, program(c.draws, c.lowRes), std::uint64_t(3 + c.draws)).vf, c.vf);
  }
}

TEST(LegacySchip, ADrawingWaitsForTheNextFrameInLowResolutionOnly) {
  // Five sprites, then the delay timer: five frames' waits in low resolution, none in high.
  const auto program = [](bool high) {
    std::string source = high ? "HIGH\n" : "";
    source += "LD V2, 255\nLD DT, V2\nloop: DRW V0, V0, 1\nADD V1, 1\nSE V1, 5\nJP loop\nLD V3, DT\nend: JP end\n";
    return Asm(source);
  };
  ExpectRunState(RunOnMachine(program(false), "legacySchip", {"--max-instructions", "200"}), "V1=5 V3=251");
  ExpectRunState(RunOnMachine(program(true), "legacySchip", {"--max-instructions", "200"}), "V1=5 V3=255");
  ExpectRunState(RunOnMachine(program(false), "schip", {"--max-instructions", "200"}), "V1=5 V3=255");
}

TEST(LegacySchip, DXY0InLowResolutionIsSixteenRowsOfEight) {
  const std::vector<std::uint8_t> rom = Asm({"LD I, big", "DRW V0, V0, 0", "end: JP end",
                                             "big: DB 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, "
                                             "0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF"});
  const Shown legacy = RunOn("legacySchip", rom, 3), schip = RunOn("schip", rom, 3);
  // Eight low-resolution columns (surface 1..32) and sixteen rows (0..63).
  EXPECT_EQ(legacy.picture.ReadPixel(32, 63), kLit);
  EXPECT_NE(legacy.picture.ReadPixel(33, 0), kLit);
  EXPECT_NE(legacy.picture.ReadPixel(1, 64), kLit);
  EXPECT_EQ(schip.picture.ReadPixel(33, 0), kLit);  // SUPER-CHIP's rows today: sixteen of sixteen
}

TEST(LegacySchip, ItsBigDigitsAreZeroToNineAlone) {
  // FX30 of A points past the ten big digits: the first byte there, and that of 9's last row.
  const std::vector<std::uint8_t> rom = Asm({"LD V0, 10", "LD HF, V0", "LD V0, [I]", "LD VE, V0", "LD V0, 9", "LD HF, V0",
                                             "LD V9, [I]", "end: JP end"});
  ExpectRunState(RunOnMachine(rom, "legacySchip", {"--max-instructions", "8"}), "VE=0 V9=0x7C I=0xFA");
  ExpectRunState(RunOnMachine(rom, "schip", {"--max-instructions", "8"}), "VE=0x18 V9=0x7C I=0xFA");
}

// A program of the two-page variant: 1260 at 0x200, the variant's routines' place up to 0x25F left
// as zeros, then the lines from 0x260.
std::vector<std::uint8_t> TwoPage(std::initializer_list<std::string_view> lines) {
  std::string source = "JP start\nDB 0";
  for (int k = 1; k < 0x5E; ++k) source += ", 0";
  source += "\nstart:\n";
  for (std::string_view line : lines) (source += line) += '\n';
  std::vector<std::uint8_t> rom = Asm(source);
  EXPECT_EQ(rom[0], 0x12);
  EXPECT_EQ(rom[1], 0x60);
  return rom;
}

TEST(TwoPageChip8, ItsScreenIs64By64SquarePixelsInTheMiddle) {
  const std::vector<std::uint8_t> rom =
      TwoPage({"LD I, dot", "LD V0, 63", "LD V1, 63", "DRW V0, V1, 1", "LD V2, 40", "DRW V3, V2, 1", "LD V4, 64",
               "DRW V4, V4, 1", "end: JP end", "dot: DB 0x80"});
  const Shown s = RunOn("twoPageChip8", rom, 9);
  const int left = 65;  // 64 cells of 2x2 in the middle of the columns 1..256
  EXPECT_EQ(s.picture.ReadPixel(left + 126, 126), kLit);  // (63, 63)
  EXPECT_EQ(s.picture.ReadPixel(left + 127, 127), kLit);
  EXPECT_EQ(s.picture.ReadPixel(left, 80), kLit);  // (0, 40): below the 32 rows of CHIP-8
  EXPECT_EQ(s.picture.ReadPixel(left + 1, 81), kLit);
  EXPECT_EQ(s.picture.ReadPixel(left, 0), kLit);  // (64, 64) wraps to (0, 0)
  EXPECT_NE(s.picture.ReadPixel(left - 1, 0), kLit);
  EXPECT_NE(s.picture.ReadPixel(left + 2, 0), kLit);
  EXPECT_NE(s.picture.ReadPixel(1, 0), kLit);
  // Auto takes it by its 1260 start; --state names the row.
  ExpectRunState(RunOnMachine(rom, "auto", {"--max-instructions", "9"}), "machine=twoPageChip8 V4=64 fault=none");
}

TEST(TwoPageChip8, TheVariantsClearAt0230AndCHIP8sClearBothClearTheWholeScreen) {
  for (const char* clear : {"DW 0x0230", "CLS"}) {
    SCOPED_TRACE(clear);
    const Shown s = RunOn("twoPageChip8", TwoPage({"LD I, dot", "LD V1, 50", "DRW V1, V1, 1", clear, "end: JP end", "dot: DB 0x80"}), 5);
    for (int y = 0; y < kSurfaceHeight; ++y) {
      for (int x = 0; x < kSurfaceWidth; ++x) ASSERT_NE(s.picture.ReadPixel(x, y), kLit) << x << "," << y;
    }
  }
  // On chip8, 0230 is a call of COSMAC VIP machine code.
  ExpectRunState(RunOnMachine(TwoPage({"DW 0x0230"}), "chip8", {"--max-instructions", "5"}),
                 "fault=COSMAC_VIP_machine_code");
}

TEST(TwoPageChip8, AScreenshotIsTheSquareOf64By64Cells) {
  const std::string path = TestFolder("two-page-shot", true).string() + "/shot.png";
  const RunResult run =
      RunOnMachine(TwoPage({"LD I, dot", "LD V0, 63", "DRW V0, V0, 1", "DRW V1, V1, 1", "end: JP end", "dot: DB 0x80"}),
                   "twoPageChip8", {"--max-instructions", "6", "--screenshot", path});
  EXPECT_EQ(run.status, 0);
  const PngPicture shot = ReadPng(path);
  ASSERT_TRUE(shot.ok()) << shot.error;
  EXPECT_EQ(shot.width, 128);
  EXPECT_EQ(shot.height, 128);
  EXPECT_EQ(shot.at(0, 0), kLit);
  EXPECT_EQ(shot.at(1, 1), kLit);
  EXPECT_EQ(shot.at(127, 127), kLit);
  EXPECT_EQ(shot.at(2, 0), 0u);
  EXPECT_EQ(shot.at(125, 127), 0u);
}

}  // namespace
}  // namespace pw::test
