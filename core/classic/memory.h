// Memory access of the frame-paced machines: their memory ends at rules.memorySize (4 KB, or
// XO-CHIP's 64 KB), and an access past it stops the machine with the fault message.
#pragma once
#include <cstdint>
#include <cstring>

#include "core/machine.h"

namespace pw::classic {

[[gnu::cold]] bool OutsideMemory(Machine& m, const char* access, std::int64_t address);

inline bool Read(Machine& m, std::int64_t address, std::uint8_t& value) {
  if (address < 0 || address >= m.rules.memorySize) return OutsideMemory(m, "a read", address);
  value = m.Memory[std::size_t(address)];
  return true;
}
inline bool Write(Machine& m, std::int64_t address, std::uint8_t value) {
  if (address < 0 || address >= m.rules.memorySize) return OutsideMemory(m, "a write", address);
  m.Memory[std::size_t(address)] = value;
  return true;
}

// A sprite's `count` bytes from `address` (count <= 64), every one read before anything is
// drawn: where they lie in memory, or, read one by one into `scratch`, there; null when the
// sprite runs past the end of memory, which stops the machine and draws nothing.
inline const std::uint8_t* SpriteBytes(Machine& m, std::int64_t address, int count, std::uint8_t* scratch) {
  if (address >= 0 && address + count <= m.rules.memorySize) [[likely]] return &m.Memory[std::size_t(address)];
  for (int k = 0; k < count; ++k) {
    if (!Read(m, address + k, scratch[k])) return nullptr;
  }
  return scratch;
}

// The operands, from the instruction word.
inline int X(const Machine& m) { return (m.opcode >> 8) & 0xF; }
inline int Y(const Machine& m) { return (m.opcode >> 4) & 0xF; }
inline int N(const Machine& m) { return m.opcode & 0xF; }
inline std::uint8_t NN(const Machine& m) { return std::uint8_t(m.opcode & 0xFF); }
inline int NNN(const Machine& m) { return m.opcode & 0xFFF; }
inline std::uint8_t& VX(Machine& m) { return m.Reg[std::size_t(X(m))]; }
inline std::uint8_t& VY(Machine& m) { return m.Reg[std::size_t(Y(m))]; }

// A skip passes the next instruction: two bytes, or on XO-CHIP all four of F000 NNNN.
inline void SkipNext(Machine& m) {
  const std::int32_t pc = m.ProgramCounter;
  const bool longLoad = m.rules.XoChip() && pc >= 0 && pc + 1 < m.rules.memorySize &&
                        m.Memory[std::size_t(pc)] == 0xF0 && m.Memory[std::size_t(pc) + 1] == 0x00;
  m.ProgramCounter = pc + (longLoad ? 4 : 2);
}

}  // namespace pw::classic
