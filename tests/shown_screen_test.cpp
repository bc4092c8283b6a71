// What the window shows of the screen: the palettes over the machine's colours and a ROM's own,
// and Reduce flicker's fading, which never touches the surface.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "common/palettes.h"
#include "host/shown_screen.h"
#include "host/surface.h"

namespace pw::test {
namespace {

constexpr Colour kLightBlue = 0x00C8FF;
constexpr PaletteColours kMachineColours = {0x000000, kLightBlue, 0, 0};
constexpr PaletteColours kPlanes = {0x000000, kLightBlue, 0xFFAA00, 0xFFFFFF};

std::uint32_t ShownAt(const ShownScreen& s, int x, int y) { return s.pixels()[y * s.width() + x] & 0xFFFFFFu; }

TEST(ShownScreen, ThePaletteOrTheRomsColoursOrTheSurfacesOwn) {
  const PaletteColours amber = kPalettes[*FindPalette("amber")].colours;
  const struct {
    const char* what;
    int count;
    PaletteColours source;
    bool romColours;
    std::optional<PaletteColours> palette;
    Colour painted;         // one pixel of the surface; the others stay black
    std::uint32_t lit, unlit;  // what is shown of it, and of the black ones
  } cases[] = {
      {"the surface's own", 2, kMachineColours, false, std::nullopt, kLightBlue, kLightBlue, 0},
      {"a ROM's own", 2, kMachineColours, true, std::nullopt, kLightBlue, 0xF0E0D0, 0x102030},
      {"a palette over a ROM's own", 2, kMachineColours, true, amber, kLightBlue, 0xFFB000, 0},
      {"a palette alone", 2, kMachineColours, false, amber, kLightBlue, 0xFFB000, 0},
      {"XO-CHIP's plane 2 in the palette", 4, kPlanes, false, amber, 0xFFAA00, amber[2], 0},
      {"XO-CHIP's both planes", 4, kPlanes, true, amber, 0xFFFFFF, amber[3], 0},
      {"XO-CHIP's own colours", 4, kPlanes, false, std::nullopt, 0xFFAA00, 0xFFAA00, 0},
      // A ROM's own four colours under auto are painted by the machine: the palette maps them.
      {"XO-CHIP in a ROM's colours", 4, {0x101010, 0x202020, 0x303030, 0x404040}, false, amber, 0x303030, amber[2], 0x000000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Surface surface(kSurfaceWidth, kSurfaceHeight);
    surface.FillBox(0, 0, kSurfaceWidth - 1, kSurfaceHeight - 1, c.source[0]);
    surface.FillBox(5, 6, 5, 6, c.painted);
    ShownScreen shown(kSurfaceWidth, kSurfaceHeight);
    shown.SetSource(c.count, c.source);
    shown.SetRomColours(c.romColours, 0xF0E0D0, 0x102030);
    shown.SetPalette(c.palette);
    EXPECT_TRUE(shown.Frame(surface));
    EXPECT_EQ(ShownAt(shown, 5, 6), c.lit);
    EXPECT_EQ(ShownAt(shown, 0, 0), c.unlit);
    EXPECT_EQ(shown.unlit() & 0xFFFFFFu, c.unlit);
    EXPECT_EQ(surface.ReadPixel(5, 6), c.painted);  // the machine's pixel as it was
    EXPECT_FALSE(shown.Frame(surface)) << "nothing changed, nothing to paint";
  }
}

// A pixel that goes off fades over N frames, (N + 1 - k) / (N + 1) of its colour k frames after;
// lit again it shows at once. The surface says it is off all along.
TEST(ShownScreen, APixelThatGoesOffFadesOverTheFramesAsked) {
  for (const int frames : {1, 3, 8}) {
    SCOPED_TRACE(frames);
    Surface surface(kSurfaceWidth, kSurfaceHeight);
    ShownScreen shown(kSurfaceWidth, kSurfaceHeight);
    shown.SetSource(2, kMachineColours);
    shown.SetPalette(PaletteColours{0x000000, 0xFFFFFF, 0, 0});
    shown.SetFade(frames);
    surface.FillBox(10, 10, 13, 13, kLightBlue);
    EXPECT_TRUE(shown.Frame(surface));
    EXPECT_EQ(ShownAt(shown, 10, 10), 0xFFFFFFu);
    surface.FillBox(10, 10, 13, 13, 0);
    for (int k = 1; k <= frames; ++k) {
      EXPECT_TRUE(shown.Frame(surface)) << k;
      const std::uint32_t level = std::uint32_t(255 * (frames + 1 - k) / (frames + 1));
      EXPECT_EQ(ShownAt(shown, 13, 13), level << 16 | level << 8 | level) << k;
      EXPECT_EQ(surface.ReadPixel(13, 13), 0u);
    }
    EXPECT_TRUE(shown.Frame(surface));
    EXPECT_EQ(ShownAt(shown, 10, 10), 0u);
    EXPECT_FALSE(shown.Frame(surface)) << "faded out: nothing more to paint";
    // Off for one frame and on again: shown lit at once, and never black between.
    surface.FillBox(10, 10, 10, 10, kLightBlue);
    shown.Frame(surface);
    surface.FillBox(10, 10, 10, 10, 0);
    shown.Frame(surface);
    EXPECT_NE(ShownAt(shown, 10, 10), 0u);
    surface.FillBox(10, 10, 10, 10, kLightBlue);
    shown.Frame(surface);
    EXPECT_EQ(ShownAt(shown, 10, 10), 0xFFFFFFu);
  }
}

TEST(ShownScreen, WithoutFadeAPixelGoesOffAtOnce) {
  Surface surface(kSurfaceWidth, kSurfaceHeight);
  ShownScreen shown(kSurfaceWidth, kSurfaceHeight);
  surface.FillBox(3, 3, 3, 3, kLightBlue);
  shown.Frame(surface);
  EXPECT_EQ(ShownAt(shown, 3, 3), kLightBlue);
  surface.FillBox(3, 3, 3, 3, 0);
  EXPECT_TRUE(shown.Frame(surface));
  EXPECT_EQ(ShownAt(shown, 3, 3), 0u);
}

TEST(Palettes, ColoursAreTwoOrFourOfSixHexadecimalDigits) {
  const struct {
    const char* text;
    bool ok;
    PaletteColours colours;
  } cases[] = {
      {"000000,33ff66", true, {0x000000, 0x33FF66, 0x33FF66, 0x33FF66}},
      {"102030,405060,708090,A0B0C0", true, {0x102030, 0x405060, 0x708090, 0xA0B0C0}},
      {"000000", false, {}},
      {"000000,111111,222222", false, {}},
      {"000000,111111,222222,333333,444444", false, {}},
      {"00000,111111", false, {}},
      {"0000000,111111", false, {}},
      {"00000g,111111", false, {}},
      {"000000,", false, {}},
      {"", false, {}},
      {"#000000,111111", false, {}},
  };
  for (const auto& c : cases) {
    PaletteColours got{};
    std::string why;
    EXPECT_EQ(ParseColours(c.text, got, why), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(got, c.colours) << c.text;
    } else {
      EXPECT_FALSE(why.empty()) << c.text;
    }
  }
}

TEST(Palettes, TheDescribedLightBlueOnBlackComesFirstAndEveryIdIsFound) {
  EXPECT_EQ(kPalettes[kDefaultPalette].id, "pixelwren");
  EXPECT_EQ(kPalettes[kDefaultPalette].colours[0], 0x000000u);
  EXPECT_EQ(kPalettes[kDefaultPalette].colours[1], 0x00C8FFu);
  for (std::size_t i = 0; i < std::size(kPalettes); ++i) EXPECT_EQ(FindPalette(kPalettes[i].id), i);
  EXPECT_EQ(FindPalette("nosuch"), std::nullopt);
}

}  // namespace
}  // namespace pw::test
