// roms/xosound, the XO-CHIP sound check, through the real program: each of its four sounds in
// turn reaches the host as its pattern and pitch while the tone is held, and its number is drawn
// in the planes of its colour.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/machine_rules.h"
#include "frontend/machine_choice.h"
#include "host/pattern_player.h"
#include "tests/support/files.h"
#include "tests/support/rig.h"

namespace pw::test {
namespace {

TEST(XoSoundRom, PlaysItsFourSoundsInTurnEachInItsColour) {
  const std::vector<std::uint8_t> rom = ReadBytes(std::string(PIXELWREN_SOURCE_DIR) + "/roms/xosound.ch8");
  ASSERT_FALSE(rom.empty());
  constexpr SoundPattern kHalf = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0};
  constexpr SoundPattern kPulse = {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80,
                                   0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80};
  const struct Sound {
    SoundPattern pattern;
    int pitch;
    int planes;  // the colour of its number: the value of the pixels it lights
  } sounds[] = {{kOrdinaryTonePattern, 64, 1}, {kOrdinaryTonePattern, 112, 2}, {kHalf, 160, 3}, {kPulse, 40, 1}};
  struct Seen {
    SoundPattern pattern{};
    int pitch = -1;
    bool toneOn = false;
    std::vector<int> lit;  // the values of the lit pixels
  };
  std::vector<Seen> seen;
  Rig r;
  r.host.SetTickEvery(HeadlessHost::kNever);  // a frame is its 100 instructions and one tick
  r.BeforeStart([&] {
    ChooseMachine(r.m, kXoChipMachine);
    r.m.romBytes = rom;
  });
  r.Start();
  // The middle of each second (60 frames) for two rounds of the four sounds.
  for (std::uint64_t second = 0; second < 8; ++second) {
    r.AfterInstructions((60 * second + 30) * 100, [&] {
      Seen s;
      s.pattern = r.host.soundPattern();
      s.pitch = r.host.soundPitch();
      s.toneOn = !r.host.toneSwitches().empty() && r.host.toneSwitches().back().on;
      for (const std::uint8_t p : PlanesBytes(r.m.classic.screen)) {
        if (p != 0) s.lit.push_back(p);
      }
      seen.push_back(s);
    });
  }
  r.Run(8 * 60 * 100);
  EXPECT_FALSE(r.m.faulted) << r.m.faultMessage;
  ASSERT_EQ(seen.size(), 8u);
  for (std::size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE("second " + std::to_string(i));
    const Sound& want = sounds[i % 4];
    EXPECT_EQ(seen[i].pattern, want.pattern);
    EXPECT_EQ(seen[i].pitch, want.pitch);
    EXPECT_TRUE(seen[i].toneOn);
    EXPECT_FALSE(seen[i].lit.empty());
    EXPECT_EQ(std::vector<int>(seen[i].lit.size(), want.planes), seen[i].lit);
  }
}

}  // namespace
}  // namespace pw::test
