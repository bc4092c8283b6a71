// The operands an instruction's digits name: X, Y, NN and NNN.
#pragma once
#include <cstdint>

#include "core/machine.h"

namespace pw {

inline std::uint8_t& VX(Machine& m) { return m.Reg[m.Nibble2]; }
inline std::uint8_t& VY(Machine& m) { return m.Reg[m.Nibble3]; }
inline std::uint8_t& VF(Machine& m) { return m.Reg[15]; }
inline int NN(const Machine& m) { return (m.Nibble3 << 4) | m.Nibble4; }
inline int NNN(const Machine& m) { return (m.Nibble2 << 8) | (m.Nibble3 << 4) | m.Nibble4; }

}  // namespace pw
