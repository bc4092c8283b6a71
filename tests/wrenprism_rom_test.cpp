// Wren prism (roms/wrenprism.ch8), our own XO-CHIP program: under --machine xochip its screen is
// the expected picture in all four colours, and it chirps with a sound pattern of its own, an
// octave higher at the right end of its slide than at the left.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "frontend/machine_choice.h"
#include "tests/support/files.h"
#include "tests/support/png_file.h"
#include "tests/support/process.h"
#include "tests/support/rig.h"

namespace pw::test {
namespace {

const std::string kRom = std::string(PIXELWREN_SOURCE_DIR) + "/roms/wrenprism.ch8";

TEST(WrenPrism, ItsScreenshotIsTheExpectedPictureInFourColours) {
  const auto dir = TestFolder("", true);
  const std::string shot = (dir / "prism.png").string();
  const ProcessResult r =
      RunPixelwren({"--headless", kRom, "--machine", "xochip", "--max-instructions", "3000", "--screenshot", shot}, dir);
  ASSERT_EQ(r.status, 0) << r.err;
  const PngPicture got = ReadPng(shot);
  const PngPicture want = ReadPng(std::string(PIXELWREN_SOURCE_DIR) + "/tests/data/wrenprism.png");
  ASSERT_TRUE(got.ok()) << got.error;
  ASSERT_TRUE(want.ok()) << want.error;
  ASSERT_EQ(got.width, want.width);
  ASSERT_EQ(got.height, want.height);
  EXPECT_TRUE(got.rgb == want.rgb) << "the screen differs from tests/data/wrenprism.png";
  const std::set<std::uint32_t> colours(got.rgb.begin(), got.rgb.end());
  EXPECT_EQ(colours, (std::set<std::uint32_t>{0x000000, 0x00C8FF, 0xFFAA00, 0xFFFFFF}));
  // Where the discs overlap, both planes: white (the picture's pixel of machine pixel (28, 12)).
  EXPECT_EQ(got.at(1 + 4 * 28, 4 * 12), 0xFFFFFFu);
}

TEST(WrenPrism, ItChirpsAtEachEndOfItsSlide) {
  Rig r;
  r.host.SetTickEvery(HeadlessHost::kNever);  // the frames are the timer
  r.BeforeStart([&r] {
    ChooseMachine(r.m, kXoChipMachine);
    r.m.romBytes = ReadBytes(kRom);
  });
  r.Start();
  int rightPitch = -1, leftPitch = -1;
  for (std::uint64_t at = 1000; at <= 30000; at += 100) {
    r.AfterInstructions(at, [&] {
      if (r.m.Reg[3] == 255 && rightPitch < 0) rightPitch = r.host.soundPitch();  // on its way back
      if (r.m.Reg[3] == 1 && rightPitch >= 0 && leftPitch < 0) leftPitch = r.host.soundPitch();
    });
  }
  r.Run(30001);
  EXPECT_TRUE(r.host.messages().empty());
  EXPECT_EQ(rightPitch, 88);
  EXPECT_EQ(leftPitch, 64);
  EXPECT_EQ(r.host.soundPattern(), (std::array<std::uint8_t, 16>{0xFF, 0x00, 0xFF, 0x00, 0xF0, 0xF0, 0xF0, 0xF0, 0xCC,
                                                                 0xCC, 0xCC, 0xCC, 0xAA, 0xAA, 0xAA, 0xAA}));
  ASSERT_GE(r.host.toneSwitches().size(), 4u);  // on and off at each end
  EXPECT_TRUE(r.host.toneSwitches()[0].on);
  EXPECT_FALSE(r.host.toneSwitches()[1].on);
}

}  // namespace
}  // namespace pw::test
