// XO-CHIP's screen: two bit planes (ClassicState::screen, core/classic/bit_screen.h), four colours. Drawing, clearing and
// scrolling work on the planes FN01 selected; Picture1 shows the planes, each pixel a block (4x4
// surface pixels in the 64x32 mode, 2x2 in the 128x64 one, machine column 0 at x 1) in the
// colour of its two bits: a ROM's own four colours from the CHIP-8 database under auto, else
// black, the light blue of the other machines, amber and white.
#include "core/classic/handlers.h"
#include "core/classic/memory.h"
#include "core/machine.h"
#include "host/host.h"

namespace pw::xochip {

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

// The selected planes moved dx pixels right (left when negative) and dy down, in the current
// mode's pixels; what they push off the screen is lost, what comes in is unlit.
void Shift(Machine& m, int dx, int dy) {
  const ScreenMode mode = ModeOf(m.ExtendedScreen);
  for (int k = 0; k < 2; ++k) {
    if (m.classic.planes >> k & 1) ShiftPlane(m.classic.screen[std::size_t(k)], mode.width, mode.height, dx, dy);
  }
  ScreenRowsChanged(m, kEveryRow);
}

// A mode switch: both planes cleared, whichever are selected, and the screen painted afresh.
void SwitchMode(Machine& m, bool extended) {
  m.ExtendedScreen = extended;
  m.classic.screen = BitPlanes{};
  ScreenRowsChanged(m, kEveryRow);
}

}  // namespace

void PaintPlanes(Machine& m) {
  Surface& picture = m.host.Picture1();
  const Colour background = PlaneColours(m)[0];
  // The whole picture area unlit, the margin too: the machine's screen is shown on it.
  if (background == 0) {
    picture.Clear();  // black: only the lit pixels need painting
  } else {
    picture.FillBox(0, 0, picture.width() - 1, picture.height() - 1, background);
  }
  ScreenRowsChanged(m, kEveryRow);
}

void ClearScreen(Machine& m) {
  for (int k = 0; k < 2; ++k) {
    if (m.classic.planes >> k & 1) m.classic.screen[std::size_t(k)].fill(0);
  }
  ScreenRowsChanged(m, kEveryRow);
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
  const ScreenMode mode = ModeOf(m.ExtendedScreen);
  const int n = classic::N(m);
  const int rows = n == 0 ? 16 : n;
  const int width = n == 0 ? 16 : 8;
  const int planeBytes = rows * (width / 8);
  const std::uint8_t planes = m.classic.planes;
  const int planeCount = (planes & 1) + (planes >> 1 & 1);
  const int x0 = classic::VX(m) % mode.width;
  const int y0 = classic::VY(m) % mode.height;
  std::uint8_t scratch[64];
  const std::uint8_t* sprite = classic::SpriteBytes(m, m.Index, planeCount * planeBytes, scratch);
  if (sprite == nullptr) return;
  // Plane 1's bytes first when it is selected, then plane 2's.
  const bool wrap = m.rules.wrap;
  std::uint64_t hit = 0;
  const SpritePlacement at(width, x0, y0, mode, wrap);
  for (int k = 0; k < 2; ++k) {
    if (!(planes >> k & 1)) continue;
    std::uint64_t* const plane = m.classic.screen[std::size_t(k)].data();
    at.ForEachPiece(rows, [&](int r) { return SpriteRowBits(sprite, r, width); }, [&](int, int y, int word, std::uint64_t mask) {
      std::uint64_t& w = plane[kRowWords * y + word];
      hit |= w & mask;
      w ^= mask;
    });
    sprite += planeBytes;
  }
  const std::uint64_t changed = planeCount > 0 ? at.Rows(rows) : 0;
  if (changed != 0) ScreenRowsChanged(m, changed);
  m.Reg[15] = hit != 0 ? 1 : 0;
}

}  // namespace pw::xochip
