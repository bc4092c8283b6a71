// The frame-paced machines' register instructions as forms over the registers and the
// instruction word alone: what their handlers apply to the machine and the frames' quick run
// (core/classic/quick_frames.cpp) to its copies of the registers, so that each rule is written
// once.
#pragma once
#include <array>
#include <cstdint>

namespace pw::classic::forms {

using Regs = std::array<std::uint8_t, 16>;

inline std::uint8_t& X(Regs& v, std::uint16_t op) { return v[(op >> 8) & 0xF]; }
inline std::uint8_t Y(const Regs& v, std::uint16_t op) { return v[(op >> 4) & 0xF]; }
inline std::uint8_t NN(std::uint16_t op) { return std::uint8_t(op & 0xFF); }

// The result goes to VX first and the flag to VF last: with X = F the flag is what stays.
inline void ResultThenFlag(Regs& v, std::uint16_t op, int result, int flag) {
  X(v, op) = std::uint8_t(result);
  v[15] = std::uint8_t(flag);
}
// 8XY1..3: the logic rule clears VF after the result.
inline void Logic(Regs& v, std::uint16_t op, int result, bool logicRule) {
  X(v, op) = std::uint8_t(result);
  if (logicRule) v[15] = 0;
}

inline void LoadConstant(Regs& v, std::uint16_t op) { X(v, op) = NN(op); }
inline void AddConstant(Regs& v, std::uint16_t op) { X(v, op) = std::uint8_t(X(v, op) + NN(op)); }  // no flag
inline void LoadReg(Regs& v, std::uint16_t op) { X(v, op) = Y(v, op); }
inline void Or(Regs& v, std::uint16_t op, bool logicRule) { Logic(v, op, X(v, op) | Y(v, op), logicRule); }
inline void And(Regs& v, std::uint16_t op, bool logicRule) { Logic(v, op, X(v, op) & Y(v, op), logicRule); }
inline void Xor(Regs& v, std::uint16_t op, bool logicRule) { Logic(v, op, X(v, op) ^ Y(v, op), logicRule); }
inline void Add(Regs& v, std::uint16_t op) {
  const int sum = X(v, op) + Y(v, op);
  ResultThenFlag(v, op, sum & 0xFF, sum > 255 ? 1 : 0);
}
inline void Sub(Regs& v, std::uint16_t op) {
  const int x = X(v, op), y = Y(v, op);
  ResultThenFlag(v, op, (x - y) & 0xFF, x >= y ? 1 : 0);
}
inline void RSub(Regs& v, std::uint16_t op) {
  const int x = X(v, op), y = Y(v, op);
  ResultThenFlag(v, op, (y - x) & 0xFF, y >= x ? 1 : 0);
}
// What the shifts shift: VX in place by the shift rule, else VY.
inline void ShiftRight(Regs& v, std::uint16_t op, bool shiftRule) {
  const int s = shiftRule ? X(v, op) : Y(v, op);
  ResultThenFlag(v, op, s >> 1, s & 1);
}
inline void ShiftLeft(Regs& v, std::uint16_t op, bool shiftRule) {
  const int s = shiftRule ? X(v, op) : Y(v, op);
  ResultThenFlag(v, op, (s << 1) & 0xFF, s >> 7);
}

// The skips' conditions.
inline bool EqualConstant(Regs& v, std::uint16_t op) { return X(v, op) == NN(op); }
inline bool EqualReg(Regs& v, std::uint16_t op) { return X(v, op) == Y(v, op); }

// BXNN: XNN + VX, where X is the address's own first digit; BNNN: NNN + V0.
inline std::int32_t JumpPlusRegTarget(Regs& v, std::uint16_t op, bool jumpRule) {
  return (op & 0xFFF) + (jumpRule ? X(v, op) : v[0]);
}

}  // namespace pw::classic::forms
