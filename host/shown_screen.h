// What the window shows of the machine's screen: the surface's colours as the chosen palette
// (or a ROM's own colours) has them, and with Reduce flicker a pixel that goes off fading out
// over some frames. Only what is shown: the surface, the machine's pixels and collisions are
// never touched. Plain C++, so that the tests read what a frame shows.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "common/palettes.h"
#include "host/surface.h"

namespace pw {

// Where the machine's screen lies on the surface: 256x128 pixels from (1, 0) in both modes, a
// 64x64 screen's 128x128 in the middle.
struct ScreenArea {
  int x = 1, y = 0, width = 256, height = 128;
  bool operator==(const ScreenArea&) const = default;
};

// What the machine paints with, and where: the colours (count 2, or 4 with XO-CHIP's planes) and
// the screen's area.
struct ScreenSource {
  int count = 2;
  PaletteColours colours{0x000000, 0x00C8FF, 0, 0};
  ScreenArea area;
};

class ShownScreen {
 public:
  ShownScreen(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }

  // The colours the machine paints with: unlit and lit, and with planes (count 4, XO-CHIP) plane
  // 2 alone and both. A pixel of another colour counts as lit.
  void SetSource(int count, const PaletteColours& source);
  void SetSource(const ScreenSource& source) {
    SetSource(source.count, source.colours);
    area_ = source.area;
  }
  // The machine's screen on the surface (the full-screen view shows it alone).
  const ScreenArea& area() const { return area_; }
  // A ROM's own two colours, shown when no palette is chosen (given false: none).
  void SetRomColours(bool given, std::uint32_t lit, std::uint32_t unlit);
  // The chosen palette, over a ROM's own colours; nullopt: none chosen.
  void SetPalette(const std::optional<PaletteColours>& palette);
  // A pixel that goes off fades over this many frames; 0: at once.
  void SetFade(int frames);
  int fade() const { return fade_; }

  // One frame of the window: takes the surface as it is now; true when what is shown changed.
  bool Frame(const Surface& surface);
  // The pixels shown, 0xFFRRGGBB, row after row.
  const std::uint32_t* pixels() const { return shown_.data(); }
  // The colour an unlit pixel is shown in.
  std::uint32_t unlit() const { return 0xFF000000u | Shown(0, source_[0]); }

 private:
  // The index 0..3 of a surface colour among the source colours.
  std::uint8_t IndexOf(Colour c) const;
  // What a pixel of this index and surface colour is shown as (0xRRGGBB).
  std::uint32_t Shown(std::uint8_t index, Colour c) const;
  // Surface colour -> index and shown colour, for every pixel, from the surface.
  void Map(const Surface& surface);
  bool Fade();

  int width_, height_;
  int sourceCount_ = 2;
  PaletteColours source_{0x000000, 0x00C8FF, 0xFFAA00, 0xFFFFFF};
  bool romColours_ = false;
  std::uint32_t romLit_ = 0, romUnlit_ = 0;
  std::optional<PaletteColours> palette_;
  int fade_ = 0;
  ScreenArea area_;

  std::uint64_t mapped_ = ~std::uint64_t(0);  // the surface generation in base_ (all ones: none)
  std::vector<Colour> row_;                   // one row of the surface, read
  std::vector<std::uint8_t> index_;           // each pixel's index now
  std::vector<std::uint32_t> base_;           // each pixel as shown without fading (0xFFRRGGBB)
  std::vector<std::uint32_t> shown_;          // as shown
  std::vector<std::uint32_t> glow_;           // the colour of a fading pixel when it went off
  std::vector<std::uint16_t> age_;            // frames since it went off: 0 lit, 1..fade fading
  bool fading_ = false;                       // some pixel is fading
};

}  // namespace pw
