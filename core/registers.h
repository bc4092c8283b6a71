#pragma once
#include "core/machine.h"
#include "core/operands.h"

namespace pw {

// None of these writes VF, unless X is F and the result itself lands there.

inline void LoadRegWithConstant(Machine& m) {
  if (!m.Pump()) return;
  VX(m) = std::uint8_t(NN(m));
}

inline void AddConstantToReg(Machine& m) {
  if (!m.Pump()) return;
  int sum = VX(m) + NN(m);
  if (sum > 255) sum -= 256;  // and no carry flag
  VX(m) = std::uint8_t(sum);
}

inline void LoadRegWithReg(Machine& m) {
  if (!m.Pump()) return;
  VX(m) = VY(m);
}

inline void OrRegWithReg(Machine& m) {
  if (!m.Pump()) return;
  VX(m) = std::uint8_t(VX(m) | VY(m));
}

inline void AndRegWithReg(Machine& m) {
  if (!m.Pump()) return;
  VX(m) = std::uint8_t(VX(m) & VY(m));
}

inline void XorRegWithReg(Machine& m) {
  if (!m.Pump()) return;
  VX(m) = std::uint8_t(VX(m) ^ VY(m));
}

inline void CreateRandomNumber(Machine& m) {
  if (!m.Pump()) return;
  const double scaled = 256.0 * m.host.Rnd();  // exactly one draw per instruction
  // A host number outside [0, 1) (or NaN) is kept in range rather than converted blindly.
  int b = 0;
  if (scaled >= 256.0) {
    b = 255;
  } else if (scaled > 0.0) {
    b = int(scaled);
  }
  VX(m) = std::uint8_t(b & NN(m));
}

}  // namespace pw
