#include "common/palettes.h"

namespace pw {

std::optional<std::size_t> FindPalette(std::string_view id) {
  for (std::size_t i = 0; i < std::size(kPalettes); ++i) {
    if (kPalettes[i].id == id) return i;
  }
  return std::nullopt;
}

std::string PaletteWords() {
  std::string words;
  for (const Palette& p : kPalettes) {
    if (!words.empty()) words += '|';
    words += p.id;
  }
  return words;
}

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool ParseColours(std::string_view text, PaletteColours& colours, std::string& why) {
  PaletteColours read{};
  std::size_t count = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(',', start);
    const std::string_view item = text.substr(start, comma == std::string_view::npos ? comma : comma - start);
    if (count == 4) {
      why = "takes 2 or 4 colours, not more";
      return false;
    }
    if (item.size() != 6) {
      why = "needs colours of six hexadecimal digits RRGGBB, not '" + std::string(item) + "'";
      return false;
    }
    std::uint32_t value = 0;
    for (const char c : item) {
      const int digit = HexValue(c);
      if (digit < 0) {
        why = "needs colours of six hexadecimal digits RRGGBB, not '" + std::string(item) + "'";
        return false;
      }
      value = value << 4 | std::uint32_t(digit);
    }
    read[count++] = value;
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  if (count != 2 && count != 4) {
    why = "takes 2 or 4 colours (unlit,lit or unlit,lit,plane 2,both planes)";
    return false;
  }
  if (count == 2) read[2] = read[3] = read[1];
  colours = read;
  return true;
}

}  // namespace pw
