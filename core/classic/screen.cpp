// The screen instructions of CHIP-8 and SUPER-CHIP, on plane 1 of the screen's rows of bits
// (core/classic/bit_screen.h), 128x64 in both modes: a pixel of the 64x32 mode is 2x2 of them,
// and it is lit when its top-left one is, as a block of the described machine's picture is lit
// when its top-left surface pixel is; the 64x64 screen's pixels are one each. Picture1 shows them
// as the described machine's blocks (4x4 surface pixels in the 64x32 mode, 2x2 in the 128x64
// one, machine column 0 at x 1; the 64x64 screen's 2x2, in the middle), but nothing is drawn
// outside the machine's screen: a sprite is clipped at its edges (or wraps around them by the
// wrap rule), and scrolls lose what they push off.
#include <bit>

#include "core/classic/handlers.h"
#include "core/classic/memory.h"
#include "core/machine.h"
#include "host/host.h"

namespace pw::classic {
namespace {

// Even columns: the top-left pixel of each 2x2 pixel of the 64x32 mode.
constexpr std::uint64_t kEvenColumns = 0xAAAA'AAAA'AAAA'AAAAu;

// The mode's size in its own pixels.
ScreenMode CurrentMode(const Machine& m) {
  if (m.ExtendedScreen) return {128, 64};
  return m.rules.TallScreen() ? ScreenMode{64, 64} : ScreenMode{64, 32};
}
// The planes' pixels a pixel of the mode spans, across and down.
int Scale(const Machine& m) { return m.ExtendedScreen || m.rules.TallScreen() ? 1 : 2; }
// What the scrolls move by, in the planes' pixels: the mode's pixels, or the calculator's (a
// high-resolution pixel).
int ScrollScale(const Machine& m) { return m.rules.calculatorPixels ? 1 : Scale(m); }

// The rows moved in the planes' pixels.
void Shift(Machine& m, int dx, int dy) {
  const ScreenLayout at = LayoutOf(m);
  ShiftPlane(m.classic.screen[0], at.width, at.height, dx, dy);
  ScreenRowsChanged(m, kEveryRow);
}

// The 64x32 mode's rows (bit y: row y) as the planes' rows, two each.
std::uint64_t DoubledRows(std::uint64_t rows) {
  return DoubledBits(std::uint32_t(rows & 0xFFFF)) | std::uint64_t(DoubledBits(std::uint32_t(rows >> 16))) << 32;
}

}  // namespace

void TakeScreenFromPicture(Machine& m) {
  Surface& picture = m.host.Picture1();
  const Colour on = MakeColour(m.OnColor.R, m.OnColor.G, m.OnColor.B);
  const ScreenLayout at = LayoutOf(m);
  m.classic.screen = BitPlanes{};
  for (int y = 0; y < at.height; ++y) {
    for (int x = 0; x < at.width; ++x) {
      if (picture.ReadPixel(at.left + at.block * x, at.block * y) == on) m.classic.screen[0][WordAt(x, y)] |= ColumnBit(x);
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

// N rows down, 4 columns right or left: of the current mode's pixels, or of the calculator's,
// so that in its low resolution an odd N splits a row.
void ScrollDown(Machine& m) { Shift(m, 0, N(m) * ScrollScale(m)); }
void ScrollRight(Machine& m) { Shift(m, 4 * ScrollScale(m), 0); }
void ScrollLeft(Machine& m) { Shift(m, -4 * ScrollScale(m), 0); }

// DXYN: N rows of 8 pixels from I; on SUPER-CHIP DXY0 is 16 rows of 16 (two bytes a row), in
// both modes, or 16 rows of 8 in low resolution by the tallLowResSprites rule. The start
// position wraps (X mod the width, Y mod the height); the pixels past an edge are clipped, or
// wrap by the wrap rule. VF = 1 when a lit pixel went out, written last; by the collisionRows
// rule in high resolution, the number of rows that put one out or ran off the bottom.
void DrawSprite(Machine& m) {
  const ScreenMode mode = CurrentMode(m);
  const bool superChip = N(m) == 0 && m.rules.instructions == InstructionSet::SuperChip;
  const bool big = superChip && !(m.rules.tallLowResSprites && !m.ExtendedScreen);
  const int rows = superChip ? 16 : N(m);
  const int width = big ? 16 : 8;
  const int x0 = VX(m) % mode.width;
  const int y0 = VY(m) % mode.height;
  std::uint8_t scratch[32];
  const std::uint8_t* const bytes = SpriteBytes(m, m.Index, rows * (width / 8), scratch);
  if (bytes == nullptr) return;
  std::uint64_t* const plane = m.classic.screen[0].data();
  const bool wrap = m.rules.wrap;
  std::uint64_t hit = 0, changed = 0;
  const auto rowBits = [bytes, width](int r) -> std::uint64_t { return SpriteRowBits(bytes, r, width); };
  if (Scale(m) == 1) {
    const SpritePlacement at(width, x0, y0, mode, wrap);
    if (m.rules.collisionRows && m.ExtendedScreen) {
      // Bit r: row r put a lit pixel out; the rows clipped at the bottom count as well.
      at.ForEachPiece(rows, rowBits, [&](int r, int y, int word, std::uint64_t mask) {
        std::uint64_t& w = plane[kRowWords * y + word];
        if (w & mask) hit |= std::uint64_t(1) << r;
        w ^= mask;
      });
      changed = at.Rows(rows);
      if (changed != 0) ScreenRowsChanged(m, changed);
      m.Reg[15] = std::uint8_t(std::popcount(hit) + rows - std::popcount(changed));
      return;
    }
    at.ForEachPiece(rows, rowBits, [&](int, int y, int word, std::uint64_t mask) {
      std::uint64_t& w = plane[kRowWords * y + word];
      hit |= w & mask;
      w ^= mask;
    });
    changed = at.Rows(rows);
  } else {
    // Each pixel is 2x2 on the rows: the sprite's bits doubled, on two rows.
    const auto doubled = [bytes, width](int r) -> std::uint64_t {
      return width == 8 ? kDoubledByte[bytes[r]] : DoubledBits(SpriteRowBits(bytes, r, width));
    };
    const SpritePlacement at(2 * width, 2 * x0, y0, {2 * mode.width, mode.height}, wrap);
    if (m.rules.calculatorPixels) {
      // As the calculator draws a pixel of the low resolution: its four pixels each on their own
      // (a scroll by an odd number of them leaves a pixel across two of the mode's).
      at.ForEachPiece(rows, doubled, [&](int, int y, int word, std::uint64_t mask) {
        std::uint64_t* const upper = plane + kRowWords * 2 * y + word;
        std::uint64_t* const lower = upper + kRowWords;
        hit |= (*upper | *lower) & mask;
        *upper ^= mask;
        *lower ^= mask;
      });
    } else {
      // Each pixel takes the opposite of its top-left one.
      at.ForEachPiece(rows, doubled, [&](int, int y, int word, std::uint64_t mask) {
        std::uint64_t* const upper = plane + kRowWords * 2 * y + word;
        std::uint64_t* const lower = upper + kRowWords;
        const std::uint64_t lit = *upper & mask & kEvenColumns;
        const std::uint64_t after = mask & ~(lit | lit >> 1);
        hit |= lit;
        *upper = (*upper & ~mask) | after;
        *lower = (*lower & ~mask) | after;
      });
    }
    changed = DoubledRows(at.Rows(rows));
  }
  if (changed != 0) ScreenRowsChanged(m, changed);
  m.Reg[15] = hit != 0 ? 1 : 0;
}

}  // namespace pw::classic
