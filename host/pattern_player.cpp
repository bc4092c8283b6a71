#include "host/pattern_player.h"

#include <algorithm>
#include <cmath>

namespace pw {

double PatternSampleRate(int pitch) {
  const int p = std::clamp(pitch, 0, 255);
  return 4000.0 * std::exp2(double(p - 64) / 48.0);
}

PatternPlayer::PatternPlayer(int outputRate)
    : outputRate_(outputRate > 0 ? outputRate : 44100),
      step_(PatternSampleRate(kOrdinaryTonePitch) / double(outputRate_)) {}

void PatternPlayer::Set(const SoundPattern& pattern, int pitch) {
  pattern_ = pattern;
  step_ = PatternSampleRate(pitch) / double(outputRate_);
}

void PatternPlayer::Fill(float* out, std::size_t n, float amplitude) {
  double p = position_;
  for (std::size_t i = 0; i < n; ++i) {
    // The time of one output sample, [p, p + step), walked a pattern sample at a time: the
    // share of it that is on gives the level, so high pitches do not alias into noise.
    double left = step_;
    double on = 0;
    while (left > 0) {
      const int index = int(p);
      const double chunk = std::min(left, double(index + 1) - p);
      if (Bit(index)) on += chunk;
      left -= chunk;
      p += chunk;
      if (p >= double(kPatternBits)) p -= double(kPatternBits);
    }
    out[i] = float(amplitude * (2.0 * on / step_ - 1.0));
  }
  position_ = p;
}

}  // namespace pw
