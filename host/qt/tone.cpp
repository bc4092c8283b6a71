#include "host/qt/tone.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <SDL.h>

namespace pw {

Tone::~Tone() {
  if (held_ != 0) SDL_CloseAudioDevice(held_);
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  if (audio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

namespace {

// With no sound card, the audio libraries under SDL write screens of complaints to standard
// error; the program says it once, in its own words, instead.
class QuietStderr {
 public:
  QuietStderr() : saved_(::dup(2)) {
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) ::dup2(null, 2);
    if (null >= 0) ::close(null);
  }
  ~QuietStderr() {
    if (saved_ >= 0) {
      ::dup2(saved_, 2);
      ::close(saved_);
    }
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_;
};

}  // namespace

bool Tone::InitAudio() {
  if (audioTried_) return audio_;
  audioTried_ = true;
  {
    const QuietStderr quiet;
    // SDL would otherwise take SIGINT and SIGTERM for a quit event nobody reads; the window
    // handles those signals itself (quit_signals.h).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    audio_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  }
  if (!audio_) SoundOff(std::string("no audio: ") + SDL_GetError());
  return audio_;
}

namespace {

// A device of one channel of floats at 44.1 kHz (or the rate the device takes instead, in
// `have`): queued to when `callback` is null, else filled by it. 0 when there is none.
SDL_AudioDeviceID OpenMonoDevice(SDL_AudioCallback callback, void* userdata, SDL_AudioSpec& have) {
  const QuietStderr quiet;
  SDL_AudioSpec want{};
  want.freq = 44100;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 512;
  want.callback = callback;
  want.userdata = userdata;
  return SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
}

}  // namespace

bool Tone::Open() {
  if (tried_) return device_ != 0;
  tried_ = true;
  if (!InitAudio()) return false;
  SDL_AudioSpec have{};
  device_ = OpenMonoDevice(nullptr, nullptr, have);
  if (device_ == 0) {
    SoundOff(std::string("no audio device: ") + SDL_GetError());
    return false;
  }
  rate_ = have.freq;
  return true;
}

void Tone::SoundOff(const std::string& why) {
  if (saidOff_) return;
  saidOff_ = true;
  std::fprintf(stderr, "pixelwren: sound is off (%s)\n", why.c_str());
  if (onSoundOff_) onSoundOff_(why);
}

void Tone::SetVolume(int percent) {
  volume_ = std::clamp(percent, 0, 100);
  UpdateGain();
}

void Tone::SetMuted(bool muted) {
  muted_ = muted;
  UpdateGain();
}

void Tone::Play(int hertz, int milliseconds) {
  if (milliseconds <= 0) return;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  const float gain = gain_.load(std::memory_order_relaxed);
  if (Open() && hertz > 0 && gain > 0) {
    const std::size_t n = std::size_t(std::int64_t(rate_) * milliseconds / 1000);
    // A short ramp at both ends keeps the tone free of clicks.
    const double ramp = std::min<double>(double(rate_) * 0.002, double(n) / 2);
    std::vector<float> samples(n);
    for (std::size_t i = 0; i < n; ++i) {
      const double edge = std::min<double>(double(i), double(n - 1 - i));
      const double edgeGain = edge < ramp ? edge / ramp : 1.0;
      samples[i] = float(0.25 * gain * edgeGain * std::sin(2.0 * std::numbers::pi * hertz * double(i) / rate_));
    }
    SDL_ClearQueuedAudio(device_);
    SDL_QueueAudio(device_, samples.data(), std::uint32_t(n * sizeof(float)));
    SDL_PauseAudioDevice(device_, 0);
  }
  const bool whole = WaitUntil(end);
  // Let the device play out what its buffer still holds, then fall silent.
  if (device_ != 0) {
    const auto latest = end + std::chrono::milliseconds(50);
    while (whole && SDL_GetQueuedAudioSize(device_) > 0 && std::chrono::steady_clock::now() < latest) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!whole) SDL_ClearQueuedAudio(device_);
    SDL_PauseAudioDevice(device_, 1);
  }
}

bool Tone::WaitUntil(std::chrono::steady_clock::time_point time) const {
  for (;;) {
    const auto left = time - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) return true;
    if (interrupt_ < 0) {
      std::this_thread::sleep_until(time);
      return true;
    }
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    pollfd ready{interrupt_, POLLIN, 0};
    if (::poll(&ready, 1, int(std::min<long long>(ms, 1000))) > 0) return false;  // else the time, or EINTR
  }
}

void Tone::SetPattern(const SoundPattern& pattern, int pitch) {
  std::uint64_t high = 0, low = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    high = high << 8 | pattern[i];
    low = low << 8 | pattern[i + 8];
  }
  const std::uint32_t s = shared_.sequence.load(std::memory_order_relaxed);
  shared_.sequence.store(s + 1, std::memory_order_relaxed);
  std::atomic_thread_fence(std::memory_order_release);
  shared_.high.store(high, std::memory_order_relaxed);
  shared_.low.store(low, std::memory_order_relaxed);
  shared_.pitch.store(pitch, std::memory_order_relaxed);
  shared_.sequence.store(s + 2, std::memory_order_release);
}

void Tone::Fill(void* tone, std::uint8_t* stream, int length) {
  Tone& t = *static_cast<Tone*>(tone);
  const std::uint32_t before = t.shared_.sequence.load(std::memory_order_acquire);
  if (before != t.taken_ && before % 2 == 0) {
    const std::uint64_t high = t.shared_.high.load(std::memory_order_relaxed);
    const std::uint64_t low = t.shared_.low.load(std::memory_order_relaxed);
    const int pitch = t.shared_.pitch.load(std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_acquire);
    if (t.shared_.sequence.load(std::memory_order_relaxed) == before) {
      SoundPattern pattern{};
      for (std::size_t i = 0; i < 8; ++i) {
        pattern[i] = std::uint8_t(high >> (56 - 8 * i));
        pattern[i + 8] = std::uint8_t(low >> (56 - 8 * i));
      }
      t.player_->Set(pattern, pitch);
      t.taken_ = before;
    }
  }
  // A square wave sounds louder than the sine of the same height: this is about as loud as
  // the blocking tone.
  t.player_->Fill(reinterpret_cast<float*>(stream), std::size_t(length) / sizeof(float),
                  0.18f * t.gain_.load(std::memory_order_relaxed));
}

void Tone::Hold(bool on) {
  if (!heldTried_ && on) {
    heldTried_ = true;
    if (InitAudio()) {  // the audio is there: the held tone gets a device of its own
      SDL_AudioSpec have{};
      // The player is in place before the audio thread can call Fill; the device starts paused.
      player_ = std::make_unique<PatternPlayer>(44100);
      held_ = OpenMonoDevice(&Tone::Fill, this, have);
      if (held_ == 0) {
        SoundOff(std::string("no audio device: ") + SDL_GetError());
      } else if (have.freq != 44100) {
        SDL_LockAudioDevice(held_);  // once, at the start, before anything plays
        player_ = std::make_unique<PatternPlayer>(have.freq);
        SDL_UnlockAudioDevice(held_);
      }
    }
  }
  if (held_ != 0) SDL_PauseAudioDevice(held_, on ? 0 : 1);
}

}  // namespace pw
