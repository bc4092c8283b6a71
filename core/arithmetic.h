#pragma once
#include "core/machine.h"
#include "core/operands.h"

namespace pw {

// The five flag-setting instructions keep one fixed order, and it is deliberate: the flag
// is computed from the operands as they were and written to VF first; then the operands
// are read again (so with Y = F the result is computed from the flag) and the result goes
// to VX last (so with X = F the result, not the flag, is what VF holds). The shifts act
// on VX; Y is not used.

inline void AddRegToReg(Machine& m) {
  if (!m.Pump()) return;
  VF(m) = VX(m) + VY(m) > 255 ? 1 : 0;
  int sum = VX(m) + VY(m);
  if (sum > 255) sum -= 256;
  VX(m) = std::uint8_t(sum);
}

inline void SubRegFromReg(Machine& m) {
  if (!m.Pump()) return;
  VF(m) = VX(m) >= VY(m) ? 1 : 0;
  int difference = VX(m) - VY(m);
  if (difference < 0) difference += 256;
  VX(m) = std::uint8_t(difference);
}

inline void ShiftRegRight(Machine& m) {
  if (!m.Pump()) return;
  VF(m) = VX(m) & 0x01;
  VX(m) = std::uint8_t(VX(m) >> 1);
}

inline void RSubRegFromReg(Machine& m) {
  if (!m.Pump()) return;
  VF(m) = VY(m) >= VX(m) ? 1 : 0;
  int difference = VY(m) - VX(m);
  if (difference < 0) difference += 256;
  VX(m) = std::uint8_t(difference);
}

inline void ShiftRegLeft(Machine& m) {
  if (!m.Pump()) return;
  VF(m) = (VX(m) & 0x80) != 0 ? 1 : 0;
  int product = 2 * VX(m);
  if (product > 255) product -= 256;
  VX(m) = std::uint8_t(product);
}

}  // namespace pw
