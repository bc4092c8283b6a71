// The register instructions: each over the sixteen registers wherever they are held (the run
// loop's copy, core/described/quick_run.h), and the handler over the machine that applies it to `Reg`.
// CXNN draws from the host and has the handler alone.
#pragma once
#include "core/machine.h"
#include "core/operands.h"
#include "host/host.h"

namespace pw {

// None of these writes VF, unless X is F and the result itself lands there.

inline void LoadRegWithConstant(Registers& v, std::uint16_t op) { v[std::size_t(X(op))] = std::uint8_t(NN(op)); }
// Modulo 256, and no carry flag.
inline void AddConstantToReg(Registers& v, std::uint16_t op) {
  v[std::size_t(X(op))] = std::uint8_t(v[std::size_t(X(op))] + NN(op));
}
inline void LoadRegWithReg(Registers& v, std::uint16_t op) { v[std::size_t(X(op))] = v[std::size_t(Y(op))]; }
inline void OrRegWithReg(Registers& v, std::uint16_t op) { v[std::size_t(X(op))] |= v[std::size_t(Y(op))]; }
inline void AndRegWithReg(Registers& v, std::uint16_t op) { v[std::size_t(X(op))] &= v[std::size_t(Y(op))]; }
inline void XorRegWithReg(Registers& v, std::uint16_t op) { v[std::size_t(X(op))] ^= v[std::size_t(Y(op))]; }

inline void LoadRegWithConstant(Machine& m) {
  LoadRegWithConstant(m.Reg, m.opcode);
}
inline void AddConstantToReg(Machine& m) {
  AddConstantToReg(m.Reg, m.opcode);
}
inline void LoadRegWithReg(Machine& m) {
  LoadRegWithReg(m.Reg, m.opcode);
}
inline void OrRegWithReg(Machine& m) {
  OrRegWithReg(m.Reg, m.opcode);
}
inline void AndRegWithReg(Machine& m) {
  AndRegWithReg(m.Reg, m.opcode);
}
inline void XorRegWithReg(Machine& m) {
  XorRegWithReg(m.Reg, m.opcode);
}

inline void CreateRandomNumber(Machine& m) {
  VX(m) = std::uint8_t(m.RandomByte() & NN(m));
}

}  // namespace pw
