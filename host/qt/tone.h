// The tone: a sine wave through SDL2's audio, played to its end before Play returns, or held
// from on to off while the program runs on.
#pragma once
#include <chrono>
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
  // A tone ends early, silenced at once, when the interrupt descriptor becomes readable.
  void Play(int hertz, int milliseconds);
  // The frame-paced machines' tone: a 500 Hz sine from on until off, played by
  // SDL's audio thread, so that it never holds the machine.
  void Hold(bool on);
  // A descriptor that becomes readable when the program is asked to end (a signal), or -1.
  void SetInterrupt(int descriptor) { interrupt_ = descriptor; }

 private:
  bool Open();
  static void Fill(void* tone, std::uint8_t* stream, int length);
  // Waits until the time; false when the interrupt came first.
  bool WaitUntil(std::chrono::steady_clock::time_point time) const;

  std::uint32_t held_ = 0;  // the device of Hold, its own (a queue and a callback cannot share one)
  int heldRate_ = 0;
  double phase_ = 0;        // touched by the audio thread only
  bool heldTried_ = false;

  bool tried_ = false;
  std::uint32_t device_ = 0;
  int rate_ = 0;
  int interrupt_ = -1;
};

}  // namespace pw
