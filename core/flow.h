#pragma once
#include "core/machine.h"
#include "core/operands.h"

namespace pw {

// ProgramCounter already points past the instruction being executed: calls push that
// address and skips step over one more two-byte instruction. Targets are never masked;
// one outside memory is caught by the next fetch.

inline void JumpToAddress(Machine& m) {
  if (!m.Pump()) return;
  m.ProgramCounter = NNN(m);
}

inline void JumpToSub(Machine& m) {
  if (!m.Pump()) return;
  if (m.StackPointer < 0 || m.StackPointer >= kStackSize) {
    m.Fault(m.StackPointer < 0 ? "a call with the stack pointer below the stack"
                               : "the call stack is full (257 return addresses)");
    return;
  }
  m.Stack[std::size_t(m.StackPointer)] = std::int16_t(m.ProgramCounter);
  ++m.StackPointer;
  m.ProgramCounter = NNN(m);
}

inline void ReturnFromSub(Machine& m) {
  if (!m.Pump()) return;
  // The pointer is tested before it moves, so a return from an empty stack stops the
  // program with StackPointer still at 0 rather than at -1.
  if (m.StackPointer <= 0 || m.StackPointer > kStackSize) {
    m.Fault(m.StackPointer <= 0 ? "a return with an empty call stack"
                                : "a return with the stack pointer above the stack");
    return;
  }
  --m.StackPointer;
  m.ProgramCounter = m.Stack[std::size_t(m.StackPointer)];
}

inline void JumpToAddressPlusReg0(Machine& m) {
  if (!m.Pump()) return;
  // Always V0, whatever the first digit of NNN: the target lies in 0..4350.
  m.ProgramCounter = NNN(m) + m.Reg[0];
}

inline void SkipIfRegEqual(Machine& m) {
  if (!m.Pump()) return;
  if (VX(m) == NN(m)) m.ProgramCounter += 2;
}

inline void SkipIfRegNotEqual(Machine& m) {
  if (!m.Pump()) return;
  if (VX(m) != NN(m)) m.ProgramCounter += 2;
}

// 5XYN and 9XYN never look at N.
inline void SkipIfRegEqualReg(Machine& m) {
  if (!m.Pump()) return;
  if (VX(m) == VY(m)) m.ProgramCounter += 2;
}

inline void SkipIfRegNotEqualReg(Machine& m) {
  if (!m.Pump()) return;
  if (VX(m) != VY(m)) m.ProgramCounter += 2;
}

}  // namespace pw
