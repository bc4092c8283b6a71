// The jumps, calls and skips. Those that need only the registers and ProgramCounter have a form
// over those alone (the run loop's copies, core/described/quick_run.h) beside the handler over the machine.
#pragma once
#include "core/machine.h"
#include "core/operands.h"

namespace pw {

// ProgramCounter already points past the instruction being executed: calls push that
// address and skips step over one more two-byte instruction. Targets are never masked;
// one outside memory is caught by the next fetch.

inline void JumpToAddress(std::int32_t& pc, std::uint16_t op) { pc = NNN(op); }
// Always V0, whatever the first digit of NNN: the target lies in 0..4350.
inline void JumpToAddressPlusReg0(const Registers& v, std::int32_t& pc, std::uint16_t op) { pc = NNN(op) + v[0]; }
inline void SkipIfRegEqual(const Registers& v, std::int32_t& pc, std::uint16_t op) {
  if (v[std::size_t(X(op))] == NN(op)) pc += 2;
}
inline void SkipIfRegNotEqual(const Registers& v, std::int32_t& pc, std::uint16_t op) {
  if (v[std::size_t(X(op))] != NN(op)) pc += 2;
}
// 5XYN and 9XYN never look at N.
inline void SkipIfRegEqualReg(const Registers& v, std::int32_t& pc, std::uint16_t op) {
  if (v[std::size_t(X(op))] == v[std::size_t(Y(op))]) pc += 2;
}
inline void SkipIfRegNotEqualReg(const Registers& v, std::int32_t& pc, std::uint16_t op) {
  if (v[std::size_t(X(op))] != v[std::size_t(Y(op))]) pc += 2;
}

inline void JumpToAddress(Machine& m) {
  JumpToAddress(m.ProgramCounter, m.opcode);
}
inline void JumpToAddressPlusReg0(Machine& m) {
  JumpToAddressPlusReg0(m.Reg, m.ProgramCounter, m.opcode);
}
inline void SkipIfRegEqual(Machine& m) {
  SkipIfRegEqual(m.Reg, m.ProgramCounter, m.opcode);
}
inline void SkipIfRegNotEqual(Machine& m) {
  SkipIfRegNotEqual(m.Reg, m.ProgramCounter, m.opcode);
}
inline void SkipIfRegEqualReg(Machine& m) {
  SkipIfRegEqualReg(m.Reg, m.ProgramCounter, m.opcode);
}
inline void SkipIfRegNotEqualReg(Machine& m) {
  SkipIfRegNotEqualReg(m.Reg, m.ProgramCounter, m.opcode);
}

inline void JumpToSub(Machine& m) {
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

}  // namespace pw
