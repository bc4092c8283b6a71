// The tone: a sine wave through SDL2's audio, played to its end before Play returns, or a sound
// pattern held from on to off while the program runs on.
#pragma once
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "host/pattern_player.h"

namespace pw {

class Tone {
 public:
  Tone() { SetPattern(kOrdinaryTonePattern, kOrdinaryTonePitch); }
  Tone(const Tone&) = delete;
  Tone& operator=(const Tone&) = delete;
  ~Tone();

  // Blocks for the tone's length and handles no events meanwhile. With no audio device it
  // waits the same time in silence, and says once on standard error that sound is off.
  // A tone ends early, silenced at once, when the interrupt descriptor becomes readable.
  void Play(int hertz, int milliseconds);
  // The frame-paced machines' tone: the sound pattern (the ordinary 500 Hz tone until one is
  // given) from on until off, played by SDL's audio thread, so that it never holds the machine.
  void Hold(bool on);
  // The pattern and pitch the held tone plays from its next buffer on, held or not; never waits
  // for the audio thread (host/pattern_player.h).
  void SetPattern(const SoundPattern& pattern, int pitch);
  // A descriptor that becomes readable when the program is asked to end (a signal), or -1.
  void SetInterrupt(int descriptor) { interrupt_ = descriptor; }
  // The loudness, 0 to 100 (--volume; 100 is the tone's full height), and View > Mute. Muted or
  // at 0 the blocking tone still takes its time, in silence.
  void SetVolume(int percent);
  void SetMuted(bool muted);
  int volume() const { return volume_; }
  bool muted() const { return muted_; }
  // Told once, with the reason, when there is no sound (no audio, or no device).
  void SetOnSoundOff(std::function<void(const std::string&)> onSoundOff) { onSoundOff_ = std::move(onSoundOff); }

 private:
  bool Open();
  // The audio subsystem, once; false (said once) when there is none.
  bool InitAudio();
  static void Fill(void* tone, std::uint8_t* stream, int length);
  // The pattern given last, as the audio thread takes it: written by the program's thread alone,
  // a sequence number odd while it writes, so that a reader never takes half of one and half of
  // another (it keeps what it had and looks again at the next buffer).
  struct SharedPattern {
    std::atomic<std::uint32_t> sequence{0};
    std::atomic<std::uint64_t> high{0}, low{0};  // bytes 0-7 and 8-15, the first the highest
    std::atomic<int> pitch{kOrdinaryTonePitch};
  };
  // Waits until the time; false when the interrupt came first.
  bool WaitUntil(std::chrono::steady_clock::time_point time) const;
  void SoundOff(const std::string& why);
  void UpdateGain() { gain_.store(muted_ ? 0.0f : float(volume_) / 100.0f, std::memory_order_relaxed); }

  std::uint32_t held_ = 0;  // the device of Hold, its own (a queue and a callback cannot share one)
  bool heldTried_ = false;
  SharedPattern shared_;
  std::unique_ptr<PatternPlayer> player_;  // touched by the audio thread only, once the device is open
  std::uint32_t taken_ = 0;  // the sequence number of what the player has (the audio thread's)

  bool audioTried_ = false;
  bool audio_ = false;
  bool tried_ = false;
  std::uint32_t device_ = 0;
  int rate_ = 0;
  int interrupt_ = -1;
  int volume_ = 100;
  bool muted_ = false;
  std::atomic<float> gain_{1.0f};  // read by the audio thread
  bool saidOff_ = false;
  std::function<void(const std::string&)> onSoundOff_;
};

}  // namespace pw
