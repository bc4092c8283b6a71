// The screen instructions of CHIP-8 and SUPER-CHIP, on plane 1 of the screen's rows of bits
// (core/classic/bit_screen.h), 128x64 in both modes: a pixel of the 64x32 mode is 2x2 of them,
// and it is lit when its top-left one is, as a block of the described machine's picture is lit
// when its top-left surface pixel is. Picture1 shows them as the described machine's blocks (4x4
// surface pixels in the 64x32 mode, 2x2 in the 128x64 one, machine column 0 at x 1), but nothing
// is drawn outside the machine's screen: a sprite is clipped at its edges (or wraps around them
// by the wrap rule), and scrolls lose what they push off.
#include "core/classic/handlers.h"
#include "core/classic/memory.h"
#include "core/machine.h"
#include "host/host.h"

namespace pw::classic {
namespace {

// Even columns: the top-left pixel of each 2x2 pixel of the 64x32 mode.
constexpr std::uint64_t kEvenColumns = 0xAAAA'AAAA'AAAA'AAAAu;

// The rows moved in the 128x64 rows' pixels.
void Shift(Machine& m, int dx, int dy) {
  ShiftPlane(m.classic.screen[0], kPlanesWidth, kPlanesHeight, dx, dy);
  ScreenRowsChanged(m, kEveryRow);
}

int Scale(const Machine& m) { return m.ExtendedScreen ? 1 : 2; }

}  // namespace

void TakeScreenFromPicture(Machine& m) {
  Surface& picture = m.host.Picture1();
  const Colour on = MakeColour(m.OnColor.R, m.OnColor.G, m.OnColor.B);
  m.classic.screen = BitPlanes{};
  for (int y = 0; y < kPlanesHeight; ++y) {
    for (int x = 0; x < kPlanesWidth; ++x) {
      if (picture.ReadPixel(1 + 2 * x, 2 * y) == on) m.classic.screen[0][WordAt(x, y)] |= ColumnBit(x);
    }
  }
  picture.Clear();
  ScreenRowsChanged(m, kEveryRow);
}

void ClearScreen(Machine& m) {
  m.classic.screen[0].fill(0);
  ScreenRowsChanged(m, kEveryRow);
}

// The mode switches neither clear nor convert the picture, as on the calculator.
void DisableExtendedScreen(Machine& m) { m.ExtendedScreen = false; }
void EnableExtendedScreen(Machine& m) { m.ExtendedScreen = true; }

// In the current mode's pixels: N rows down, 4 columns right or left.
void ScrollDown(Machine& m) { Shift(m, 0, N(m) * Scale(m)); }
void ScrollRight(Machine& m) { Shift(m, 4 * Scale(m), 0); }
void ScrollLeft(Machine& m) { Shift(m, -4 * Scale(m), 0); }

// DXYN: N rows of 8 pixels from I; on SUPER-CHIP DXY0 is 16 rows of 16 (two bytes a row), in
// both modes. The start position wraps (X mod the width, Y mod the height); the pixels past an
// edge are clipped, or wrap by the wrap rule. VF = 1 when a lit pixel went out, written last.
void DrawSprite(Machine& m) {
  const bool extended = m.ExtendedScreen;
  const ScreenMode mode = ModeOf(extended);
  const bool big = N(m) == 0 && m.rules.instructions == InstructionSet::SuperChip;
  const int rows = big ? 16 : N(m);
  const int width = big ? 16 : 8;
  const int x0 = VX(m) % mode.width;
  const int y0 = VY(m) % mode.height;
  std::uint8_t bytes[32];
  if (!SpriteBytes(m, m.Index, rows * (width / 8), bytes)) return;
  std::uint64_t* const plane = m.classic.screen[0].data();
  const bool wrap = m.rules.wrap;
  std::uint64_t hit = 0, changed = 0;
  std::uint64_t bits[16];
  if (extended) {
    for (int r = 0; r < rows; ++r) bits[r] = SpriteRowBits(bytes, r, width);
    const SpritePlacement at(width, x0, y0, mode, wrap);
    at.ForEachPiece(rows, [&](int r) { return bits[r]; }, [&](int y, int word, std::uint64_t mask) {
      std::uint64_t& w = plane[kRowWords * y + word];
      hit |= w & mask;
      w ^= mask;
    });
    changed = at.Rows(rows);
  } else {
    // Each pixel is 2x2 on the rows: the sprite's bits doubled, on two rows, each pixel taking
    // the opposite of its top-left one.
    for (int r = 0; r < rows; ++r) bits[r] = DoubledBits(SpriteRowBits(bytes, r, width));
    const SpritePlacement at(2 * width, 2 * x0, y0, {2 * mode.width, mode.height}, wrap);
    at.ForEachPiece(rows, [&](int r) { return bits[r]; }, [&](int y, int word, std::uint64_t mask) {
      std::uint64_t& upper = plane[kRowWords * 2 * y + word];
      std::uint64_t& lower = plane[kRowWords * (2 * y + 1) + word];
      const std::uint64_t lit = upper & mask & kEvenColumns;
      const std::uint64_t after = mask & ~(lit | lit >> 1);
      hit |= lit;
      upper = (upper & ~mask) | after;
      lower = (lower & ~mask) | after;
    });
    const std::uint64_t rowsHit = at.Rows(rows);  // the 64x32 mode's rows, each two of the planes'
    changed = DoubledBits(std::uint32_t(rowsHit & 0xFFFF)) | std::uint64_t(DoubledBits(std::uint32_t(rowsHit >> 16))) << 32;
  }
  if (changed != 0) ScreenRowsChanged(m, changed);
  m.Reg[15] = hit != 0 ? 1 : 0;
}

}  // namespace pw::classic
