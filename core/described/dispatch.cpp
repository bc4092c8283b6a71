#include "core/described/dispatch.h"

namespace pw {
namespace {

constexpr std::uint16_t Digit(char c) { return std::uint16_t(c <= '9' ? c - '0' : c - 'A' + 10); }

constexpr std::array<std::uint8_t, 65536> BuildDecodeRows() {
  std::array<std::uint8_t, 65536> rows{};
  for (std::uint8_t& r : rows) r = kNoRow;
  for (std::size_t r = 0; r < kRows; ++r) {
    // The tested digits give the bits every match has; the others run through all values.
    std::uint16_t fixed = 0, value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      const char c = kInstructions[r].pattern[i];
      const int shift = 12 - 4 * int(i);
      if (c == '?') continue;
      fixed = std::uint16_t(fixed | (0xF << shift));
      value = std::uint16_t(value | (Digit(c) << shift));
    }
    const std::uint16_t free = std::uint16_t(~fixed);
    std::uint16_t bits = 0;
    do {
      std::uint8_t& row = rows[std::uint16_t(value | bits)];
      if (row == kNoRow) row = std::uint8_t(r);  // the first row that matches wins
      bits = std::uint16_t((bits - free) & free);  // the next combination of the free bits
    } while (bits != 0);
  }
  return rows;
}

}  // namespace

constinit const std::array<std::uint8_t, 65536> kDecodeRows = BuildDecodeRows();

}  // namespace pw
