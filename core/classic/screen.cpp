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

struct Mode {
  int width, height, block;
};
Mode CurrentMode(const Machine& m) { return m.ExtendedScreen ? Mode{128, 64, 2} : Mode{64, 32, 4}; }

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

// In the current mode's pixels: N rows down, 4 columns right or left.
void ScrollDown(Machine& m) { Shift(m, 0, N(m) * CurrentMode(m).block); }
void ScrollRight(Machine& m) { Shift(m, 4 * CurrentMode(m).block, 0); }
void ScrollLeft(Machine& m) { Shift(m, -4 * CurrentMode(m).block, 0); }

// DXYN: N rows of 8 pixels from I; on SUPER-CHIP DXY0 is 16 rows of 16 (two bytes a row), in
// both modes. The start position wraps (X mod the width, Y mod the height); the pixels past an
// edge are clipped, or wrap by the wrap rule. VF = 1 when a lit pixel went out, written last.
void DrawSprite(Machine& m) {
  const Mode mode = CurrentMode(m);
  const bool big = N(m) == 0 && m.rules.instructions == InstructionSet::SuperChip;
  const int rows = big ? 16 : N(m);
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
  const Colour black = MakeColour(0, 0, 0);
  bool hit = false;
  for (int r = 0; r < rows; ++r) {
    int y = y0 + r;
    if (y >= mode.height) {
      if (!m.rules.wrap) break;
      y -= mode.height;
    }
    const unsigned bits = bytesPerRow == 2 ? unsigned(bytes[2 * r] << 8 | bytes[2 * r + 1]) : unsigned(bytes[r]) << 8;
    for (int c = 0; c < 8 * bytesPerRow; ++c) {
      if (!(bits & (0x8000u >> c))) continue;
      int x = x0 + c;
      if (x >= mode.width) {
        if (!m.rules.wrap) break;
        x -= mode.width;
      }
      const int px = 1 + x * mode.block, py = y * mode.block;
      // A block's top-left pixel says whether it is lit, as in the described machine.
      if (screen.ReadPixel(px, py) == on) {
        hit = true;
        screen.FillBox(px, py, px + mode.block - 1, py + mode.block - 1, black);
      } else {
        screen.FillBox(px, py, px + mode.block - 1, py + mode.block - 1, on);
      }
    }
  }
  m.Reg[15] = hit ? 1 : 0;
}

}  // namespace pw::classic
