// The five flag-setting instructions: flag from the operands as they were, VF written
// first, operands read again, VX written last. X = F and Y = F show the order.
#include <gtest/gtest.h>

#include "tests/support/instruction_case.h"

namespace pw::test {
namespace {

TEST(InstructionsArithmetic, AddWithCarry) {
  const InstructionCase cases[] = {
      {"200 + 100", "V1=200 V2=100", {"ADD V1, V2"}, 1, "V1=44 VF=1"},
      {"255 + 1", "V1=255 V2=1", {"ADD V1, V2"}, 1, "V1=0 VF=1"},
      {"1 + 1 clears the flag", "V1=1 V2=1 VF=7", {"ADD V1, V2"}, 1, "V1=2 VF=0"},
      {"128 + 127 just fits", "V1=128 V2=127 VF=7", {"ADD V1, V2"}, 1, "V1=255 VF=0"},
      {"X = F: the flag 1, then VF := 1 + 100", "VF=200 V1=100", {"ADD VF, V1"}, 1, "VF=101"},
      {"Y = F: the sum is made with the flag", "V1=200 VF=100", {"ADD V1, VF"}, 1, "V1=201 VF=1"},
      {"X = Y = F", "VF=200", {"ADD VF, VF"}, 1, "VF=2"},
      {"X = Y", "V1=128", {"ADD V1, V1"}, 1, "V1=0 VF=1"},
  };
  for (const auto& c : cases) RunCase(c);
}

TEST(InstructionsArithmetic, SubtractionsSetTheFlagWhenNothingIsBorrowed) {
  const InstructionCase cases[] = {
      {"8XY5 5 - 5: equal operands give 1", "V1=5 V2=5", {"SUB V1, V2"}, 1, "V1=0 VF=1"},
      {"8XY5 3 - 10", "V1=3 V2=10 VF=1", {"SUB V1, V2"}, 1, "V1=249 VF=0"},
      {"8XY5 10 - 3", "V1=10 V2=3", {"SUB V1, V2"}, 1, "V1=7 VF=1"},
      {"8XY5 X = F: 1 - 3 after the flag", "VF=10 V1=3", {"SUB VF, V1"}, 1, "VF=254"},
      {"8XY5 Y = F: 10 - 1 after the flag", "V1=10 VF=3", {"SUB V1, VF"}, 1, "V1=9 VF=1"},
      {"8XY7 VX 10, VY 3", "V1=10 V2=3 VF=1", {"SUBN V1, V2"}, 1, "V1=249 VF=0"},
      {"8XY7 VX 3, VY 10", "V1=3 V2=10", {"SUBN V1, V2"}, 1, "V1=7 VF=1"},
      {"8XY7 equal operands give 1", "V1=9 V2=9", {"SUBN V1, V2"}, 1, "V1=0 VF=1"},
      {"8XY7 X = F: 10 - 1 after the flag", "VF=3 V1=10", {"SUBN VF, V1"}, 1, "VF=9"},
      {"8XY7 Y = F: 1 - 3 after the flag", "V1=3 VF=10", {"SUBN V1, VF"}, 1, "V1=254 VF=1"},
      {"8FF5 gives 0", "VF=77", {"SUB VF, VF"}, 1, "VF=0"},
  };
  for (const auto& c : cases) RunCase(c);
}

TEST(InstructionsArithmetic, ShiftsActOnVXAndIgnoreY) {
  const InstructionCase cases[] = {
      {"8XY6 7", "V1=7 V2=0xFF", {"SHR V1, V2"}, 1, "V1=3 VF=1"},
      {"8XY6 8", "V1=8 V2=1 VF=1", {"SHR V1, V2"}, 1, "V1=4 VF=0"},
      {"8XY6 with Y = F uses VX", "V1=6 VF=1", {"SHR V1, VF"}, 1, "V1=3 VF=0"},
      {"8FY6: the shifted flag is what VF keeps", "VF=7", {"SHR VF"}, 1, "VF=0"},
      {"8XYE 0x81", "V1=0x81 V2=0", {"SHL V1, V2"}, 1, "V1=0x02 VF=1"},
      {"8XYE 0x40", "V1=0x40 V2=0xFF VF=1", {"SHL V1, V2"}, 1, "V1=0x80 VF=0"},
      {"8FYE with VF = 0x80 ends as 2", "VF=0x80", {"SHL VF"}, 1, "VF=2"},
      {"8XFE with Y = F uses VX", "V1=0x81 VF=0", {"SHL V1, VF"}, 1, "V1=0x02 VF=1"},
  };
  for (const auto& c : cases) RunCase(c);
}

}  // namespace
}  // namespace pw::test
