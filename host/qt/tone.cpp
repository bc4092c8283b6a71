#include "host/qt/tone.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

#include <SDL.h>

namespace pw {

Tone::~Tone() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  if (tried_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool Tone::Open() {
  if (tried_) return device_ != 0;
  tried_ = true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "pixelwren: sound is off (no audio: %s)\n", SDL_GetError());
    return false;
  }
  SDL_AudioSpec want{};
  SDL_AudioSpec have{};
  want.freq = 44100;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 512;
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device_ == 0) {
    std::fprintf(stderr, "pixelwren: sound is off (no audio device: %s)\n", SDL_GetError());
    return false;
  }
  rate_ = have.freq;
  return true;
}

void Tone::Play(int hertz, int milliseconds) {
  if (milliseconds <= 0) return;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  if (Open() && hertz > 0) {
    const std::size_t n = std::size_t(std::int64_t(rate_) * milliseconds / 1000);
    // A short ramp at both ends keeps the tone free of clicks.
    const double ramp = std::min<double>(double(rate_) * 0.002, double(n) / 2);
    std::vector<float> samples(n);
    for (std::size_t i = 0; i < n; ++i) {
      const double edge = std::min<double>(double(i), double(n - 1 - i));
      const double gain = edge < ramp ? edge / ramp : 1.0;
      samples[i] = float(0.25 * gain * std::sin(2.0 * M_PI * hertz * double(i) / rate_));
    }
    SDL_ClearQueuedAudio(device_);
    SDL_QueueAudio(device_, samples.data(), std::uint32_t(n * sizeof(float)));
    SDL_PauseAudioDevice(device_, 0);
  }
  std::this_thread::sleep_until(end);
  // Let the device play out what its buffer still holds, then fall silent.
  if (device_ != 0) {
    while (SDL_GetQueuedAudioSize(device_) > 0 && std::chrono::steady_clock::now() < end + std::chrono::milliseconds(50)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    SDL_PauseAudioDevice(device_, 1);
  }
}

}  // namespace pw
