// The operands an instruction's digits name: X, Y, N, NN and NNN, read from the instruction word
// (high byte first). Every handler takes them from `opcode`, never from the nibble fields (which
// hold the same digits for whatever looks from outside: core/described/handlers.h); the register, jump,
// skip and Index instructions also have a form over the registers alone, which takes the word as
// a parameter.
#pragma once
#include <array>
#include <cstdint>

#include "core/machine.h"

namespace pw {

// V0..VF, wherever they are held: the machine's own, or the run loop's copy.
using Registers = std::array<std::uint8_t, 16>;

inline int X(std::uint16_t op) { return (op >> 8) & 0xF; }
inline int Y(std::uint16_t op) { return (op >> 4) & 0xF; }
inline int N(std::uint16_t op) { return op & 0xF; }
inline int NN(std::uint16_t op) { return op & 0xFF; }
inline int NNN(std::uint16_t op) { return op & 0xFFF; }

inline int X(const Machine& m) { return X(m.opcode); }
inline int Y(const Machine& m) { return Y(m.opcode); }
inline int N(const Machine& m) { return N(m.opcode); }
inline int NN(const Machine& m) { return NN(m.opcode); }
inline int NNN(const Machine& m) { return NNN(m.opcode); }
inline std::uint8_t& VX(Machine& m) { return m.Reg[std::size_t(X(m))]; }
inline std::uint8_t& VY(Machine& m) { return m.Reg[std::size_t(Y(m))]; }
inline std::uint8_t& VF(Machine& m) { return m.Reg[15]; }

}  // namespace pw
