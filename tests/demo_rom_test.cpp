// The demo ROM runs through its three scenes on the real program (loaded as File > Open ROM
// loads it) without a fault. (Its bytes against its source: rom_sources_test.cpp.)
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/rig.h"

namespace pw::test {
namespace {

const std::string kRoms = std::string(PIXELWREN_SOURCE_DIR) + "/roms/";

// Virtual-key codes of the numeric keypad.
constexpr int kKeypad6 = 102;
constexpr int kKeypad7 = 103;

// The machine screen of the current mode as text: '#' lit, '.' dark.
std::string ScreenText(Machine& m) {
  const int columns = m.ExtendedScreen ? 128 : 64, rows = m.ExtendedScreen ? 64 : 32;
  std::string out;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) out += Lit(m, c, r) ? '#' : '.';
    out += '\n';
  }
  return out;
}

// The font's digits on two rows, a bar, the wren pushed into the top left corner of its
// field by keypad 6 and then keypad 7, and the slot keypad 7 delivers: 15.
const char kPlayScreen[] =
R"(
................................................................
...##......##......##.....###.....#.#.....####....####....####..
..#..#....###.....#..#.......#....#.#.....#.......#..........#..
..#..#.....##.......#......##.....####....####....####......#...
..#..#.....##......#.........#......#........#....#..#.....#....
...##.....####....####....###.......#.....####....####....#.....
................................................................
................................................................
...##.....####.....##.....###......###....###.....####....####..
..#..#....#..#....#..#....#..#....#.......#..#....#.......#.....
...##.....####....####....###.....#.......#..#....###.....###...
..#..#.......#....#..#....#..#....#.......#..#....#.......#.....
...##.....####....#..#....###......###....###.....####....#.....
................................................................
################################################################
................................................................
#....##.........................................................
##..####........................................................
.######.........................................................
.######.........................................................
..####..........................................................
..#..#..........................................................
..................................................##...####.....
.................................................###...#........
..................................................##...####.....
..................................................##......#.....
.................................................####..####.....
................................................................
................................................................
................................................................
................................................................
................................................................
)";

TEST(DemoRom, RunsItsScenesAndEndsOnTheFontAndTheKeypadWren) {
  Rig rig;
  rig.host.SetTickEvery(100);
  rig.host.AtOpen(0, kRoms + "demo.ch8");
  rig.host.At(30000, Kind::KeyDown, kKeypad6).At(50000, Kind::KeyUp, kKeypad6);
  rig.host.At(52000, Kind::KeyDown, kKeypad7);
  rig.Run(85000);

  EXPECT_TRUE(rig.host.stoppedAtLimit());
  EXPECT_TRUE(rig.host.messages().empty()) << rig.host.messages().front().text;
  EXPECT_FALSE(rig.m.ExtendedScreen);
  EXPECT_EQ(ScreenText(rig.m), std::string(kPlayScreen).substr(1));
  // The sound timer is set once, to 8: one tone of 5 ms a unit.
  ASSERT_EQ(rig.host.tones().size(), 1u);
  EXPECT_EQ(rig.host.tones()[0].hertz, 500);
  EXPECT_EQ(rig.host.tones()[0].milliseconds, 40);
}

// The 16x16 wren as the source draws it, without its blank top and bottom rows.
const std::vector<std::string> kWren16 = {
    "..........####..", ".........######.", ".........##.####", "#........#######",
    "##.......#####..", "###.....######..", ".####..#######..", "..############..",
    "..############..", "...##########...", "....########....", "......####......",
    "......#..#......", ".....##.##......",
};

struct Seen {
  int column, row;
};

enum class Look { Blank, Wren, Other };

// Whether the 128x64 screen shows nothing, the whole 16x16 wren and nothing else (then `at`
// is where), or anything else.
Look LookForWren16(Machine& m, Seen& at) {
  int left = 128, top = 64, right = -1, bottom = -1;
  for (int r = 0; r < 64; ++r)
    for (int c = 0; c < 128; ++c)
      if (Lit(m, c, r)) {
        left = std::min(left, c), right = std::max(right, c);
        top = std::min(top, r), bottom = std::max(bottom, r);
      }
  if (right < 0) return Look::Blank;
  if (right - left != 15 || bottom - top != 13) return Look::Other;
  for (int r = 0; r < 14; ++r)
    for (int c = 0; c < 16; ++c)
      if (Lit(m, left + c, top + r) != (kWren16[std::size_t(r)][std::size_t(c)] == '#')) return Look::Other;
  at = {left, top};
  return Look::Wren;
}

TEST(DemoRom, ScrollsA16x16SpriteDownRightAndLeftOnThe128x64Screen) {
  Rig rig;
  rig.host.SetTickEvery(100);
  rig.host.AtOpen(0, kRoms + "demo.ch8");
  std::vector<Seen> seen;
  int broken = 0;
  for (std::uint64_t at = 100; at < 30000; at += 100) {
    rig.host.AtCall(at, [&] {
      Seen s{};
      if (!rig.m.ExtendedScreen) return;
      switch (LookForWren16(rig.m, s)) {
        case Look::Blank: break;
        case Look::Other: ++broken; break;
        case Look::Wren:
          if (seen.empty() || seen.back().column != s.column || seen.back().row != s.row) seen.push_back(s);
          break;
      }
    });
  }
  rig.Run(30000);

  EXPECT_EQ(broken, 0);
  ASSERT_FALSE(seen.empty());
  // Drawn with its blank top row at (24, 8) and scrolled at once; 00C2 twelve times, then 00FB
  // and 00FC twelve times each, with a pause after each step.
  std::vector<Seen> path;
  for (int i = 1; i <= 12; ++i) path.push_back({24, 9 + 2 * i});
  for (int i = 1; i <= 12; ++i) path.push_back({24 + 4 * i, 33});
  for (int i = 11; i >= 0; --i) path.push_back({24 + 4 * i, 33});
  ASSERT_EQ(seen.size(), path.size());
  for (std::size_t i = 0; i < path.size(); ++i) {
    EXPECT_EQ(seen[i].column, path[i].column) << "step " << i;
    EXPECT_EQ(seen[i].row, path[i].row) << "step " << i;
  }
}

}  // namespace
}  // namespace pw::test
