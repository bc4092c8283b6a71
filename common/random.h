// The one random generator of both hosts: splitmix64, whose whole state is one number, so that a
// recording of the window holds its numbers as the state it started from.
#pragma once
#include <cstdint>

namespace pw {

struct SplitMix64 {
  std::uint64_t state = 0x9E3779B97F4A7C15ull;
  std::uint64_t Next() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // 53 bits: 0 <= r < 1.
  double Unit() { return double(Next() >> 11) * (1.0 / 9007199254740992.0); }
};

}  // namespace pw
