#include "host/surface.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace pw {
namespace {

// The bits of word w that lie in columns x1..x2.
std::uint64_t SpanMask(int w, int x1, int x2) {
  const int lo = std::max(x1 - 64 * w, 0), hi = std::min(x2 - 64 * w, 63);
  const std::uint64_t upTo = hi == 63 ? ~std::uint64_t(0) : (std::uint64_t(1) << (hi + 1)) - 1;
  return upTo & ~((std::uint64_t(1) << lo) - 1);
}

}  // namespace

Surface::Surface(int width, int height)
    : width_(width),
      height_(height),
      words_((width + 63) / 64),
      bits_(std::size_t(words_) * std::size_t(height) + 2, 0) {}

// A copy takes the picture, not the expanded cache, so copying costs the bits alone.
Surface::Surface(const Surface& other)
    : width_(other.width_),
      height_(other.height_),
      words_(other.words_),
      asBits_(other.asBits_),
      lit_(other.lit_),
      bits_(other.bits_),
      generation_(other.generation_) {
  if (!asBits_) pixels_ = other.pixels_;
}

Surface& Surface::operator=(const Surface& other) {
  if (this == &other) return *this;
  width_ = other.width_;
  height_ = other.height_;
  words_ = other.words_;
  asBits_ = other.asBits_;
  lit_ = other.lit_;
  bits_ = other.bits_;
  if (!asBits_) pixels_ = other.pixels_;
  ++generation_;  // a window showing this surface must see the change
  return *this;
}

void Surface::Clear() {
  std::fill(bits_.begin(), bits_.end(), std::uint64_t(0));
  asBits_ = true;
  ++generation_;
}

bool Surface::AnyLit() const {
  return std::any_of(bits_.begin(), bits_.end(), [](std::uint64_t w) { return w != 0; });
}

void Surface::ToPixels() {
  pixels_.resize(std::size_t(width_) * std::size_t(height_));
  for (int y = 0; y < height_; ++y) ExpandRow(y, &pixels_[Index(0, y)]);
  asBits_ = false;
}

void Surface::TryBits() {
  if (asBits_) return;
  Colour other = 0;
  for (const Colour p : pixels_) {
    if (p == 0 || p == other) continue;
    if (other != 0) return;  // a second colour: stays one colour a pixel
    other = p;
  }
  std::fill(bits_.begin(), bits_.end(), std::uint64_t(0));
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      if (pixels_[Index(x, y)] != 0) bits_[Word(x, y)] |= std::uint64_t(1) << (unsigned(x) & 63u);
    }
  }
  if (other != 0) lit_ = other;
  asBits_ = true;
}

bool Surface::TakesBitsOf(const Surface& source) {
  if (!source.asBits_ || !asBits_) return false;
  if (source.lit_ == lit_ || !source.AnyLit()) return true;
  if (AnyLit()) return false;
  lit_ = source.lit_;
  return true;
}

void Surface::FillBox(int x1, int y1, int x2, int y2, Colour c) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, width_ - 1);
  y2 = std::min(y2, height_ - 1);
  if (x1 > x2 || y1 > y2) return;
  if (asBits_ && c != 0 && !HoldsAsBits(c)) ToPixels();
  if (!asBits_) {
    for (int y = y1; y <= y2; ++y) {
      Colour* row = &pixels_[Index(0, y)];
      std::fill(row + x1, row + x2 + 1, c);
    }
  } else {
    const int wFirst = x1 >> 6, wLast = x2 >> 6;
    const std::uint64_t firstMask = SpanMask(wFirst, x1, x2), lastMask = SpanMask(wLast, x1, x2);
    const std::uint64_t all = c != 0 ? ~std::uint64_t(0) : 0;
    std::uint64_t* row = &bits_[Word(0, y1)];
    const auto stride = std::size_t(words_);
    if (wFirst == wLast) {
      // A box within one word of each row, such as a scroll's two-column strip.
      const std::uint64_t mask = firstMask & lastMask, paint = all & mask;
      for (int y = y1; y <= y2; ++y, row += stride) row[wFirst] = (row[wFirst] & ~mask) | paint;
    } else {
      for (int y = y1; y <= y2; ++y, row += stride) {
        row[wFirst] = (row[wFirst] & ~firstMask) | (all & firstMask);
        for (int w = wFirst + 1; w < wLast; ++w) row[w] = all;
        row[wLast] = (row[wLast] & ~lastMask) | (all & lastMask);
      }
    }
  }
  ++generation_;
}

// Target rows y0..y1-1, columns x0..x1-1 take source pixel (x + dx, y + dy); both held as bits.
void Surface::CopyBits(const Surface& source, Surface& target, int dx, int dy, int x0, int x1, int y0, int y1) {
  const std::size_t sw = std::size_t(source.words_), tw = std::size_t(target.words_);
  if (dx == 0 && x0 == 0 && x1 == target.width_ && source.width_ == target.width_) {
    // Whole rows: one block of words.
    std::memcpy(&target.bits_[target.Word(0, y0)], &source.bits_[source.Word(0, y0 + dy)],
                std::size_t(y1 - y0) * tw * sizeof(std::uint64_t));
    return;
  }
  // Target word w takes the source's bits from 64 (w + q) + r on: from source words w + q and
  // w + q + 1, merged into the target under the word's mask of columns x0..x1-1.
  const int q = dx >= 0 ? dx / 64 : -((63 - dx) / 64);
  const auto r = unsigned(dx - 64 * q);
  const int wFirst = x0 >> 6, wLast = (x1 - 1) >> 6;
  const auto merge = [r](std::uint64_t& t, std::uint64_t lo, std::uint64_t hi, std::uint64_t mask) {
    const std::uint64_t v = (lo >> r) | ((hi << 1) << (63 - r));
    t = (t & ~mask) | (v & mask);
  };
  if (q < -1 || q > 0 || source.words_ != target.words_) {
    // Far or between images of other sizes: each word fetched with its bounds checked.
    for (int y = y0; y < y1; ++y) {
      const std::uint64_t* s = &source.bits_[source.Word(0, y + dy)];
      std::uint64_t* t = &target.bits_[target.Word(0, y)];
      auto at = [&](int i) { return i >= 0 && std::size_t(i) < sw ? s[i] : std::uint64_t(0); };
      for (int w = wFirst; w <= wLast; ++w) merge(t[w], at(w + q), at(w + q + 1), SpanMask(w, x0, x1 - 1));
    }
    return;
  }
  // Fewer than 64 columns: the words that take a pixel read source words -1 .. sw of their row.
  // Those outside the row are the last word of the row before and the first of the row after
  // (or the spare words), and give only pixels that the masks leave out.
  const std::uint64_t firstMask = SpanMask(wFirst, x0, x1 - 1), lastMask = SpanMask(wLast, x0, x1 - 1);
  const std::size_t rows = std::size_t(y1 - y0);
  std::uint64_t* t = &target.bits_[target.Word(0, y0)];
  const std::uint64_t* s = &source.bits_[source.Word(0, y0 + dy)] + q;
  if (wFirst == 0 && wLast == target.words_ - 1 && wLast > 0) {
    // Every word of the rows takes pixels, as in a scroll: the rows as one run of words, then
    // the edge words of each row merged with what they held where the copy leaves them. A last
    // word whose columns are all copied only drops what the run shifted past the right edge.
    const bool keepFirst = firstMask != ~std::uint64_t(0), keepLast = x1 < target.width_;
    std::vector<std::uint64_t> kept(keepFirst || keepLast ? 2 * rows : 0);
    for (std::size_t y = 0; y < kept.size() / 2; ++y) {
      kept[2 * y] = t[y * tw];
      kept[2 * y + 1] = t[y * tw + tw - 1];
    }
    for (std::size_t k = 0; k < rows * tw; ++k) t[k] = (s[k] >> r) | ((s[k + 1] << 1) << (63 - r));
    for (std::size_t y = 0; y < rows; ++y) {
      std::uint64_t& first = t[y * tw];
      if (keepFirst) first = (kept[2 * y] & ~firstMask) | (first & firstMask);
      std::uint64_t& last = t[y * tw + tw - 1];
      last = keepLast ? (kept[2 * y + 1] & ~lastMask) | (last & lastMask) : last & lastMask;
    }
    return;
  }
  for (std::size_t y = 0; y < rows; ++y, t += tw, s += sw) {
    for (int w = wFirst; w <= wLast; ++w) {
      const auto i = std::size_t(w);
      const std::uint64_t all = ~std::uint64_t(0);
      merge(t[i], s[i], s[i + 1], (w == wFirst ? firstMask : all) & (w == wLast ? lastMask : all));
    }
  }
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
  if (&source == &target) {
    // Within one image: copy from a copy, so no pixel is read after it was overwritten.
    const Surface before(source);
    CopyImage(before, target, tx, ty, sx, sy);
    return;
  }
  target.TryBits();
  if (target.TakesBitsOf(source)) {
    CopyBits(source, target, dx, dy, x0, x1, y0, y1);
  } else {
    if (target.asBits_) target.ToPixels();
    const Colour* from = source.pixels();
    const std::size_t n = std::size_t(x1 - x0);
    for (int y = y0; y < y1; ++y) {
      std::memcpy(&target.pixels_[target.Index(x0, y)], &from[source.Index(x0 + dx, y + dy)], n * sizeof(Colour));
    }
    target.TryBits();
  }
  ++target.generation_;
}

const Colour* Surface::pixels() const {
  if (!asBits_) return pixels_.data();
  if (expandedGeneration_ != generation_) {
    expanded_.resize(std::size_t(width_) * std::size_t(height_));
    for (int y = 0; y < height_; ++y) ExpandRow(y, &expanded_[Index(0, y)]);
    expandedGeneration_ = generation_;
  }
  return expanded_.data();
}

void Surface::ExpandRow(int y, Colour* out, Colour extra) const {
  if (!asBits_) {
    const Colour* row = &pixels_[Index(0, y)];
    for (int x = 0; x < width_; ++x) out[x] = row[x] | extra;
    return;
  }
  // Four pixels at a time: each nibble of the bits picks which of its four pixels take on.
  static constexpr auto kPicks = [] {
    std::array<std::array<Colour, 4>, 16> t{};
    for (unsigned n = 0; n < 16; ++n) {
      for (unsigned i = 0; i < 4; ++i) t[n][i] = (n >> i) & 1u ? ~Colour(0) : 0;
    }
    return t;
  }();
  const std::uint64_t* row = &bits_[Word(0, y)];
  const Colour off = extra, flip = lit_;
  int x = 0;
  for (; x + 64 <= width_; x += 64) {
    std::uint64_t bits = row[x >> 6];
    for (int n = 0; n < 16; ++n, bits >>= 4) {
      const auto& pick = kPicks[bits & 15u];
      for (int i = 0; i < 4; ++i) out[x + 4 * n + i] = off | (flip & pick[std::size_t(i)]);
    }
  }
  for (; x < width_; ++x) out[x] = (row[x >> 6] >> (unsigned(x) & 63u)) & 1u ? lit_ | extra : off;
}

}  // namespace pw
