#include "core/classic/dispatch.h"

namespace pw {
namespace {

constexpr int Digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;  // X, Y or N: an operand, any value
}

constexpr std::array<std::uint8_t, 65536> BuildRows(std::uint8_t set) {
  std::array<std::uint8_t, 65536> rows{};
  for (std::uint8_t& r : rows) r = kNoClassicRow;
  for (std::size_t r = 0; r < kClassicRows; ++r) {
    const ClassicInstruction& row = kClassicInstructions[r];
    if (!(row.sets & set)) continue;
    // The digits the pattern names give the bits every match has; the operands run through all values.
    std::uint16_t fixed = 0, value = 0;
    for (int i = 0; i < 4; ++i) {
      const int d = Digit(row.pattern[std::size_t(i)]);
      if (d < 0) continue;
      fixed = std::uint16_t(fixed | (0xF << (12 - 4 * i)));
      value = std::uint16_t(value | (d << (12 - 4 * i)));
    }
    const std::uint16_t free = std::uint16_t(~fixed);
    std::uint16_t bits = 0;
    do {
      std::uint8_t& at = rows[std::uint16_t(value | bits)];
      if (at == kNoClassicRow) at = std::uint8_t(r);
      bits = std::uint16_t((bits - free) & free);  // the next combination of the free bits
    } while (bits != 0);
  }
  return rows;
}

}  // namespace

constinit const std::array<std::uint8_t, 65536> kChip8Rows = BuildRows(kInChip8);
constinit const std::array<std::uint8_t, 65536> kSuperChipRows = BuildRows(kInSuperChip);
constinit const std::array<std::uint8_t, 65536> kXoChipRows = BuildRows(kInXoChip);
constinit const std::array<std::uint8_t, 65536> kTwoPageRows = BuildRows(kInChip8 | kInTwoPage);

}  // namespace pw
