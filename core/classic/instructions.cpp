// The register, flow, index, memory and timer instructions of the frame-paced machines.
#include <string>

#include "common/text.h"
#include "core/classic/handlers.h"
#include "core/classic/memory.h"
#include "core/classic/register_forms.h"
#include "host/host.h"

namespace pw::classic {

bool OutsideMemory(Machine& m, const char* access, std::int64_t address) {
  std::string what = access;
  what += " outside memory (address ";
  AppendHex(what, std::uint64_t(address < 0 ? 0 : address));
  what += ')';
  m.Fault(what);
  return false;
}

void ExitProgram(Machine& m) { m.classic.exited = true; }

void JumpToAddress(Machine& m) { m.ProgramCounter = NNN(m); }

void JumpToSub(Machine& m) {
  if (m.StackPointer < 0 || m.StackPointer >= kStackSize) {
    m.Fault("the call stack is full (257 return addresses)");
    return;
  }
  m.Stack[std::size_t(m.StackPointer++)] = m.ProgramCounter;  // the whole address, 0x10000 too
  m.ProgramCounter = NNN(m);
}

void ReturnFromSub(Machine& m) {
  if (m.StackPointer <= 0 || m.StackPointer > kStackSize) {
    m.Fault("a return with an empty call stack");
    return;
  }
  // A return to 0x10000 (from a call at 0xFFFE) faults at the fetch, which names this return.
  m.ProgramCounter = m.Stack[std::size_t(--m.StackPointer)];
}

void JumpToAddressPlusReg(Machine& m) { m.ProgramCounter = forms::JumpPlusRegTarget(m.Reg, m.opcode, m.rules.jump); }

void SkipIfRegEqual(Machine& m) {
  if (forms::EqualConstant(m.Reg, m.opcode)) SkipNext(m);
}
void SkipIfRegNotEqual(Machine& m) {
  if (!forms::EqualConstant(m.Reg, m.opcode)) SkipNext(m);
}
void SkipIfRegEqualReg(Machine& m) {
  if (forms::EqualReg(m.Reg, m.opcode)) SkipNext(m);
}
void SkipIfRegNotEqualReg(Machine& m) {
  if (!forms::EqualReg(m.Reg, m.opcode)) SkipNext(m);
}

void LoadRegWithConstant(Machine& m) { forms::LoadConstant(m.Reg, m.opcode); }
void AddConstantToReg(Machine& m) { forms::AddConstant(m.Reg, m.opcode); }
void LoadRegWithReg(Machine& m) { forms::LoadReg(m.Reg, m.opcode); }
void OrRegWithReg(Machine& m) { forms::Or(m.Reg, m.opcode, m.rules.logic); }
void AndRegWithReg(Machine& m) { forms::And(m.Reg, m.opcode, m.rules.logic); }
void XorRegWithReg(Machine& m) { forms::Xor(m.Reg, m.opcode, m.rules.logic); }
void AddRegToReg(Machine& m) { forms::Add(m.Reg, m.opcode); }
void SubRegFromReg(Machine& m) { forms::Sub(m.Reg, m.opcode); }
void RSubRegFromReg(Machine& m) { forms::RSub(m.Reg, m.opcode); }
void ShiftRegRight(Machine& m) { forms::ShiftRight(m.Reg, m.opcode, m.rules.shift); }
void ShiftRegLeft(Machine& m) { forms::ShiftLeft(m.Reg, m.opcode, m.rules.shift); }

void LoadIndexWithConstant(Machine& m) { m.Index = NNN(m); }

void CreateRandomNumber(Machine& m) {
  VX(m) = std::uint8_t(m.RandomByte() & NN(m));
}

void GetDelayTimerIntoReg(Machine& m) { VX(m) = std::uint8_t(m.DelayTimer); }
void SetDelayTimer(Machine& m) { m.DelayTimer = VX(m); }
void SetSoundTimer(Machine& m) { m.SoundTimer = VX(m); }

void AddRegToIndex(Machine& m) {
  // Index stays far below any overflow: it can grow only by 255 an instruction.
  if (m.Index < (std::int64_t(1) << 40)) m.Index += VX(m);
}

void PointIndexToFont(Machine& m) { m.Index = m.rules.fontAddress + 5 * (VX(m) & 0xF); }
void PointIndexToBigFont(Machine& m) { m.Index = m.rules.bigFontAddress + 10 * (VX(m) & 0xF); }

void StoreBCD(Machine& m) {
  const int v = VX(m);
  const std::uint8_t digits[3] = {std::uint8_t(v / 100), std::uint8_t(v / 10 % 10), std::uint8_t(v % 10)};
  for (int k = 0; k < 3; ++k) {
    if (!Write(m, m.Index + k, digits[k])) return;
  }
}

namespace {

// Where FX55 and FX65 leave I: as it was, at I + X, or at I + X + 1, by the memory rules.
void AdvanceIndex(Machine& m) {
  if (m.rules.memoryLeaveIUnchanged) return;
  m.Index += X(m) + (m.rules.memoryIncrementByX ? 0 : 1);
}

}  // namespace

void StoreRegsAtIndex(Machine& m) {
  for (int k = 0; k <= X(m); ++k) {
    if (!Write(m, m.Index + k, m.Reg[std::size_t(k)])) return;
  }
  AdvanceIndex(m);
}

void LoadRegsFromIndex(Machine& m) {
  for (int k = 0; k <= X(m); ++k) {
    std::uint8_t v = 0;
    if (!Read(m, m.Index + k, v)) return;
    m.Reg[std::size_t(k)] = v;
  }
  AdvanceIndex(m);
}

namespace {

// SUPER-CHIP has eight flag registers; XO-CHIP sixteen, one for every register.
bool FlagsHold(Machine& m) {
  if (m.rules.XoChip() || X(m) < 8) return true;
  m.Fault("there are eight flag registers, for V0 to V7");
  return false;
}

}  // namespace

void StoreRegsInFlags(Machine& m) {
  if (!FlagsHold(m)) return;
  for (int k = 0; k <= X(m); ++k) m.classic.flags[std::size_t(k)] = m.Reg[std::size_t(k)];
}

void LoadRegsFromFlags(Machine& m) {
  if (!FlagsHold(m)) return;
  for (int k = 0; k <= X(m); ++k) m.Reg[std::size_t(k)] = m.classic.flags[std::size_t(k)];
}

}  // namespace pw::classic
