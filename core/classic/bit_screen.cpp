#include "core/classic/bit_screen.h"

#include <bit>

#include "core/classic/handlers.h"
#include "core/machine.h"
#include "host/host.h"

namespace pw {

std::array<std::uint8_t, kPlanesWidth * kPlanesHeight> PlanesBytes(const BitPlanes& p) {
  std::array<std::uint8_t, kPlanesWidth * kPlanesHeight> bytes{};
  for (int y = 0; y < kPlanesHeight; ++y) {
    for (int x = 0; x < kPlanesWidth; ++x) bytes[std::size_t(y * kPlanesWidth + x)] = PixelAt(p, x, y);
  }
  return bytes;
}

BitPlanes PlanesFromBytes(const std::array<std::uint8_t, kPlanesWidth * kPlanesHeight>& bytes) {
  BitPlanes p{};
  for (int y = 0; y < kPlanesHeight; ++y) {
    for (int x = 0; x < kPlanesWidth; ++x) {
      const std::uint8_t v = bytes[std::size_t(y * kPlanesWidth + x)];
      if (v & 1) p[0][WordAt(x, y)] |= ColumnBit(x);
      if (v & 2) p[1][WordAt(x, y)] |= ColumnBit(x);
    }
  }
  return p;
}

void ShiftPlane(BitPlane& plane, int width, int height, int dx, int dy) {
  __extension__ typedef unsigned __int128 Row;  // a row's two words, column 0 the top bit
  const Row inside = width >= 128 ? ~Row(0) : ~(~Row(0) >> width);
  std::array<Row, kPlanesHeight> rows{};
  for (int y = 0; y < height; ++y) {
    const int from = y - dy;
    if (from < 0 || from >= height) continue;
    const Row row = Row(plane[2 * std::size_t(from)]) << 64 | plane[2 * std::size_t(from) + 1];
    rows[std::size_t(y)] = (dx >= 0 ? row >> dx : row << -dx) & inside;
  }
  for (int y = 0; y < height; ++y) {
    plane[2 * std::size_t(y)] = std::uint64_t(rows[std::size_t(y)] >> 64);
    plane[2 * std::size_t(y) + 1] = std::uint64_t(rows[std::size_t(y)]);
  }
}

namespace {

void PaintOwnRows(void* owner, std::uint64_t rows, Surface& picture) {
  PaintScreenRows(*static_cast<Machine*>(owner), rows, picture);
}

// How many columns from x on (within x's word) hold the same bits as column x, in both planes'
// words.
int RunFrom(std::uint64_t p0, std::uint64_t p1, int x, std::uint8_t v) {
  const std::uint64_t same = ~((v & 1 ? ~p0 : p0) | (v & 2 ? ~p1 : p1));
  const std::uint64_t from = ~(same << (x % 64));  // its first set bit ends the run
  return from != 0 ? std::countl_zero(from) : 64;
}

}  // namespace

ScreenLayout LayoutOf(const Machine& m) {
  if (m.rules.XoChip()) return m.ExtendedScreen ? ScreenLayout{128, 64, 2, 1} : ScreenLayout{64, 32, 4, 1};
  if (m.rules.TallScreen() && !m.ExtendedScreen) return {64, 64, 2, classic::kTallScreenLeft};
  return {kPlanesWidth, kPlanesHeight, 2, 1};
}

void ScreenRowsChanged(Machine& m, std::uint64_t rows) { m.host.ScreenChanged(&PaintOwnRows, &m, rows); }

// Each pixel a block of Picture1 as LayoutOf says: 2x2 surface pixels on CHIP-8 and SUPER-CHIP,
// whose planes are 128x64 in both modes (64x64 on the tall screen); on XO-CHIP 4x4 in the 64x32
// mode and 2x2 in the 128x64 one, in the colour of its two bits. A run of pixels of one colour is
// one box.
void PaintScreenRows(Machine& m, std::uint64_t rows, Surface& picture) {
  const ScreenLayout at = LayoutOf(m);
  std::array<Colour, 4> palette{MakeColour(0, 0, 0), MakeColour(m.OnColor.R, m.OnColor.G, m.OnColor.B), 0, 0};
  if (m.rules.XoChip()) palette = xochip::PlaneColours(m);
  const BitPlanes& planes = m.classic.screen;
  for (int y = 0; y < at.height; ++y) {
    if (!(rows >> y & 1)) continue;
    const int top = y * at.block;
    for (int x = 0; x < at.width;) {
      const std::size_t w = WordAt(x, y);
      const std::uint8_t v = PixelAt(planes, x, y);
      const int end = std::min(at.width, x + RunFrom(planes[0][w], planes[1][w], x, v));
      picture.FillBox(at.left + x * at.block, top, at.left + end * at.block - 1, top + at.block - 1, palette[v]);
      x = end;
    }
  }
}

}  // namespace pw
