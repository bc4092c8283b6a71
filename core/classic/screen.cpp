// The screen instructions of the frame-paced machines. Their pixels are the blocks of Picture1
// that the described machine uses (4x4 surface pixels in the 64x32 mode, 2x2 in the 128x64 one,
// machine column 0 at x 1), but nothing is drawn outside the machine's screen: a sprite is
// clipped at its edges (or wraps around them by the wrap rule), and scrolls lose what they push
// off.
#include <algorithm>

#include "core/classic/handlers.h"
#include "core/classic/memory.h"
#include "core/machine.h"
#include "host/host.h"

namespace pw::classic {
namespace {

constexpr int kRight = 256;   // the screen's last surface column (x 1..256)
constexpr int kBottom = 127;  // and its last row (y 0..127)

// A mode's size in machine pixels, the side of a pixel's block on the surface, and the surface
// column of machine column 0. The 64x64 screen has square pixels of 2x2, in the middle.
struct Mode {
  int width, height, block, left;
};
Mode CurrentMode(const Machine& m) {
  if (m.ExtendedScreen) return {128, 64, 2, 1};
  if (m.rules.TallScreen()) return {64, 64, 2, kTallScreenLeft};
  return {64, 32, 4, 1};
}
// What the scrolls move by: the mode's pixels, or the calculator's (a high-resolution pixel).
int ScrollBlock(const Machine& m) { return m.rules.calculatorPixels ? 2 : CurrentMode(m).block; }

Colour OnColour(const Machine& m) { return MakeColour(m.OnColor.R, m.OnColor.G, m.OnColor.B); }

// Everything that a shift moved outside the screen goes black: the margin, column 0, the rows below.
void BlankOutside(Surface& s) {
  const Colour black = MakeColour(0, 0, 0);
  s.FillBox(0, 0, 0, s.height() - 1, black);
  s.FillBox(kRight + 1, 0, s.width() - 1, s.height() - 1, black);
  s.FillBox(0, kBottom + 1, s.width() - 1, s.height() - 1, black);
}

// The picture moved dx surface pixels right (left when negative) and dy down, through Picture2.
void Shift(Machine& m, int dx, int dy) {
  Surface& screen = m.host.Picture1();
  Surface& scratch = m.host.Picture2();
  const Colour black = MakeColour(0, 0, 0);
  Surface::CopyImage(screen, scratch, std::max(dx, 0), dy, std::max(-dx, 0), 0);
  if (dx > 0) scratch.FillBox(1, 0, dx, kBottom, black);
  if (dx < 0) scratch.FillBox(kRight + 1 + dx, 0, kRight, kBottom, black);
  if (dy > 0) scratch.FillBox(0, 0, kRight, dy - 1, black);
  BlankOutside(scratch);
  Surface::CopyImage(scratch, screen, 0, 0, 0, 0);
}

}  // namespace

void ClearScreen(Machine& m) { m.host.Picture1().Clear(); }

// The mode switches neither clear nor convert the picture, as on the calculator.
void DisableExtendedScreen(Machine& m) { m.ExtendedScreen = false; }
void EnableExtendedScreen(Machine& m) { m.ExtendedScreen = true; }

// N rows down, 4 columns right or left: of the current mode's pixels, or of the calculator's,
// so that in its low resolution an odd N splits a row.
void ScrollDown(Machine& m) { Shift(m, 0, N(m) * ScrollBlock(m)); }
void ScrollRight(Machine& m) { Shift(m, 4 * ScrollBlock(m), 0); }
void ScrollLeft(Machine& m) { Shift(m, -4 * ScrollBlock(m), 0); }

namespace {

// Toggles the block of the surface from (px, py), side `block`; true when it was lit. A block's
// top-left pixel says whether it is lit, as in the described machine.
bool Toggle(Surface& screen, int px, int py, int block, Colour on) {
  const bool lit = screen.ReadPixel(px, py) == on;
  screen.FillBox(px, py, px + block - 1, py + block - 1, lit ? MakeColour(0, 0, 0) : on);
  return lit;
}

// A low-resolution pixel as the calculator draws it: its four calculator pixels each on their
// own (a scroll by an odd number of them leaves a pixel across two blocks).
bool ToggleCalculatorPixels(Surface& screen, int px, int py, Colour on) {
  bool lit = false;
  for (int k = 0; k < 4; ++k) lit = Toggle(screen, px + 2 * (k & 1), py + 2 * (k >> 1), 2, on) || lit;
  return lit;
}

}  // namespace

// DXYN: N rows of 8 pixels from I; on SUPER-CHIP DXY0 is 16 rows of 16 (two bytes a row), in
// both modes, or 16 rows of 8 in low resolution by the tallLowResSprites rule. The start
// position wraps (X mod the width, Y mod the height); the pixels past an edge are clipped, or
// wrap by the wrap rule. VF = 1 when a lit pixel went out, written last; by the collisionRows
// rule in high resolution, the number of rows that put one out or ran off the bottom.
void DrawSprite(Machine& m) {
  const Mode mode = CurrentMode(m);
  const bool superChip = N(m) == 0 && m.rules.instructions == InstructionSet::SuperChip;
  const bool big = superChip && !(m.rules.tallLowResSprites && !m.ExtendedScreen);
  const int rows = superChip ? 16 : N(m);
  const int bytesPerRow = big ? 2 : 1;
  const int x0 = VX(m) % mode.width;
  const int y0 = VY(m) % mode.height;
  // Every byte is read before anything is drawn: a sprite past the end of memory draws nothing.
  std::uint8_t bytes[32] = {};
  for (int k = 0; k < rows * bytesPerRow; ++k) {
    if (!Read(m, m.Index + k, bytes[k])) return;
  }
  Surface& screen = m.picture1;
  const Colour on = OnColour(m);
  const bool calculator = m.rules.calculatorPixels && !m.ExtendedScreen;
  const bool countRows = m.rules.collisionRows && m.ExtendedScreen;
  int hitRows = 0;
  for (int r = 0; r < rows; ++r) {
    int y = y0 + r;
    if (y >= mode.height) {
      if (!m.rules.wrap) {
        if (countRows) hitRows += rows - r;  // the rows below the screen count as collisions
        break;
      }
      y -= mode.height;
    }
    const unsigned bits = bytesPerRow == 2 ? unsigned(bytes[2 * r] << 8 | bytes[2 * r + 1]) : unsigned(bytes[r]) << 8;
    bool rowHit = false;
    for (int c = 0; c < 8 * bytesPerRow; ++c) {
      if (!(bits & (0x8000u >> c))) continue;
      int x = x0 + c;
      if (x >= mode.width) {
        if (!m.rules.wrap) break;
        x -= mode.width;
      }
      const int px = mode.left + x * mode.block, py = y * mode.block;
      const bool lit = calculator ? ToggleCalculatorPixels(screen, px, py, on) : Toggle(screen, px, py, mode.block, on);
      rowHit = rowHit || lit;
    }
    if (rowHit) ++hitRows;
  }
  m.Reg[15] = std::uint8_t(countRows ? hitRows : hitRows > 0 ? 1 : 0);
}

}  // namespace pw::classic
