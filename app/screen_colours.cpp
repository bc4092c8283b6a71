#include "app/screen_colours.h"

#include "app/options.h"
#include "core/classic/handlers.h"
#include "core/machine.h"
#include "host/shown_screen.h"

namespace pw {

ScreenSource ScreenSourceOf(const Machine& m) {
  ScreenSource s;
  if (m.rules.planes > 1) {
    s.count = 4;
    s.colours = xochip::PlaneColours(m);
  } else {
    // The other machines paint black and their one colour; a ROM's own two are the window's.
    s.colours = {0, MakeColour(m.OnColor.R, m.OnColor.G, m.OnColor.B), 0, 0};
  }
  if (m.rules.TallScreen()) s.area = {classic::kTallScreenLeft, 0, classic::kTallScreenSide, classic::kTallScreenSide};
  return s;
}

std::optional<PaletteColours> ChosenPalette(const Options& options) {
  if (options.colours) return options.colours;
  if (options.palette && *options.palette != kDefaultPalette) return kPalettes[*options.palette].colours;
  return std::nullopt;
}

Surface InPalette(const Surface& screen, const Machine& m, const PaletteColours& palette) {
  ShownScreen shown(screen.width(), screen.height());
  shown.SetSource(ScreenSourceOf(m));
  shown.SetPalette(palette);
  shown.Frame(screen);
  Surface out(screen.width(), screen.height());
  const std::uint32_t* pixels = shown.pixels();
  for (int y = 0; y < screen.height(); ++y) {
    for (int x = 0; x < screen.width(); ++x) {
      out.FillBox(x, y, x, y, pixels[std::size_t(y) * std::size_t(screen.width()) + std::size_t(x)] & 0xFFFFFFu);
    }
  }
  return out;
}

}  // namespace pw
