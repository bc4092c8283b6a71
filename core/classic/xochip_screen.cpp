// XO-CHIP's screen: two bit planes (ClassicState::pixels), four colours. Drawing, clearing and
// scrolling work on the planes FN01 selected; Picture1 shows the planes, each pixel a block (4x4
// surface pixels in the 64x32 mode, 2x2 in the 128x64 one, machine column 0 at x 1) in the
// colour of its two bits: a ROM's own four colours from the CHIP-8 database under auto, else
// black, the light blue of the other machines, amber and white.
#include "core/classic/handlers.h"
#include "core/classic/memory.h"
#include "core/machine.h"
#include "host/host.h"

namespace pw::xochip {
namespace {

using Pixels = std::array<std::uint8_t, kPlanesWidth * kPlanesHeight>;

struct Mode {
  int width, height, block;
};
Mode CurrentMode(const Machine& m) { return m.ExtendedScreen ? Mode{128, 64, 2} : Mode{64, 32, 4}; }

}  // namespace

std::array<Colour, 4> PlaneColours(const Machine& m) {
  std::array<Colour, 4> p = {MakeColour(0, 0, 0), MakeColour(m.OnColor.R, m.OnColor.G, m.OnColor.B),
                             MakeColour(255, 170, 0), MakeColour(255, 255, 255)};
  const RomFacts& f = m.romFacts;
  if (f.automatic && f.known && f.hasColours) {
    p[0] = f.background;
    p[1] = f.foreground;
    if (f.hasPlaneColours) {
      p[2] = f.plane2;
      p[3] = f.bothPlanes;
    }
  }
  return p;
}

namespace {

struct Painter {
  Surface& screen;
  Mode mode;
  std::array<Colour, 4> palette;
  explicit Painter(Machine& m) : screen(m.picture1), mode(CurrentMode(m)), palette(PlaneColours(m)) {}
  void Paint(int x, int y, std::uint8_t value) {
    const int px = 1 + x * mode.block, py = y * mode.block;
    screen.FillBox(px, py, px + mode.block - 1, py + mode.block - 1, palette[value & 3]);
  }
};

// The planes become `next`; the pixels that changed are painted.
void Become(Machine& m, const Pixels& next) {
  Painter painter(m);
  Pixels& pixels = m.classic.pixels;
  for (int y = 0; y < painter.mode.height; ++y) {
    for (int x = 0; x < painter.mode.width; ++x) {
      const std::size_t i = std::size_t(y * kPlanesWidth + x);
      if (pixels[i] != next[i]) painter.Paint(x, y, next[i]);
    }
  }
  pixels = next;
}

// The selected planes moved dx pixels right (left when negative) and dy down, in the current
// mode's pixels; what they push off the screen is lost, what comes in is unlit.
void Shift(Machine& m, int dx, int dy) {
  const Mode mode = CurrentMode(m);
  const std::uint8_t planes = m.classic.planes;
  const Pixels& pixels = m.classic.pixels;
  Pixels next = pixels;
  for (int y = 0; y < mode.height; ++y) {
    for (int x = 0; x < mode.width; ++x) {
      const int sx = x - dx, sy = y - dy;
      const bool inside = sx >= 0 && sx < mode.width && sy >= 0 && sy < mode.height;
      const std::uint8_t moved = inside ? pixels[std::size_t(sy * kPlanesWidth + sx)] & planes : 0;
      std::uint8_t& p = next[std::size_t(y * kPlanesWidth + x)];
      p = std::uint8_t((p & ~planes) | moved);
    }
  }
  Become(m, next);
}

// A mode switch: both planes cleared, whichever are selected, and the screen painted afresh.
void SwitchMode(Machine& m, bool extended) {
  m.ExtendedScreen = extended;
  m.classic.pixels.fill(0);
  PaintPlanes(m);
}

}  // namespace

void PaintPlanes(Machine& m) {
  Painter painter(m);
  const Pixels& pixels = m.classic.pixels;
  // The whole picture area unlit, the margin too: the machine's screen is shown on it.
  if (painter.palette[0] == 0) {
    painter.screen.Clear();  // black: only the lit pixels need painting
  } else {
    painter.screen.FillBox(0, 0, painter.screen.width() - 1, painter.screen.height() - 1, painter.palette[0]);
  }
  for (int y = 0; y < painter.mode.height; ++y) {
    for (int x = 0; x < painter.mode.width; ++x) {
      const std::uint8_t v = pixels[std::size_t(y * kPlanesWidth + x)];
      if (v != 0) painter.Paint(x, y, v);
    }
  }
}

void ClearScreen(Machine& m) {
  Pixels next = m.classic.pixels;
  for (std::uint8_t& p : next) p = std::uint8_t(p & ~m.classic.planes);
  Become(m, next);
}

void DisableExtendedScreen(Machine& m) { SwitchMode(m, false); }
void EnableExtendedScreen(Machine& m) { SwitchMode(m, true); }

// N rows down or up, 4 columns right or left.
void ScrollDown(Machine& m) { Shift(m, 0, classic::N(m)); }
void ScrollUp(Machine& m) { Shift(m, 0, -classic::N(m)); }
void ScrollRight(Machine& m) { Shift(m, 4, 0); }
void ScrollLeft(Machine& m) { Shift(m, -4, 0); }

// DXYN on each selected plane: N rows of 8 pixels, or with N = 0 16 rows of 16 (two bytes a row)
// in both modes, from I on for the first selected plane and right after for the second. The
// start wraps (X mod the width, Y mod the height); past an edge the pixels wrap around by the
// wrap rule, else are clipped. VF = 1 when a lit pixel of any selected plane went out.
void DrawSprite(Machine& m) {
  const Mode mode = CurrentMode(m);
  const int n = classic::N(m);
  const int rows = n == 0 ? 16 : n;
  const int bytesPerRow = n == 0 ? 2 : 1;
  const int planeBytes = rows * bytesPerRow;
  const std::uint8_t planes = m.classic.planes;
  const int planeCount = (planes & 1) + (planes >> 1 & 1);
  const int x0 = classic::VX(m) % mode.width;
  const int y0 = classic::VY(m) % mode.height;
  // Every byte is read before anything is drawn: a sprite past the end of memory draws nothing.
  std::uint8_t bytes[64] = {};
  for (int k = 0; k < planeCount * planeBytes; ++k) {
    if (!classic::Read(m, m.Index + k, bytes[k])) return;
  }
  // Plane 1's bytes first when it is selected, then plane 2's; each pixel that either changes
  // is painted once, in its new value's colour.
  const std::uint8_t* sprite1 = bytes;
  const std::uint8_t* sprite2 = bytes + ((planes & 1) ? planeBytes : 0);
  const auto rowBits = [bytesPerRow](const std::uint8_t* sprite, int r) {
    return bytesPerRow == 2 ? unsigned(sprite[2 * r] << 8 | sprite[2 * r + 1]) : unsigned(sprite[r]) << 8;
  };
  Painter painter(m);
  Pixels& pixels = m.classic.pixels;
  bool hit = false;
  for (int r = 0; r < rows; ++r) {
    int y = y0 + r;
    if (y >= mode.height) {
      if (!m.rules.wrap) break;
      y -= mode.height;
    }
    const unsigned bits1 = (planes & 1) ? rowBits(sprite1, r) : 0;
    const unsigned bits2 = (planes & 2) ? rowBits(sprite2, r) : 0;
    for (int c = 0; c < 8 * bytesPerRow; ++c) {
      const unsigned at = 0x8000u >> c;
      const auto flip = std::uint8_t(((bits1 & at) ? 1 : 0) | ((bits2 & at) ? 2 : 0));
      if (flip == 0) continue;
      int x = x0 + c;
      if (x >= mode.width) {
        if (!m.rules.wrap) break;
        x -= mode.width;
      }
      std::uint8_t& p = pixels[std::size_t(y * kPlanesWidth + x)];
      if (p & flip) hit = true;
      p ^= flip;
      painter.Paint(x, y, p);
    }
  }
  m.Reg[15] = hit ? 1 : 0;
}

}  // namespace pw::xochip
