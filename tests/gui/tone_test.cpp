// The held tone through SDL's disk driver, which writes what the audio thread plays to a file:
// the sound pattern at its pitch's rate, a new one taken while the tone sounds, silence off.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <QLabel>

#include "common/machine_rules.h"
#include "frontend/machine_choice.h"
#include "host/qt/tone.h"
#include "tests/gui/window_rig.h"
#include "tests/support/files.h"
#include "tests/support/program.h"

namespace pw::test {
namespace {

constexpr int kRate = 44100;  // the rate the tone asks for, which the disk driver takes
constexpr SoundPattern kHalfOn = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0};

// SDL's audio goes to a file while this lives: the disk driver, a buffer a millisecond instead
// of the buffer's own time, so that a second of sound takes a tenth of one.
class DiskAudio {
 public:
  explicit DiskAudio(const std::string& name) : path_(TestFolder() / name) {
    std::filesystem::remove(path_);
    Set("SDL_AUDIODRIVER", "disk");
    Set("SDL_DISKAUDIOFILE", path_.string());
    Set("SDL_DISKAUDIODELAY", "1");
  }
  ~DiskAudio() {
    for (const auto& [name, value] : saved_) {
      if (value) ::setenv(name.c_str(), value->c_str(), 1);
      else ::unsetenv(name.c_str());
    }
  }
  DiskAudio(const DiskAudio&) = delete;
  DiskAudio& operator=(const DiskAudio&) = delete;

  // The file holds this many seconds of sound.
  bool Holds(double seconds) const {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path_, error);
    return !error && size >= std::uintmax_t(seconds * kRate) * sizeof(float);
  }
  // Waits until the file holds this many seconds of sound (false: not within the time allowed).
  bool WaitFor(double seconds) const {
    const auto latest = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!Holds(seconds)) {
      if (std::chrono::steady_clock::now() > latest) return false;
      std::this_thread::yield();
    }
    return true;
  }
  std::vector<float> Samples() const {
    const std::vector<std::uint8_t> bytes = ReadBytes(path_);
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
  }

 private:
  void Set(const char* name, const std::string& value) {
    const char* old = std::getenv(name);
    saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    ::setenv(name, value.c_str(), 1);
  }
  std::filesystem::path path_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Where the level rises through zero, from sound (not silence) to sound.
std::vector<std::size_t> Rises(const std::vector<float>& s, std::size_t from, std::size_t to) {
  std::vector<std::size_t> rises;
  for (std::size_t i = from + 1; i < to; ++i) {
    if (s[i - 1] < 0 && s[i] > 0) rises.push_back(i);
    else if (s[i - 1] < 0 && s[i] == 0 && i + 1 < to && s[i + 1] > 0) rises.push_back(i);
  }
  return rises;
}

double RisesPerSecond(const std::vector<std::size_t>& rises) {
  if (rises.size() < 2) return 0;
  return double(rises.size() - 1) * kRate / double(rises.back() - rises.front());
}

// The stretch from the first sound to the last.
std::pair<std::size_t, std::size_t> Sounding(const std::vector<float>& s) {
  std::size_t first = 0, last = s.size();
  while (first < s.size() && s[first] == 0) ++first;
  while (last > first && s[last - 1] == 0) --last;
  return {first, last};
}

TEST(HeldTone, ThroughTheDiskDriverThePatternPlaysAtItsPitchsRateWithinOnePercent) {
  struct Case {
    const char* what;
    std::optional<SoundPattern> pattern;  // none: never given, the ordinary tone
    int pitch;
    double risesASecond;  // rises a loop of the pattern times 4000 * 2^((pitch - 64) / 48) / 128
  };
  const Case cases[] = {
      {"the ordinary tone", std::nullopt, 0, 500.0},
      {"given the ordinary tone", kOrdinaryTonePattern, 64, 500.0},
      {"half on at 16", kHalfOn, 16, 2000.0 / 128},
      {"half on at 64", kHalfOn, 64, 4000.0 / 128},
      {"half on at 160", kHalfOn, 160, 16000.0 / 128},
      {"half on at 255", kHalfOn, 255, 63496.0 / 128},
      {"ordinary tone at 112", kOrdinaryTonePattern, 112, 1000.0},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const DiskAudio disk("tone" + std::to_string(n++) + ".raw");
    {
      Tone tone;
      if (c.pattern) tone.SetPattern(*c.pattern, c.pitch);
      tone.Hold(true);
      ASSERT_TRUE(disk.WaitFor(1.0)) << "the disk driver wrote no second of sound";
      tone.Hold(false);
    }
    const std::vector<float> samples = disk.Samples();
    const auto [first, last] = Sounding(samples);
    ASSERT_GT(last - first, std::size_t(kRate * 9 / 10));
    for (std::size_t i = first; i < last; ++i) ASSERT_LE(std::abs(samples[i]), 0.2f) << i;
    // The first rise may be the start of the sound rather than one of the pattern's.
    std::vector<std::size_t> rises = Rises(samples, first, last);
    ASSERT_GT(rises.size(), 3u);
    rises.erase(rises.begin());
    EXPECT_NEAR(RisesPerSecond(rises), c.risesASecond, c.risesASecond * 0.01);
  }
}

TEST(HeldTone, APatternGivenWhileTheToneSoundsPlaysFromTheNextBufferAndOffIsSilence) {
  const DiskAudio disk("change.raw");
  std::size_t changedBy = 0;
  {
    Tone tone;
    tone.Hold(true);
    ASSERT_TRUE(disk.WaitFor(0.5));
    tone.SetPattern(kHalfOn, 160);
    changedBy = disk.Samples().size();
    ASSERT_TRUE(disk.WaitFor(1.5));
    tone.Hold(false);
    const std::size_t offAt = disk.Samples().size();
    ASSERT_TRUE(disk.WaitFor(2.0));
    // Off: what is written from a buffer after the switch on is silence.
    const std::vector<float> samples = disk.Samples();
    for (std::size_t i = offAt + 4096; i < samples.size(); ++i) ASSERT_EQ(samples[i], 0.0f) << i;
  }
  const std::vector<float> samples = disk.Samples();
  const auto [first, last] = Sounding(samples);
  const std::vector<std::size_t> rises = Rises(samples, first, last);
  // Before the change 500 rises a second, after it 125, the pattern never stopping between.
  std::vector<std::size_t> before, after;
  for (const std::size_t r : rises) {
    if (r > first + 1 && r < changedBy) before.push_back(r);
    if (r > changedBy + 4096) after.push_back(r);
  }
  EXPECT_NEAR(RisesPerSecond(before), 500.0, 5.0);
  EXPECT_NEAR(RisesPerSecond(after), 125.0, 1.25);
}

// The whole way in the window: an XO-CHIP program loads a pattern (F002) and a pitch (FX3A) and
// sets the sound timer; the window's tone plays that pattern at that pitch while the machine runs.
TEST(HeldTone, AnXoChipProgramsPatternPlaysInTheWindowAtItsPitch) {
  const DiskAudio disk("window.raw");
  const std::string rom = TempFile("sound.ch8", Asm({
      "LD I, sound",
      "DW 0xF002",     // the pattern at I
      "LD V1, 160",
      "DW 0xF13A",     // pitch 160: 16,000 samples a second
      "LD V0, 255",
      "LD ST, V0",
      "end: JP end",
      "sound: DB 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0",
  }));
  {
    WindowRig r;
    ChooseMachine(r.m, kXoChipMachine);
    r.Run({
        Do([&] { r.host.DeliverQueued({UserEvent::Kind::File, 0, rom}); }),
        [&] { return disk.Holds(1.0) || r.m.faulted; },
    });
    EXPECT_FALSE(r.m.faulted) << r.m.faultMessage;
    EXPECT_GT(r.m.SoundTimer, 0);  // the tone was still on when the second of sound was there
  }
  const std::vector<float> samples = disk.Samples();
  const auto [first, last] = Sounding(samples);
  ASSERT_GT(last - first, std::size_t(kRate / 2));
  std::vector<std::size_t> rises = Rises(samples, first, last);
  ASSERT_GT(rises.size(), 3u);
  rises.erase(rises.begin());
  EXPECT_NEAR(RisesPerSecond(rises), 125.0, 1.25);  // one rise a loop: 16,000 / 128
}

// --volume and View > Mute: the held tone and the blocking one at the volume's share of their
// height, silent when muted or at 0.
TEST(ToneVolume, TheVolumeScalesBothTonesAndMuteSilencesThem) {
  const struct {
    int volume;
    bool muted;
  } cases[] = {{100, false}, {50, false}, {25, false}, {0, false}, {100, true}};
  int n = 0;
  const auto peak = [](const std::vector<float>& samples) {
    float most = 0;
    for (const float s : samples) most = std::max(most, std::abs(s));
    return most;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.volume) + (c.muted ? " muted" : ""));
    const float share = c.muted ? 0.0f : float(c.volume) / 100.0f;
    {
      const DiskAudio disk("volume-held" + std::to_string(n) + ".raw");
      Tone tone;
      tone.SetVolume(c.volume);
      tone.SetMuted(c.muted);
      tone.Hold(true);
      ASSERT_TRUE(disk.WaitFor(0.3));
      tone.Hold(false);
      EXPECT_NEAR(peak(disk.Samples()), 0.18f * share, 0.002f);
    }
    {
      const DiskAudio disk("volume-beep" + std::to_string(n) + ".raw");
      Tone tone;
      tone.SetVolume(c.volume);
      tone.SetMuted(c.muted);
      const auto start = std::chrono::steady_clock::now();
      tone.Play(500, 60);
      EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(60)) << "silent, it takes its time";
      EXPECT_NEAR(peak(disk.Samples()), 0.25f * share, 0.002f);
    }
    ++n;
  }
}

// With no sound to be had, the window says so once in its status label, waiting while the label
// says something of the program's.
TEST(ToneVolume, WithNoSoundTheWindowSaysSoOnceInItsStatusLabel) {
  const char* old = std::getenv("SDL_AUDIODRIVER");
  const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
  ::setenv("SDL_AUDIODRIVER", "pixelwren-no-such-driver", 1);
  {
    WindowRig r;
    r.host.ShowNotice("--scale 4 too big: 2");  // a notice before it
    EXPECT_EQ(r.w.label1()->text(), "--scale 4 too big: 2");
    r.host.SetLabel1("Waiting for key...");
    r.host.Beep(500, 5);
    EXPECT_EQ(r.w.label1()->text(), "Waiting for key...");
    r.host.SetLabel1("");
    EXPECT_EQ(r.w.label1()->text(), "Sound off: no audio");
    EXPECT_EQ(r.w.label1()->toolTip(), "--scale 4 too big: 2\nSound off: no audio") << "the tool tip keeps both";
    r.host.SetLabel1("Waiting for key...");
    r.host.SetLabel1("");
    r.host.Beep(500, 5);
    r.host.SetTone(true);
    EXPECT_EQ(r.w.label1()->text(), "") << "said once";
  }
  if (saved) {
    ::setenv("SDL_AUDIODRIVER", saved->c_str(), 1);
  } else {
    ::unsetenv("SDL_AUDIODRIVER");
  }
}

}  // namespace
}  // namespace pw::test
