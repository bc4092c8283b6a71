#include "host/shown_screen.h"

#include <algorithm>

namespace pw {

ShownScreen::ShownScreen(int width, int height)
    : width_(width),
      height_(height),
      row_(std::size_t(width)),
      index_(std::size_t(width) * std::size_t(height)),
      base_(index_.size(), 0xFF000000u),
      shown_(index_.size(), 0xFF000000u),
      glow_(index_.size()),
      age_(index_.size(), 0) {}

void ShownScreen::SetSource(int count, const PaletteColours& source) {
  const int c = count == 4 ? 4 : 2;
  if (c == sourceCount_ && source == source_) return;
  sourceCount_ = c;
  source_ = source;
  mapped_ = ~std::uint64_t(0);
}

void ShownScreen::SetRomColours(bool given, std::uint32_t lit, std::uint32_t unlit) {
  if (given == romColours_ && (!given || (lit == romLit_ && unlit == romUnlit_))) return;
  romColours_ = given;
  romLit_ = lit;
  romUnlit_ = unlit;
  mapped_ = ~std::uint64_t(0);
}

void ShownScreen::SetPalette(const std::optional<PaletteColours>& palette) {
  if (palette == palette_) return;
  palette_ = palette;
  mapped_ = ~std::uint64_t(0);
}

void ShownScreen::SetFade(int frames) {
  frames = std::clamp(frames, 0, 600);
  if (frames == fade_) return;
  fade_ = frames;
  std::fill(age_.begin(), age_.end(), std::uint16_t(0));
  fading_ = false;
  mapped_ = ~std::uint64_t(0);
}

std::uint8_t ShownScreen::IndexOf(Colour c) const {
  if (c == source_[0]) return 0;
  if (sourceCount_ == 4) {
    for (std::uint8_t i = 1; i < 4; ++i) {
      if (c == source_[i]) return i;
    }
  }
  return 1;
}

std::uint32_t ShownScreen::Shown(std::uint8_t index, Colour c) const {
  if (palette_) return (*palette_)[index];
  if (romColours_) return index == 0 ? romUnlit_ : romLit_;
  return c & 0xFFFFFFu;
}

void ShownScreen::Map(const Surface& surface) {
  for (int y = 0; y < height_; ++y) {
    surface.ExpandRow(y, row_.data());
    const std::size_t at = std::size_t(y) * std::size_t(width_);
    for (int x = 0; x < width_; ++x) {
      const std::uint8_t index = IndexOf(row_[std::size_t(x)]);
      index_[at + std::size_t(x)] = index;
      base_[at + std::size_t(x)] = 0xFF000000u | Shown(index, row_[std::size_t(x)]);
    }
  }
}

namespace {

// `from` a share `left` of `steps` of the way to `to`, channel by channel.
std::uint32_t Blend(std::uint32_t from, std::uint32_t to, int left, int steps) {
  std::uint32_t out = 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const int a = int(from >> shift & 0xFF), b = int(to >> shift & 0xFF);
    out |= std::uint32_t(b + (a - b) * left / steps) << shift;
  }
  return out;
}

}  // namespace

// A pixel that went off shows its last colour for one frame less each frame: after k frames
// off, (fade + 1 - k) / (fade + 1) of the way from the unlit colour, until it is unlit at
// k = fade + 1.
bool ShownScreen::Fade() {
  bool changed = false;
  fading_ = false;
  for (std::size_t i = 0; i < base_.size(); ++i) {
    std::uint32_t now = base_[i];
    if (index_[i] != 0) {
      age_[i] = 0;
      glow_[i] = now;
    } else if (age_[i] < fade_ + 1 && (age_[i] > 0 || shown_[i] != now)) {
      // Newly off (it was shown lit), or still fading.
      ++age_[i];
      if (age_[i] <= fade_) {
        now = Blend(glow_[i], base_[i], fade_ + 1 - age_[i], fade_ + 1);
        fading_ = true;
      }
    }
    if (now != shown_[i]) {
      shown_[i] = now;
      changed = true;
    }
  }
  return changed;
}

bool ShownScreen::Frame(const Surface& surface) {
  const bool fresh = surface.generation() != mapped_;
  if (!fresh && !fading_) return false;
  if (fresh) {
    mapped_ = surface.generation();
    Map(surface);
  }
  if (fade_ > 0) return Fade();
  if (!fresh) return false;
  const bool changed = shown_ != base_;
  shown_ = base_;
  return changed;
}

}  // namespace pw
