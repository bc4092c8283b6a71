// One row of an instruction table: the state before, a program, the state after.
//
// States are written as NAME=VALUE words: V0..VF, I, PC, SP, DT, ST, M[addr] and S[entry]
// (memory byte, stack entry). A list gives consecutive places (V0=1,2,3 or M[0x300]=1,5,8);
// a range fills them (M[0x300..0x30F]=0, S[0..256]=0x202 or V0..VE=1). ProgramCounter, when
// not named "after", is 0x200 plus two for each step. Values are decimal, 0x hex or 0b binary.
// The program starts at 0x200 after a Reset, so V0..VF, I, SP, the stack, the timers and
// memory set "before" are what it finds. Everything not named "after" must be as it was.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/machine.h"

namespace pw::test {

struct InstructionCase {
  const char* name;
  const char* before;
  std::vector<std::string> program;  // assembler lines
  int steps;                         // instructions to run
  const char* after;
  const char* fault = nullptr;       // a part of the stop message, when the program must stop
  std::vector<double> randoms = {};  // the host's random numbers, in turn
};

// The state words for any test: SetState sets the places named (PC too) on the machine as it
// is; ExpectState reports each named place that does not hold its value.
void SetState(Machine& m, std::string_view words);
void ExpectState(const Machine& m, std::string_view words);

// Runs the case through the headless host and reports every difference.
void RunCase(const InstructionCase& c);

// Runs the case's first instruction with a Reset (and a Pause, so that nothing runs after
// it) handled inside the handler's first pump call: everything must stay as it was before
// the instruction, but for the ProgramCounter that the Reset puts back at 0x200. (The delay
// timer must be 0 or 1 before, since every pass of the run loop steps a higher one down.)
void RunCaseWithResetInFirstPump(const InstructionCase& c);

}  // namespace pw::test
