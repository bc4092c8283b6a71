// XO-CHIP's two bit planes, pixel by pixel: what DXYN, 00E0 and the scrolls do to each plane,
// and the four colours Picture1 shows them in.
#include <gtest/gtest.h>

#include "frontend/machine_choice.h"
#include "host/surface.h"
#include "tests/support/program.h"
#include "tests/support/rig.h"

namespace pw::test {
namespace {

// The default colours: unlit, plane 1, plane 2, both.
const Colour kColours[4] = {MakeColour(0, 0, 0), MakeColour(0, 200, 255), MakeColour(255, 170, 0),
                            MakeColour(255, 255, 255)};

// Machine pixels (c0, r0) onwards of the current mode, one digit a pixel: the value of its two
// bits as its colour on Picture1 shows it ('?' for a colour that is none of the four, or a
// block not of one colour), rows split by '/'. It must agree with the planes themselves.
std::string PlanesText(Machine& m, int c0, int r0, int w, int h) {
  const int block = m.ExtendedScreen ? 2 : 4;
  const Surface& s = m.host.Picture1();
  std::string out;
  for (int r = r0; r < r0 + h; ++r) {
    if (r > r0) out += '/';
    for (int c = c0; c < c0 + w; ++c) {
      const Colour at = s.ReadPixel(1 + block * c, block * r);
      char digit = '?';
      for (int v = 0; v < 4; ++v) {
        if (at == kColours[v]) digit = char('0' + v);
      }
      for (int dy = 0; dy < block; ++dy) {
        for (int dx = 0; dx < block; ++dx) {
          if (s.ReadPixel(1 + block * c + dx, block * r + dy) != at) digit = '?';
        }
      }
      const int planes = PixelAt(m.classic.screen, c, r);
      if (digit != char('0' + planes)) digit = '!';  // the picture and the planes disagree
      out += digit;
    }
  }
  return out;
}

struct PlanesCase {
  const char* name;
  std::vector<std::string_view> program;  // ends with its data at `data:`
  std::uint64_t steps;
  int c0, r0, w, h;
  const char* screen;  // PlanesText of that region
  int vf = -1;         // VF at the end, where it matters
};

void RunPlanes(std::initializer_list<PlanesCase> cases) {
  for (const PlanesCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string source;
    for (std::string_view line : c.program) (source += line) += '\n';
    const std::vector<std::uint8_t> rom = Asm(source);
    Rig r;
    r.BeforeStart([&r, rom] {
      ChooseMachine(r.m, kXoChipMachine);
      r.m.romBytes = rom;
    });
    r.Start();
    r.Run(c.steps);
    EXPECT_FALSE(r.m.faulted) << r.m.faultMessage;
    EXPECT_EQ(PlanesText(r.m, c.c0, c.r0, c.w, c.h), c.screen);
    if (c.vf >= 0) {
      EXPECT_EQ(r.m.Reg[15], c.vf);
    }
  }
}

TEST(XoChipScreen, DXYNDrawsNBytesOnTheFirstSelectedPlaneThenNOnTheSecond) {
  RunPlanes({
      {"plane 1", {"LD I, data", "DRW V0, V0, 2", "end: JP end", "data: DB 0xC0, 0x40"}, 2, 0, 0, 3, 2, "110/010"},
      {"plane 2", {"DW 0xF201", "LD I, data", "DRW V0, V0, 2", "end: JP end", "data: DB 0xC0, 0x40"}, 3, 0, 0, 3, 2,
       "220/020"},
      {"both: plane 1's bytes, then plane 2's",
       {"DW 0xF301", "LD I, data", "DRW V0, V0, 2", "end: JP end", "data: DB 0xC0, 0xC0, 0xA0, 0x20"}, 3, 0, 0, 4, 2,
       "3120/1120"},
      {"both, DXY0: 32 bytes a plane",
       {"DW 0xF301", "LD I, data", "DRW V0, V0, 0", "end: JP end",
        "data: DB 0x80, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0",
        "DB 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x01"},
       3, 0, 0, 16, 1, "3000000000000001"},
      {"DXY0's last row", {"DW 0xF301", "LD I, data", "DRW V0, V0, 0", "end: JP end",
        "data: DB 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0",
        "DB 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x01"},
       3, 14, 15, 2, 1, "02"},
      {"a second drawing on plane 2 leaves plane 1",
       {"DW 0xF301", "LD I, data", "DRW V0, V0, 1", "DW 0xF201", "DRW V0, V0, 1", "end: JP end", "data: DB 0xF0, 0xF0"},
       5, 0, 0, 5, 1, "11110", 1},
      {"no collision on the plane not drawn on",
       {"LD I, data", "DRW V0, V0, 1", "DW 0xF201", "DRW V0, V0, 1", "end: JP end", "data: DB 0xF0"}, 4, 0, 0, 5, 1,
       "33330", 0},
      {"wrapped around the right edge", {"DW 0xF201", "LD I, data", "LD V1, 62", "DRW V1, V0, 1", "end: JP end",
                                          "data: DB 0xFF"},
       4, 0, 0, 7, 1, "2222220"},
      {"wrapped around the bottom edge in 128x64", {"HIGH", "LD I, data", "LD V1, 63", "DRW V0, V1, 2", "end: JP end",
                                                    "data: DB 0x80, 0x80"},
       4, 0, 0, 1, 1, "1"},
  });
}

TEST(XoChipScreen, ClearingAndScrollingWorkOnTheSelectedPlanesAlone) {
  // Both planes hold a pixel at (4, 1); then plane 2 alone is cleared or scrolled.
  const auto after = [](std::string_view instruction) -> std::vector<std::string_view> {
    return {"DW 0xF301", "LD I, data", "LD V1, 4", "LD V2, 1", "DRW V1, V2, 1", "DW 0xF201", instruction,
            "end: JP end", "data: DB 0x80, 0x80"};
  };
  RunPlanes({
      {"00E0", after("CLS"), 7, 0, 0, 9, 3, "000000000/000010000/000000000"},
      {"00C1", after("SCD 1"), 7, 0, 0, 9, 3, "000000000/000010000/000020000"},
      {"00D1", after("DW 0x00D1"), 7, 0, 0, 9, 3, "000020000/000010000/000000000"},
      {"00FB", after("SCR"), 7, 0, 0, 9, 3, "000000000/000010002/000000000"},
      {"00FC", after("SCL"), 7, 0, 0, 9, 3, "000000000/200010000/000000000"},
      {"FN01 with N = 0, then 00E0", {"DW 0xF301", "LD I, data", "DRW V0, V0, 1", "DW 0xF001", "CLS", "end: JP end",
                                      "data: DB 0x80, 0x80"},
       5, 0, 0, 1, 1, "3"},
  });
}

TEST(XoChipScreen, APixelScrolledOffTheScreenIsGone) {
  RunPlanes({
      {"00FB at the right edge", {"LD I, data", "LD V1, 62", "DRW V1, V0, 1", "SCR", "SCL", "end: JP end", "data: DB 0xC0"},
       5, 58, 0, 6, 1, "000000"},
      {"00C1 at the bottom, 128x64", {"HIGH", "LD I, data", "LD V1, 63", "DRW V0, V1, 1", "SCD 1", "DW 0x00D1",
                                      "end: JP end", "data: DB 0x80"},
       6, 0, 62, 1, 2, "0/0"},
  });
}

TEST(XoChipScreen, TheModeSwitchesClearBothPlanesWhicheverAreSelected) {
  RunPlanes({
      {"00FF", {"DW 0xF301", "LD I, data", "DRW V0, V0, 1", "DW 0xF201", "HIGH", "DW 0xF301", "DRW V0, V0, 1",
                "end: JP end", "data: DB 0x80, 0x80"},
       7, 0, 0, 2, 1, "30", 0},
      {"00FE", {"HIGH", "DW 0xF301", "LD I, data", "DRW V0, V0, 1", "DW 0xF101", "LOW", "end: JP end",
                "data: DB 0x80, 0x80"},
       6, 0, 0, 2, 1, "00"},
  });
}

TEST(XoChipScreen, AResetClearsThePlanesAndSelectsPlaneOne) {
  Rig r;
  const std::vector<std::uint8_t> rom =
      Asm({"LD V9, 1", "DW 0xF301", "LD I, data", "DRW V0, V0, 1", "end: JP end", "data: DB 0x80, 0x80"});
  r.BeforeStart([&r, rom] {
    ChooseMachine(r.m, kXoChipMachine);
    r.m.romBytes = rom;
  });
  r.Start();
  r.AfterInstructions(10, [&r] {
    EXPECT_EQ(PlanesText(r.m, 0, 0, 1, 1), "3");
    EXPECT_EQ(r.m.classic.planes, 3);
  });
  r.AfterInstructions(10, Kind::Reset);
  r.AfterInstructions(11, [&r] {
    EXPECT_EQ(PlanesText(r.m, 0, 0, 1, 1), "0");
    EXPECT_EQ(r.m.classic.planes, 1);
  });
  r.Run(12);
}

}  // namespace
}  // namespace pw::test
