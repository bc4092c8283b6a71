// The tone: a sine wave through SDL2's audio, played to its end before Play returns.
#pragma once
#include <cstdint>

namespace pw {

class Tone {
 public:
  Tone() = default;
  Tone(const Tone&) = delete;
  Tone& operator=(const Tone&) = delete;
  ~Tone();

  // Blocks for the tone's length and handles no events meanwhile. With no audio device it
  // waits the same time in silence, and says once on standard error that sound is off.
  void Play(int hertz, int milliseconds);

 private:
  bool Open();

  bool tried_ = false;
  std::uint32_t device_ = 0;
  int rate_ = 0;
};

}  // namespace pw
