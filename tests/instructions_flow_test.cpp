// Jumps, calls, returns and skips: ProgramCounter already points past the instruction.
#include <gtest/gtest.h>

#include "tests/support/instruction_case.h"

namespace pw::test {
namespace {

TEST(InstructionsFlow, JumpsCallsAndReturns) {
  const InstructionCase cases[] = {
      {"1NNN jumps", "", {"JP 0xABC"}, 1, "PC=0xABC"},
      {"2NNN pushes the address after it", "", {"CALL 0x456"}, 1, "PC=0x456 SP=1 S[0]=0x202"},
      {"2NNN at 0x300 and a later 00EE continue at 0x302", "",
       {"JP 0x300", "ORG 0x300", "CALL sub", "ORG 0x400", "sub: RET"}, 3, "PC=0x302 S[0]=0x302"},
      {"00EE takes the top entry", "SP=2 S[0]=0x300,0x456", {"RET"}, 1, "PC=0x456 SP=1"},
      {"a return address may be odd", "SP=1 S[0]=0x301", {"RET"}, 1, "PC=0x301 SP=0"},
      {"00EE with the second digit set returns all the same", "SP=1 S[0]=0x300", {"DW 0x0AEE"}, 1,
       "PC=0x300 SP=0"},
      {"a call continues from the StackPointer an earlier run left", "SP=256", {"CALL 0x300"}, 1,
       "PC=0x300 SP=257 S[256]=0x202"},
      {"BNNN adds V0 although NNN starts with 2", "V0=0x10 V2=0x55", {"JP V0, 0x234"}, 1, "PC=0x244"},
      {"BNNN reaches 4350 at most, unmasked", "V0=0xFF", {"JP V0, 0xFFF"}, 1, "PC=0x10FE"},
  };
  for (const auto& c : cases) RunCase(c);
}

TEST(InstructionsFlow, TheStackHolds257ReturnAddresses) {
  const InstructionCase cases[] = {
      {"257 nested calls succeed", "", {"loop: CALL loop"}, 257, "PC=0x200 SP=257 S[0..256]=0x202"},
      {"the 258th call stops the program and changes nothing", "", {"loop: CALL loop"}, 258,
       "PC=0x202 SP=257 S[0..256]=0x202", "the call stack is full (257 return addresses) at 200: 2 2 0 0."},
      {"a return from an empty stack stops the program with StackPointer at 0", "V0=1", {"RET"}, 1,
       "PC=0x202 SP=0", "a return with an empty call stack at 200: 0 0 E E."},
      {"a full stack unwinds with 257 returns, and the 258th stops the program", "",
       {"CALL outer", "RET", "outer: CALL sub", "RET",
        "sub: ADD V0, 1", "SE V0, 0", "CALL sub", "RET"},  // 2 calls, then 255 from sub: 257 deep
       2000, "V0=0 PC=0x204 SP=0 S[0]=0x202 S[1]=0x206 S[2..256]=0x20E", "a return with an empty call stack at 202"},
  };
  for (const auto& c : cases) RunCase(c);
}

TEST(InstructionsFlow, SkipsPassOverTwoBytes) {
  const InstructionCase cases[] = {
      {"3XNN with VX = NN skips", "V1=0x42", {"SE V1, 0x42"}, 1, "PC=0x204"},
      {"3XNN with VX != NN does not", "V1=0x41", {"SE V1, 0x42"}, 1, "PC=0x202"},
      {"4XNN with VX = NN does not skip", "V1=0x42", {"SNE V1, 0x42"}, 1, "PC=0x202"},
      {"4XNN with VX != NN skips", "V1=0x41", {"SNE V1, 0x42"}, 1, "PC=0x204"},
      {"5XY0 with VX = VY skips", "V1=7 V2=7", {"SE V1, V2"}, 1, "PC=0x204"},
      {"5XY0 with VX != VY does not", "V1=7 V2=8", {"SE V1, V2"}, 1, "PC=0x202"},
      {"5XY3 behaves as 5XY0", "V1=7 V2=7", {"DW 0x5123"}, 1, "PC=0x204"},
      {"9XY0 with VX != VY skips", "V1=7 V2=8", {"SNE V1, V2"}, 1, "PC=0x204"},
      {"9XY0 with VX = VY does not", "V1=7 V2=7", {"SNE V1, V2"}, 1, "PC=0x202"},
      {"9XY7 behaves as 9XY0", "V1=7 V2=8", {"DW 0x9127"}, 1, "PC=0x204"},
      {"the skipped instruction does not run", "V1=1", {"SE V1, 1", "LD V2, 1", "LD V3, 1"}, 2,
       "V3=1 PC=0x206"},
      {"a skip lands two bytes on whatever follows", "V1=1", {"SE V1, 1", "DB 0x12", "DW 0x6401"}, 1,
       "PC=0x204"},
  };
  for (const auto& c : cases) RunCase(c);
}

}  // namespace
}  // namespace pw::test
