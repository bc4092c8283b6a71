// The sound pattern's sample player: the rate each pitch gives, the ordinary tone of the
// default pattern, and a pattern that goes on without a jump across buffers and changes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "host/pattern_player.h"

namespace pw::test {
namespace {

// Half the pattern on, half off: one rise a loop.
constexpr SoundPattern kHalfOn = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0};

// The output samples at which the level rises through zero.
std::vector<std::size_t> Rises(const std::vector<float>& samples) {
  std::vector<std::size_t> rises;
  for (std::size_t i = 1; i < samples.size(); ++i) {
    if (samples[i - 1] <= 0 && samples[i] > 0) rises.push_back(i);
  }
  return rises;
}

// Rises a second, over the whole span from the first rise to the last.
double RisesPerSecond(const std::vector<float>& samples, int rate) {
  const std::vector<std::size_t> rises = Rises(samples);
  if (rises.size() < 2) return 0;
  return double(rises.size() - 1) * rate / double(rises.back() - rises.front());
}

std::vector<float> Play(PatternPlayer& player, std::size_t n) {
  std::vector<float> out(n);
  player.Fill(out.data(), n, 0.5f);
  return out;
}

TEST(PatternPlayer, EachPitchPlaysThePatternAtItsRateWithinOnePercent) {
  struct Case { int pitch; double samplesASecond; };
  // Twice as fast every 48 steps of pitch, 4000 at 64.
  const Case cases[] = {{0, 1587.401}, {16, 2000}, {40, 2828.427}, {64, 4000}, {100, 6727.171},
                        {112, 8000}, {160, 16000}, {208, 32000}, {255, 63496.0}};
  for (const int output : {44100, 48000, 22050}) {
    for (const Case& c : cases) {
      SCOPED_TRACE("pitch " + std::to_string(c.pitch) + " at " + std::to_string(output) + " Hz");
      PatternPlayer player(output);
      player.Set(kHalfOn, c.pitch);
      // About 200 loops of the pattern.
      const auto n = std::size_t(200.0 * 128.0 / c.samplesASecond * output);
      const double measured = RisesPerSecond(Play(player, n), output) * kPatternBits;
      EXPECT_NEAR(measured, c.samplesASecond, c.samplesASecond * 0.01);
    }
  }
}

TEST(PatternPlayer, TheDefaultPatternAndPitchAreTheOrdinary500HzTone) {
  PatternPlayer player(44100);  // never given a pattern
  const std::vector<float> samples = Play(player, 44100);
  EXPECT_NEAR(RisesPerSecond(samples, 44100), 500.0, 5.0);
  // A square wave: most samples are at full level, on or off, in equal shares.
  std::size_t high = 0, low = 0;
  for (const float s : samples) {
    if (s == 0.5f) ++high;
    if (s == -0.5f) ++low;
  }
  EXPECT_GT(high + low, samples.size() * 8 / 10);
  EXPECT_NEAR(double(high) / double(low), 1.0, 0.05);

  PatternPlayer given(44100);
  given.Set(kOrdinaryTonePattern, kOrdinaryTonePitch);
  EXPECT_EQ(Play(given, 44100), samples);
}

TEST(PatternPlayer, BuffersOfAnySizeJoinIntoTheSameSound) {
  // A pattern with no period shorter than itself, at a pitch whose step is not a round number.
  const SoundPattern uneven = {0x80, 0x00, 0xC3, 0x5A, 0x01, 0xFE, 0x00, 0x00, 0x77, 0x10, 0x00, 0xFF, 0x3C, 0x00, 0x02, 0x40};
  for (const int pitch : {7, 64, 201}) {
    SCOPED_TRACE("pitch " + std::to_string(pitch));
    PatternPlayer whole(44100);
    whole.Set(uneven, pitch);
    const std::vector<float> expected = Play(whole, 20000);

    PatternPlayer pieces(44100);
    pieces.Set(uneven, pitch);
    std::vector<float> joined;
    const std::size_t sizes[] = {1, 511, 512, 7, 0, 3000, 1024, 13};
    for (std::size_t i = 0; joined.size() < expected.size(); ++i) {
      const std::size_t n = std::min(sizes[i % std::size(sizes)], expected.size() - joined.size());
      const std::vector<float> part = Play(pieces, n);
      joined.insert(joined.end(), part.begin(), part.end());
      // Given again between buffers, as a machine may on every frame: no restart.
      if (i % 3 == 0) pieces.Set(uneven, pitch);
    }
    EXPECT_EQ(joined, expected);
  }
}

TEST(PatternPlayer, ANewPatternOrPitchGoesOnFromWhereThePatternStood) {
  PatternPlayer player(44100);
  player.Set(kHalfOn, 64);
  Play(player, 1000);
  const double at = player.position();
  // 1000 output samples at 4000/44100 pattern samples each, less the whole loops.
  EXPECT_NEAR(at, std::fmod(1000.0 * 4000.0 / 44100.0, 128.0), 1e-6);

  player.Set(kOrdinaryTonePattern, 112);  // twice the rate
  EXPECT_EQ(player.position(), at);
  Play(player, 441);
  EXPECT_NEAR(player.position(), std::fmod(at + 441.0 * 8000.0 / 44100.0, 128.0), 1e-6);

  // The level follows the new pattern from the next sample: all on, or all off.
  const SoundPattern allOn = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  player.Set(allOn, 30);
  for (const float s : Play(player, 300)) ASSERT_EQ(s, 0.5f);
  player.Set(SoundPattern{}, 250);
  for (const float s : Play(player, 300)) ASSERT_EQ(s, -0.5f);
}

TEST(PatternPlayer, ASampleSpanningOnAndOffIsTheirMean) {
  // At 4000 pattern samples a second into 2000 output samples a second, each output sample
  // covers exactly two pattern samples.
  const SoundPattern alternate = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC};
  PatternPlayer player(2000);
  player.Set(alternate, 64);
  const std::vector<float> out = Play(player, 64);
  for (std::size_t i = 0; i < 32; ++i) EXPECT_EQ(out[i], 0.0f) << i;  // on, off: the mean
  for (std::size_t i = 32; i < 64; ++i) EXPECT_EQ(out[i], i % 2 == 0 ? 0.5f : -0.5f) << i;  // on on, off off
}

TEST(PatternPlayer, PitchesOutsideARegisterAreClampedAndABadRateIsTheUsualOne) {
  EXPECT_EQ(PatternSampleRate(-5), PatternSampleRate(0));
  EXPECT_EQ(PatternSampleRate(300), PatternSampleRate(255));
  EXPECT_EQ(PatternPlayer(0).outputRate(), 44100);
  EXPECT_EQ(PatternPlayer(-1).outputRate(), 44100);
}

}  // namespace
}  // namespace pw::test
