// The frame-paced machines' screens, held as rows of bits: two planes of 64 rows of 128 pixels, a
// row two 64-bit words (columns 0..63, then 64..127), each with its leftmost column in its top
// bit, as a sprite's byte holds its leftmost pixel. CHIP-8 and SUPER-CHIP use plane 1 at 128x64
// in both modes (a pixel of the 64x32 mode is 2x2 of them, so that a picture left by a mode
// switch stays as it was drawn); XO-CHIP both planes in the current mode's pixels (the 64x32 mode
// in the top-left). Picture1 is painted from the rows only when it is looked at (Host::Picture1),
// and only the rows that changed since it last was.
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>

namespace pw {

inline constexpr int kPlanesWidth = 128, kPlanesHeight = 64;
inline constexpr int kRowWords = kPlanesWidth / 64;
using BitPlane = std::array<std::uint64_t, kPlanesHeight * kRowWords>;  // row y: words 2y, 2y + 1
using BitPlanes = std::array<BitPlane, 2>;

// The word of row y that holds column x, and column x's bit in it.
constexpr std::size_t WordAt(int x, int y) { return std::size_t(y * kRowWords + x / 64); }
constexpr std::uint64_t ColumnBit(int x) { return std::uint64_t(1) << (63 - x % 64); }
// The two bits of pixel (x, y): bit 0 plane 1, bit 1 plane 2.
constexpr std::uint8_t PixelAt(const BitPlanes& p, int x, int y) {
  const std::size_t w = WordAt(x, y);
  const std::uint64_t at = ColumnBit(x);
  return std::uint8_t(((p[0][w] & at) != 0 ? 1 : 0) | ((p[1][w] & at) != 0 ? 2 : 0));
}
// The planes as one byte a pixel (bit 0 plane 1, bit 1 plane 2), row by row, 128 a row: what
// states hold and the debugger shows; and back.
std::array<std::uint8_t, kPlanesWidth * kPlanesHeight> PlanesBytes(const BitPlanes& p);
BitPlanes PlanesFromBytes(const std::array<std::uint8_t, kPlanesWidth * kPlanesHeight>& bytes);

// A screen mode of the frame-paced machines, in its own pixels: 64x32, or 128x64 when extended.
struct ScreenMode {
  int width, height;
};
constexpr ScreenMode ModeOf(bool extended) { return extended ? ScreenMode{128, 64} : ScreenMode{64, 32}; }

// Row r of a sprite 8 pixels wide (a byte a row) or 16 (two bytes a row), its leftmost pixel the
// highest bit.
inline std::uint32_t SpriteRowBits(const std::uint8_t* bytes, int r, int width) {
  return width == 16 ? std::uint32_t(bytes[2 * r] << 8 | bytes[2 * r + 1]) : bytes[r];
}

// Each of a byte's pixels doubled (the 64x32 mode's pixels on the 128x64 rows), leftmost first.
inline constexpr std::array<std::uint16_t, 256> kDoubledByte = [] {
  std::array<std::uint16_t, 256> t{};
  for (unsigned b = 0; b < 256; ++b) {
    for (unsigned i = 0; i < 8; ++i) {
      if (b & (1u << i)) t[b] = std::uint16_t(t[b] | (3u << (2 * i)));
    }
  }
  return t;
}();
// A sprite row of 8 or 16 pixels with each pixel doubled: 16 or 32 bits.
inline std::uint32_t DoubledBits(std::uint32_t bits) {
  return std::uint32_t(kDoubledByte[(bits >> 8) & 0xFF]) << 16 | kDoubledByte[bits & 0xFF];
}

// Where the rows of a sprite `width` pixels wide (at most 32) land from column x0 and row y0 of a
// screen (0 <= x0 < its width, 0 <= y0 < its height): the pixels past the right edge wrap to its
// left by the wrap rule, or are clipped, and so do the rows past the bottom edge. Worked out once
// a sprite; then each row is at most three pieces, a word of a screen row each.
class SpritePlacement {
 public:
  SpritePlacement(int width, int x0, int y0, ScreenMode mode, bool wrap)
      : width_(width), y0_(y0), height_(mode.height), wrap_(wrap) {
    const int end = x0 + width, shown = std::min(end, mode.width);
    for (int k = x0 / 64; 64 * k < shown; ++k) Add(k, x0 - 64 * k, std::max(x0, 64 * k) - 64 * k, shown - 64 * k);
    if (wrap && end > mode.width) Add(0, x0 - mode.width, 0, end - mode.width);
  }

  // piece(r, y, word, mask) for each piece of each row r, in order: `word` is the index of the
  // word of screen row y (0 or 1), `mask` the sprite's pixels in it; bits(r) gives row r's pixels.
  template <class Bits, class Piece>
  void ForEachPiece(int rows, Bits&& bits, Piece&& piece) const {
    if (parts_ == 1) {  // the common case: each row within one word
      Rows<1>(rows, bits, piece);
    } else if (parts_ == 2) {
      Rows<2>(rows, bits, piece);
    } else if (parts_ == 3) {
      Rows<3>(rows, bits, piece);
    }
  }

  // The screen rows the sprite's rows land on (bit y: row y).
  std::uint64_t Rows(int rows) const {
    const int last = wrap_ ? rows : std::min(rows, height_ - y0_);
    const std::uint64_t run = (std::uint64_t(1) << last) - 1;  // last <= 16
    const std::uint64_t below = height_ >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << height_) - 1;
    std::uint64_t m = (run << y0_) & below;
    if (y0_ + last > height_) m |= run >> (height_ - y0_);
    return m;
  }

 private:
  // The sprite's columns shifted to start at column `start` of word `word` (start < 0: its first
  // columns fall before the word), columns from .. to - 1 of the word kept. Of a row's bits, the
  // columns that land in the word are those that a shift by 64 - width - start to the left (to
  // the right when negative) leaves in it: less than 64 either way, since the piece holds at least
  // one of them.
  void Add(int word, int start, int from, int to) {
    const std::uint64_t upTo = to >= 64 ? ~std::uint64_t(0) : ~(~std::uint64_t(0) >> to);
    const int shift = 64 - width_ - start;
    part_[parts_++] = {word, shift >= 0 ? shift : 0, shift >= 0 ? 0 : -shift, upTo & (~std::uint64_t(0) >> from)};
  }
  struct Part {
    int word, left, right;
    std::uint64_t keep;
  };
  template <std::size_t Parts, class Bits, class Piece>
  void Rows(int rows, Bits& bits, Piece& piece) const {
    Part p[Parts];
    for (std::size_t i = 0; i < Parts; ++i) p[i] = part_[i];
    // The rows down to the bottom edge, then (by the wrap rule) those that wrap to the top: a
    // sprite is at most 16 rows and a screen at least 32, so it wraps at most once.
    const int down = std::min(rows, height_ - y0_);
    RowRun<Parts>(p, 0, down, y0_, bits, piece);
    if (wrap_) RowRun<Parts>(p, down, rows, y0_ - height_, bits, piece);
  }
  // Rows from .. to - 1 of the sprite, row r on screen row r + dy.
  template <std::size_t Parts, class Bits, class Piece>
  static void RowRun(const Part (&p)[Parts], int from, int to, int dy, Bits& bits, Piece& piece) {
    for (int r = from; r < to; ++r) {
      const std::uint64_t v = bits(r);
      for (std::size_t i = 0; i < Parts; ++i) piece(r, r + dy, p[i].word, ((v << p[i].left) >> p[i].right) & p[i].keep);
    }
  }

  Part part_[3] = {};
  int parts_ = 0;
  int width_, y0_, height_;
  bool wrap_;
};

// The screen of `width` x `height` at the top left of a plane moved dx columns right (left when
// negative) and dy rows down (up when negative): what it pushes off is lost, what comes in is unlit.
void ShiftPlane(BitPlane& plane, int width, int height, int dx, int dy);

struct Machine;
class Surface;
// How the machine's screen lies on the planes and on Picture1 now: the planes' part in use (in
// their pixels), the side of a plane pixel's block on Picture1 and the surface column of column 0.
struct ScreenLayout {
  int width, height, block, left;
};
ScreenLayout LayoutOf(const Machine& m);
// The rows of the machine's screen that changed (bit y: row y of the planes), for Picture1 to be
// painted from when it is next looked at; and that painting (core/classic/bit_screen.cpp).
void ScreenRowsChanged(Machine& m, std::uint64_t rows);
inline constexpr std::uint64_t kEveryRow = ~std::uint64_t(0);
void PaintScreenRows(Machine& m, std::uint64_t rows, Surface& picture);

}  // namespace pw
