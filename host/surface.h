// A retained pixel image: the machine's screen lives only here.
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

namespace pw {

using Colour = std::uint32_t;  // 0x00RRGGBB
constexpr Colour kNoColour = 0xFF000000u;  // what a read outside the image returns; equals no colour

constexpr Colour MakeColour(int r, int g, int b) {
  return (Colour(r & 0xFF) << 16) | (Colour(g & 0xFF) << 8) | Colour(b & 0xFF);
}

// The machine only ever paints black and its one on colour, so the image is normally held as
// rows of 64-bit words, one bit a pixel (bit i of word w is pixel 64w + i of the row, the
// margin included), with the one colour that a set bit stands for; the bits past a row's right
// edge are always 0. Anything painted in a second colour turns the image into one colour a
// pixel, until it holds black and one colour only again (after a clear, or a copy that leaves no
// second colour). What a read returns is the same either way.
static_assert(std::endian::native == std::endian::little, "a Band reads a row's words as bytes");

class Surface {
 public:
  Surface(int width, int height);
  Surface(const Surface& other);
  Surface& operator=(const Surface& other);

  int width() const { return width_; }
  int height() const { return height_; }

  void Clear();
  Colour ReadPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return kNoColour;
    if (!asBits_) return pixels_[Index(x, y)];
    return (bits_[Word(x, y)] >> (unsigned(x) & 63u)) & 1u ? lit_ : Colour(0);
  }
  // Every pixel from (x1, y1) to (x2, y2), both corners included, clipped to the image.
  void FillBox(int x1, int y1, int x2, int y2, Colour c);
  // The whole source 1:1, its pixel (sx, sy) landing on (tx, ty), clipped to the target.
  static void CopyImage(const Surface& source, Surface& target, int tx, int ty, int sx, int sy);

  // The word operations, for painting in black and one colour c. True when the image is held as
  // bits that stand for c (an image with nothing lit takes c as its colour), so that a Band
  // reads and paints c; false when a Band must not be used.
  bool HoldsAsBits(Colour c) {
    if (asBits_ && c == lit_) return c != 0;
    if (!asBits_ || c == 0 || AnyLit()) return false;
    lit_ = c;
    return true;
  }

  // The pixels from column x >= 0 on, at least 57 wide, read and painted on any row with one
  // 64-bit load and store (the bytes of a row are little-endian words, and a load that runs
  // past a row's end into the next row, or into the one spare word after the last, is written
  // back unchanged). Pixels past the right edge read as black and are never painted. Only for
  // a surface that HoldsAsBits; the surface counts as changed when the band goes.
  class Band {
   public:
    Band(Surface& s, int x)
        : surface_(s),
          base_(reinterpret_cast<unsigned char*>(&s.bits_[s.Word(0, 0)]) + (x < s.width_ ? unsigned(x) >> 3 : 0u)),
          stride_(std::size_t(s.words_) * 8),
          height_(s.height_),
          shift_(unsigned(x) & 7u),
          inside_(InsideMask(s.width_ - (x & ~7))) {}
    Band(const Band&) = delete;
    Band& operator=(const Band&) = delete;
    ~Band() { ++surface_.generation_; }

    // Pixels x + i for the set bits i of pixels (i < 57) as a mask in the band's own terms, cut
    // at the image's right edge. The masks below are all in those terms.
    std::uint64_t Mask(std::uint64_t pixels) const { return (pixels << shift_) & inside_; }
    // Whether rows y .. y + rows - 1 all lie on the image, so that Clip may be false below.
    bool OnImage(int y, int rows) const { return y >= 0 && y + rows <= height_; }

    // The pixels of mask that are lit on row y; none on a row below the image.
    template <bool Clip = true>
    std::uint64_t Lit(int y, std::uint64_t mask) const {
      if (Clip && unsigned(y) >= unsigned(height_)) return 0;
      return Load(Row(y)) & mask;
    }
    // On rows y .. y + Rows - 1 (as far as the image reaches; y >= 0): the pixels of light are
    // lit, then those of dark black.
    template <int Rows, bool Clip = true>
    void Paint(int y, std::uint64_t light, std::uint64_t dark) {
      light &= inside_;
      const std::uint64_t keep = ~(dark & inside_);
      unsigned char* row = Row(y);
      const int rows = Clip && y + Rows > height_ ? height_ - y : Rows;
      for (int i = 0; i < (Clip ? rows : Rows); ++i, row += stride_) Store(row, (Load(row) | light) & keep);
    }

   private:
    static std::uint64_t InsideMask(int pixels) {
      if (pixels <= 0) return 0;
      return pixels >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << pixels) - 1;
    }
    unsigned char* Row(int y) const { return base_ + std::size_t(y) * stride_; }
    static std::uint64_t Load(const unsigned char* p) {
      std::uint64_t v;
      std::memcpy(&v, p, sizeof v);
      return v;
    }
    static void Store(unsigned char* p, std::uint64_t v) { std::memcpy(p, &v, sizeof v); }

    Surface& surface_;
    unsigned char* const base_;  // the load's first byte on row 0
    const std::size_t stride_;   // bytes a row
    const int height_;
    const unsigned shift_;
    const std::uint64_t inside_;  // the bits of a load that are pixels of the row
  };

  // The whole image, one colour a pixel, row by row (expanded from the bits when held as bits;
  // valid until the next change).
  const Colour* pixels() const;
  // Row y's pixels into out[0 .. width), each or-ed with extra (an alpha byte, say).
  void ExpandRow(int y, Colour* out, Colour extra = 0) const;

  // The representation, for a cheap digest: when heldAsBits(), the rows of bits() (wordsPerRow()
  // words each; the pixels past the right edge are always 0) stand for litColour().
  bool heldAsBits() const { return asBits_; }
  const std::uint64_t* bits() const { return &bits_[Word(0, 0)]; }
  int wordsPerRow() const { return words_; }
  Colour litColour() const { return lit_; }

  // Bumped by every change, so a window repaints only when something was drawn.
  std::uint64_t generation() const { return generation_; }

 private:
  std::size_t Index(int x, int y) const { return std::size_t(y) * std::size_t(width_) + std::size_t(x); }
  // Row 0 starts after a spare word: a copy by fewer than 64 columns may read one word before
  // the first row, as a band may read a few bytes past the last.
  std::size_t Word(int x, int y) const { return 1 + std::size_t(y) * std::size_t(words_) + (std::size_t(x) >> 6); }
  bool AnyLit() const;
  void ToPixels();   // from bits to one colour a pixel
  void TryBits();    // back to bits when at most one colour besides black is left
  bool TakesBitsOf(const Surface& source);  // both as bits, and their lit pixels of one colour
  static void CopyBits(const Surface& source, Surface& target, int dx, int dy, int x0, int x1, int y0, int y1);

  int width_;
  int height_;
  int words_;                        // 64-bit words a row
  bool asBits_ = true;
  Colour lit_ = 0;                   // what a set bit stands for (0 until something is lit)
  std::vector<std::uint64_t> bits_;  // while asBits_; a spare word (always 0) before the rows and after
  std::vector<Colour> pixels_;       // while !asBits_
  mutable std::vector<Colour> expanded_;  // pixels() of an image held as bits
  mutable std::uint64_t expandedGeneration_ = ~std::uint64_t(0);
  std::uint64_t generation_ = 0;
};

}  // namespace pw

namespace pw {
// The drawing area of each surface: a 4095 x 2055 twip control at 15 twips a pixel,
// less its two-pixel sunken border on each side. The machine's screen covers x 1..256
// and y 0..127 of it; the rest is margin.
constexpr int kSurfaceWidth = 269;
constexpr int kSurfaceHeight = 133;
}  // namespace pw
