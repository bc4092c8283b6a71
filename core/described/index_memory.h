#pragma once
#include <cstdint>
#include <limits>

#include "core/machine.h"
#include "core/operands.h"

namespace pw {

// Index is never masked or wrapped: it may pass the top of memory, and only the access
// that then uses it stops the program. Accesses are tested one address at a time, so the
// bytes before a failing address are stored or loaded.

namespace index_detail {

// Far past any address, and so far below the top of the type that whatever adds a row or a
// register number to Index cannot overflow.
inline constexpr std::int64_t kIndexCeiling = std::numeric_limits<std::int64_t>::max() / 2;

// Index + k, kept in the type's range whatever Index holds.
inline std::int64_t At(std::int64_t index, int k) {
  return index > std::numeric_limits<std::int64_t>::max() - k ? std::numeric_limits<std::int64_t>::max()
                                                               : index + k;
}

}  // namespace index_detail

inline void LoadIndexWithConstant(std::int64_t& index, std::uint16_t op) { index = NNN(op); }

// No 12- or 16-bit wrap and no flag. Only an endless series of adds could reach the ceiling;
// Index then stays there.
inline void AddRegToIndex(const Registers& v, std::int64_t& index, std::uint16_t op) {
  const int vx = v[std::size_t(X(op))];
  if (index < index_detail::kIndexCeiling - vx) {
    index += vx;
  } else if (index < index_detail::kIndexCeiling) {
    index = index_detail::kIndexCeiling;
  }
}

// The font lives at 0x1000, deliberately. VX is not masked: above 15 it points past the font
// into ordinary memory.
inline void PointIndexToFont(const Registers& v, std::int64_t& index, std::uint16_t op) {
  index = kFontAddress + 5 * std::int64_t(v[std::size_t(X(op))]);
}

inline void LoadIndexWithConstant(Machine& m) {
  LoadIndexWithConstant(m.Index, m.opcode);
}
inline void AddRegToIndex(Machine& m) {
  AddRegToIndex(m.Reg, m.Index, m.opcode);
}
inline void PointIndexToFont(Machine& m) {
  PointIndexToFont(m.Reg, m.Index, m.opcode);
}

inline void StoreBCD(Machine& m) {
  // Ones first, at Index + 2, so an Index above 8190 stops the program before any write.
  int v = VX(m);
  for (int k = 2; k >= 0; --k) {
    if (!m.WriteMemory(index_detail::At(m.Index, k), std::uint8_t(v % 10))) return;
    v /= 10;
  }
}

inline void StoreRegsAtIndex(Machine& m) {
  // Index stays where it was, deliberately.
  for (int k = 0; k <= X(m); ++k) {
    if (!m.WriteMemory(index_detail::At(m.Index, k), m.Reg[std::size_t(k)])) return;
  }
}

inline void LoadRegsFromIndex(Machine& m) {
  // Index stays where it was, deliberately.
  for (int k = 0; k <= X(m); ++k) {
    std::uint8_t value = 0;
    if (!m.ReadMemory(index_detail::At(m.Index, k), value)) return;
    m.Reg[std::size_t(k)] = value;
  }
}

}  // namespace pw
