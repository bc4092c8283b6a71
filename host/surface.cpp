#include "host/surface.h"

#include <algorithm>
#include <cstring>

namespace pw {

Surface::Surface(int width, int height)
    : width_(width), height_(height), pixels_(std::size_t(width) * std::size_t(height), 0) {}

void Surface::Clear() {
  std::fill(pixels_.begin(), pixels_.end(), Colour(0));
  ++generation_;
}

void Surface::FillBoxClipped(int x1, int y1, int x2, int y2, Colour c) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, width_ - 1);
  y2 = std::min(y2, height_ - 1);
  if (x1 > x2 || y1 > y2) return;
  for (int y = y1; y <= y2; ++y) {
    Colour* row = &pixels_[std::size_t(y) * std::size_t(width_)];
    std::fill(row + x1, row + x2 + 1, c);
  }
  ++generation_;
}

void Surface::CopyImage(const Surface& source, Surface& target, int tx, int ty, int sx, int sy) {
  // Target pixel (x, y) takes source pixel (x - tx + sx, y - ty + sy).
  const int dx = sx - tx;
  const int dy = sy - ty;
  const int x0 = std::max(0, -dx);
  const int x1 = std::min(target.width_, source.width_ - dx);
  const int y0 = std::max(0, -dy);
  const int y1 = std::min(target.height_, source.height_ - dy);
  if (x0 >= x1 || y0 >= y1) return;
  const std::size_t n = std::size_t(x1 - x0);
  if (&source == &target) {
    // Overlapping copy within one image: walk rows in the safe direction.
    for (int i = 0; i < y1 - y0; ++i) {
      const int y = dy > 0 ? y0 + i : y1 - 1 - i;
      std::memmove(&target.pixels_[std::size_t(y) * std::size_t(target.width_) + std::size_t(x0)],
                   &source.pixels_[std::size_t(y + dy) * std::size_t(source.width_) + std::size_t(x0 + dx)],
                   n * sizeof(Colour));
    }
  } else {
    for (int y = y0; y < y1; ++y) {
      std::memcpy(&target.pixels_[std::size_t(y) * std::size_t(target.width_) + std::size_t(x0)],
                  &source.pixels_[std::size_t(y + dy) * std::size_t(source.width_) + std::size_t(x0 + dx)],
                  n * sizeof(Colour));
    }
  }
  ++target.generation_;
}

}  // namespace pw
