// The operands an instruction's digits name: X, Y, NN and NNN. They are read from the fetched
// instruction word, which holds the same digits as the four nibble fields: the run loop has
// the word at hand, so a handler compiled into it needs no load of the nibbles.
#pragma once
#include <cstdint>

#include "core/machine.h"

namespace pw {

inline int X(const Machine& m) { return (m.opcode >> 8) & 0xF; }
inline int Y(const Machine& m) { return (m.opcode >> 4) & 0xF; }
inline std::uint8_t& VX(Machine& m) { return m.Reg[std::size_t(X(m))]; }
inline std::uint8_t& VY(Machine& m) { return m.Reg[std::size_t(Y(m))]; }
inline std::uint8_t& VF(Machine& m) { return m.Reg[15]; }
inline int NN(const Machine& m) { return m.opcode & 0xFF; }
inline int NNN(const Machine& m) { return m.opcode & 0xFFF; }

}  // namespace pw
