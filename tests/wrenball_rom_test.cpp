// Wrenball played through the real program, loaded as File > Open ROM loads it: what the screen
// shows of the paddle, the score and the balls left while scripted keys play it.
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/machine_state.h"
#include "tests/support/rig.h"

namespace pw::test {
namespace {

const std::string kRom = std::string(PIXELWREN_SOURCE_DIR) + "/roms/wrenball.ch8";

// Virtual-key codes of the numeric keypad.
constexpr int kKeypad4 = 100;
constexpr int kKeypad5 = 101;
constexpr int kKeypad6 = 102;

// The digit whose glyph (from the font in memory) is drawn with its top left at machine pixel
// (c, r), or -1 when the 4x5 cell shows none.
int DigitAt(Machine& m, int c, int r) {
  for (int d = 0; d < 16; ++d) {
    bool same = true;
    for (int y = 0; y < 5 && same; ++y) {
      const int row = m.Memory[std::size_t(kFontAddress + 5 * d + y)];
      for (int x = 0; x < 4 && same; ++x) same = Lit(m, c + x, r + y) == (((row << x) & 0x80) != 0);
    }
    if (same) return d;
  }
  return -1;
}

// The score's three digits at the top left, or -1 when any of them is unreadable.
int Score(Machine& m) {
  const int h = DigitAt(m, 1, 0), t = DigitAt(m, 6, 0), o = DigitAt(m, 11, 0);
  return h < 0 || t < 0 || o < 0 ? -1 : 100 * h + 10 * t + o;
}

int BallsLeft(Machine& m) { return DigitAt(m, 59, 0); }

// The paddle's x, from the runs of lit pixels in the bottom row: the 8-pixel bar, with or without
// the 2-pixel ball apart from it. -1: the row is empty; -2: the ball touches the bar (one run of
// 10); -3: anything else.
int Paddle(Machine& m) {
  std::vector<std::pair<int, int>> runs;  // first column, length
  for (int c = 0; c < 64; ++c) {
    if (!Lit(m, c, 31)) continue;
    if (c > 0 && Lit(m, c - 1, 31)) {
      ++runs.back().second;
    } else {
      runs.push_back({c, 1});
    }
  }
  if (runs.empty()) return -1;
  if (runs.size() == 1 && runs[0].second == 10) return -2;
  int bar = -3, balls = 0;
  for (auto [first, length] : runs) {
    if (length == 8 && bar == -3) {
      bar = first;
    } else if (length == 2) {
      ++balls;
    } else {
      return -3;
    }
  }
  return balls <= 1 && runs.size() == std::size_t(1 + balls) ? bar : -3;
}

// Samples `look` every 50 steps of the clock up to `until`, where File > Exit ends the program,
// keeping each value that differs from the last one kept; a sample without a value (the screen
// half redrawn) is passed over. The scripted events are given in clock order among the samples.
template <typename T, typename Look>
std::vector<T> Changes(Rig& rig, std::uint64_t until, std::vector<std::pair<std::uint64_t, UserEvent>> events,
                       Look look) {
  std::vector<T> seen;
  std::size_t next = 0;
  for (std::uint64_t at = 50; at <= until; at += 50) {
    for (; next < events.size() && events[next].first <= at; ++next) {
      rig.host.At(events[next].first, events[next].second);
    }
    rig.host.AtCall(at, [&, look] {
      const std::optional<T> now = look();
      if (now && (seen.empty() || !(seen.back() == *now))) seen.push_back(*now);
    });
  }
  rig.host.At(until, Kind::Exit);
  rig.Run(HeadlessHost::kNever);
  EXPECT_TRUE(rig.host.ended());
  return seen;
}

UserEvent Key(Kind kind, int code = 0) { return UserEvent{kind, code, {}}; }

TEST(Wrenball, KeypadFourAndSixMoveThePaddleTwoPixelsAFrameToEachEdgeAndNoFurther) {
  Rig rig;
  rig.host.SetTickEvery(100);
  rig.host.AtOpen(0, kRom);
  std::vector<int> path = Changes<int>(rig, 30000,
                                       {{100, Key(Kind::KeyDown, kKeypad4)},
                                        {12000, Key(Kind::KeyUp)},
                                        {12000, Key(Kind::KeyDown, kKeypad6)}},
                                       [&]() -> std::optional<int> {
                                         // none while the screen is first drawn, nor while the
                                         // ball touches it
                                         const int x = Paddle(rig.m);
                                         return x == -1 || x == -2 ? std::nullopt : std::optional<int>(x);
                                       });

  EXPECT_TRUE(rig.host.messages().empty());
  std::vector<int> expected;
  for (int x = 28; x >= 0; x -= 2) expected.push_back(x);
  for (int x = 2; x <= 56; x += 2) expected.push_back(x);
  EXPECT_EQ(path, expected);
}

struct Shown {
  int score, ballsLeft;
  bool paddle;
  std::string label;
  bool operator==(const Shown&) const = default;
};

void PrintTo(const Shown& s, std::ostream* out) {
  *out << "{score " << s.score << ", balls left " << s.ballsLeft << (s.paddle ? ", paddle" : ", no paddle")
       << ", label \"" << s.label << "\"}";
}

// Every ball is served at x 47 falling right (the random draws are fixed), so with keypad 6
// held the paddle waits at the right edge, the ball comes off the wall onto it, and the rebound
// goes out of reach: one point and one lost ball each, three times; then any key starts again.
TEST(Wrenball, EachHitScoresWithAClickEachMissCostsABallWithALongerToneAndAKeyStartsANewGame) {
  Rig rig;
  rig.host.SetTickEvery(100);
  rig.host.SetRandomSequence({31.5 / 256, 1.5 / 256});  // x 16 + 31, and 1: to the right
  rig.host.AtOpen(0, kRom);
  const std::vector<Shown> seen = Changes<Shown>(rig, 130000,
                                                 {{100, Key(Kind::KeyDown, kKeypad6)},
                                                  {120000, Key(Kind::KeyUp)},
                                                  {120050, Key(Kind::KeyDown, kKeypad5)}},
                                                 [&]() -> std::optional<Shown> {
                                                   const Shown now{Score(rig.m), BallsLeft(rig.m),
                                                                   Paddle(rig.m) != -1, rig.host.Label1()};
                                                   if (now.score < 0 || now.ballsLeft < 0) return std::nullopt;
                                                   return now;
                                                 });

  EXPECT_TRUE(rig.host.messages().empty());
  const std::vector<Shown> expected = {
      {0, 3, true, ""}, {1, 3, true, ""}, {1, 2, true, ""}, {2, 2, true, ""}, {2, 1, true, ""},
      {3, 1, true, ""},
      {3, 0, false, ""}, {3, 0, false, "Waiting for key..."},  // the paddle goes, then a key is awaited
      {0, 3, true, ""},
  };
  EXPECT_EQ(seen, expected);
  // A 10 ms click for each hit, a 75 ms tone for each lost ball, in turn.
  ASSERT_EQ(rig.host.tones().size(), 6u);
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(rig.host.tones()[i].hertz, 500);
    EXPECT_EQ(rig.host.tones()[i].milliseconds, i % 2 == 0 ? 10 : 75) << "tone " << i;
  }
}

}  // namespace
}  // namespace pw::test
