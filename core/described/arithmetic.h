// The flag-setting instructions, 8XY4, 8XY5, 8XY7 and the shifts: each rule once, over the sixteen
// registers wherever they are held (the run loop's copy, core/described/quick_run.h), and the handler over
// the machine that applies it to `Reg`.
#pragma once
#include "core/machine.h"
#include "core/operands.h"

namespace pw {

// The five keep one fixed order, and it is deliberate: the flag is computed from the operands as
// they were and written to VF first; then the operands are read again (so with Y = F the result
// is computed from the flag) and the result goes to VX last (so with X = F the result, not the
// flag, is what VF holds). The shifts act on VX; Y is not used.

inline void AddRegToReg(Registers& v, std::uint16_t op) {
  const std::size_t x = std::size_t(X(op)), y = std::size_t(Y(op));
  v[15] = v[x] + v[y] > 255 ? 1 : 0;
  v[x] = std::uint8_t(v[x] + v[y]);  // modulo 256
}

inline void SubRegFromReg(Registers& v, std::uint16_t op) {
  const std::size_t x = std::size_t(X(op)), y = std::size_t(Y(op));
  v[15] = v[x] >= v[y] ? 1 : 0;
  v[x] = std::uint8_t(v[x] - v[y]);
}

inline void ShiftRegRight(Registers& v, std::uint16_t op) {
  const std::size_t x = std::size_t(X(op));
  v[15] = v[x] & 0x01;
  v[x] = std::uint8_t(v[x] >> 1);
}

inline void RSubRegFromReg(Registers& v, std::uint16_t op) {
  const std::size_t x = std::size_t(X(op)), y = std::size_t(Y(op));
  v[15] = v[y] >= v[x] ? 1 : 0;
  v[x] = std::uint8_t(v[y] - v[x]);
}

inline void ShiftRegLeft(Registers& v, std::uint16_t op) {
  const std::size_t x = std::size_t(X(op));
  v[15] = (v[x] & 0x80) != 0 ? 1 : 0;
  v[x] = std::uint8_t(v[x] << 1);
}

inline void AddRegToReg(Machine& m) {
  AddRegToReg(m.Reg, m.opcode);
}
inline void SubRegFromReg(Machine& m) {
  SubRegFromReg(m.Reg, m.opcode);
}
inline void ShiftRegRight(Machine& m) {
  ShiftRegRight(m.Reg, m.opcode);
}
inline void RSubRegFromReg(Machine& m) {
  RSubRegFromReg(m.Reg, m.opcode);
}
inline void ShiftRegLeft(Machine& m) {
  ShiftRegLeft(m.Reg, m.opcode);
}

}  // namespace pw
