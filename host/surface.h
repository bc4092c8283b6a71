// A retained pixel image: the machine's screen lives only here.
#pragma once
#include <cstdint>
#include <vector>

namespace pw {

using Colour = std::uint32_t;  // 0x00RRGGBB
constexpr Colour kNoColour = 0xFF000000u;  // what a read outside the image returns; equals no colour

constexpr Colour MakeColour(int r, int g, int b) {
  return (Colour(r & 0xFF) << 16) | (Colour(g & 0xFF) << 8) | Colour(b & 0xFF);
}

class Surface {
 public:
  Surface(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }

  void Clear();
  Colour ReadPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return kNoColour;
    return pixels_[std::size_t(y) * std::size_t(width_) + std::size_t(x)];
  }
  // Every pixel from (x1, y1) to (x2, y2), both corners included, clipped to the image.
  void FillBox(int x1, int y1, int x2, int y2, Colour c) {
    if (x1 < 0 || y1 < 0 || x2 >= width_ || y2 >= height_ || x1 > x2 || y1 > y2) {
      FillBoxClipped(x1, y1, x2, y2, c);
      return;
    }
    // A box wholly inside, such as a sprite's block: no clipping to do.
    Colour* row = &pixels_[std::size_t(y1) * std::size_t(width_)];
    for (int y = y1; y <= y2; ++y, row += width_) {
      for (int x = x1; x <= x2; ++x) row[x] = c;
    }
    ++generation_;
  }
  // The whole source 1:1, its pixel (sx, sy) landing on (tx, ty), clipped to the target.
  static void CopyImage(const Surface& source, Surface& target, int tx, int ty, int sx, int sy);

  const Colour* pixels() const { return pixels_.data(); }
  // Bumped by every change, so a window repaints only when something was drawn.
  std::uint64_t generation() const { return generation_; }

 private:
  void FillBoxClipped(int x1, int y1, int x2, int y2, Colour c);

  int width_;
  int height_;
  std::vector<Colour> pixels_;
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
