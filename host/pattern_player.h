// The sample player of the machines that play a sound pattern: 128 one-bit samples, looped
// while the tone is held, at 4000 * 2^((pitch - 64) / 48) samples a second. Plain C++: it only
// fills buffers, so a host's audio thread can run it and tests can read what it plays.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace pw {

// A pattern is 16 bytes, 128 samples, the first sample in the high bit of byte 0.
using SoundPattern = std::array<std::uint8_t, 16>;
constexpr int kPatternBits = 128;

// The pattern and pitch a machine starts with: four samples on, four off, at 4000 samples a
// second, which is the ordinary tone, a 500 Hz square wave.
constexpr SoundPattern kOrdinaryTonePattern = {0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0,
                                               0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0};
constexpr int kOrdinaryTonePitch = 64;

// Samples of the pattern a second at this pitch (0..255; others are clamped into it).
double PatternSampleRate(int pitch);

class PatternPlayer {
 public:
  // Plays at outputRate samples a second (a rate of 0 or less is taken as 44100).
  explicit PatternPlayer(int outputRate);

  // Takes effect from the next sample filled; where the pattern stands is kept, so a new
  // pattern or pitch (or the same one again) goes on without a jump.
  void Set(const SoundPattern& pattern, int pitch);

  // Fills n samples, each the pattern's level over that sample's time (an on sample is
  // +amplitude, an off one -amplitude; a sample spanning both is their mean), carrying on
  // from where the last call stopped.
  void Fill(float* out, std::size_t n, float amplitude);

  int outputRate() const { return outputRate_; }
  // Where the next sample starts, in pattern samples from the pattern's start (0 <= p < 128).
  double position() const { return position_; }

 private:
  bool Bit(int index) const { return (pattern_[std::size_t(index) >> 3] >> (7 - (index & 7))) & 1; }

  int outputRate_;
  SoundPattern pattern_ = kOrdinaryTonePattern;
  double step_;  // pattern samples an output sample
  double position_ = 0;
};

}  // namespace pw
