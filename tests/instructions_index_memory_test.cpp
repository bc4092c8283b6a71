// ANNN, FX1E, FX29, FX33, FX55, FX65: Index is never wrapped, and memory is tested one
// address at a time, so a transfer stops at the first address past 0x2000.
#include <gtest/gtest.h>

#include "tests/support/instruction_case.h"

namespace pw::test {
namespace {

TEST(InstructionsIndexMemory, IndexArithmetic) {
  const InstructionCase cases[] = {
      {"ANNN", "I=0x1234", {"LD I, 0xABC"}, 1, "I=0xABC"},
      {"FX1E 0x0FFF + 1", "I=0x0FFF V1=1 VF=7", {"ADD I, V1"}, 1, "I=0x1000"},
      {"FX1E past the top of memory is no fault", "I=8190 V1=10", {"ADD I, V1"}, 1, "I=8200"},
      {"FX1E has no 16-bit wrap", "I=0xFFFF V1=1", {"ADD I, V1"}, 1, "I=0x10000"},
      {"FX29 points at the glyph at 0x1000", "V1=0x0A", {"LD F, V1"}, 1, "I=0x1032"},
      {"FX29 0", "I=5 V1=0", {"LD F, V1"}, 1, "I=0x1000"},
      {"FX29 does not mask VX", "V1=0x1F", {"LD F, V1"}, 1, "I=0x109B"},
      {"FX29 255 points at 5371", "V1=0xFF", {"LD F, V1"}, 1, "I=5371"},
      {"FX2N behaves as FX29", "V1=1", {"DW 0xF120"}, 1, "I=0x1005"},
  };
  for (const auto& c : cases) RunCase(c);
}

TEST(InstructionsIndexMemory, DecimalDigits) {
  const InstructionCase cases[] = {
      {"158", "I=0x300 V1=158", {"LD B, V1"}, 1, "M[0x300]=1,5,8"},
      {"155", "I=0x300 V1=155", {"LD B, V1"}, 1, "M[0x300]=1,5,5"},
      {"255", "I=0x300 V1=255", {"LD B, V1"}, 1, "M[0x300]=2,5,5"},
      {"7", "I=0x300 V1=7 M[0x300]=9,9,9", {"LD B, V1"}, 1, "M[0x300]=0,0,7"},
      {"0", "I=0x300 V1=0 M[0x300]=9,9,9", {"LD B, V1"}, 1, "M[0x300]=0,0,0"},
      {"of VF", "I=0x300 VF=42", {"LD B, VF"}, 1, "M[0x300]=0,4,2"},
      {"FX30 converts like FX33", "I=0x300 V1=158", {"DW 0xF130"}, 1, "M[0x300]=1,5,8"},
      {"at 8190 it writes 8192, 8191, 8190", "I=8190 V1=158", {"LD B, V1"}, 1, "M[8190]=1,5,8"},
      {"at 8191 it stops before writing anything", "I=8191 V1=158 M[8190]=9,9,9", {"LD B, V1"}, 1, "",
       "a write outside memory (address 2001)"},
      {"an Index at the top of its range stops the program too", "I=0x7FFFFFFFFFFFFFFF V1=1", {"LD B, V1"}, 1,
       "", "a write outside memory"},
  };
  for (const auto& c : cases) RunCase(c);
}

TEST(InstructionsIndexMemory, RegisterBlocksLeaveIndexWhereItWas) {
  const InstructionCase cases[] = {
      {"FX55 with X = 0 stores V0 only", "I=0x300 V0=0xAA V1=0xBB", {"LD [I], V0"}, 1, "M[0x300]=0xAA"},
      {"FX55 with X = F stores all sixteen", "I=0x300 V0=1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16",
       {"LD [I], VF"}, 1, "M[0x300]=1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16"},
      {"FX55 up to 8192", "I=8189 V0=1,2,3,4", {"LD [I], V3"}, 1, "M[8189]=1,2,3,4"},
      {"FX55 stores the bytes before the first address past memory", "I=8190 V0=1,2,3,4",
       {"LD [I], V3"}, 1, "M[8190]=1,2,3", "a write outside memory (address 2001)"},
      {"FX55 from an Index past memory stores nothing", "I=8200 V0=1", {"LD [I], V0"}, 1, "",
       "a write outside memory (address 2008)"},
      {"FX65 with X = 0 loads V0 only", "I=0x300 M[0x300]=0xAA,0xBB", {"LD V0, [I]"}, 1, "V0=0xAA"},
      {"FX65 with X = F loads VF too", "I=0x300 M[0x300]=1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16",
       {"LD VF, [I]"}, 1, "V0=1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16"},
      {"FX65 with Index + X = 8192 succeeds", "I=8177 M[8177..8192]=0x5A", {"LD VF, [I]"}, 1,
       "V0..VF=0x5A"},
      {"FX65 with Index + X = 8193 stops at the last register", "I=8178 M[8178..8192]=0x5A VF=3",
       {"LD VF, [I]"}, 1, "V0..VE=0x5A", "a read outside memory (address 2001)"},
      {"FX5N and FX6N ignore N", "I=0x300 V0=9 M[0x301]=4", {"DW 0xF05F", "DW 0xF163"}, 2, "M[0x300]=9 V1=4"},
  };
  for (const auto& c : cases) RunCase(c);
}

}  // namespace
}  // namespace pw::test
