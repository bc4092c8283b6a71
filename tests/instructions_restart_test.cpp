// Every handler of the flow, register, index, memory and timer instructions runs the event
// pump before anything else: a Reset handled there abandons it with nothing changed.
#include <string>

#include <gtest/gtest.h>

#include "tests/support/instruction_case.h"

namespace pw::test {
namespace {

TEST(InstructionsRestart, AResetInTheFirstPumpCallChangesNothingOfTheHandlersState) {
  // Each state is one in which the instruction, had it run, would have changed something.
  const InstructionCase cases[] = {
      {"1NNN", "", {"JP 0x300"}, 1, ""},
      {"2NNN", "", {"CALL 0x300"}, 1, ""},
      {"2NNN with a full stack", "SP=257", {"CALL 0x300"}, 1, ""},
      {"00EE", "SP=1 S[0]=0x300", {"RET"}, 1, ""},
      {"00EE with an empty stack", "", {"RET"}, 1, ""},
      {"BNNN", "V0=2", {"JP V0, 0x300"}, 1, ""},
      {"3XNN", "V1=0", {"SE V1, 0"}, 1, ""},
      {"4XNN", "V1=0", {"SNE V1, 1"}, 1, ""},
      {"5XY0", "V1=3 V2=3", {"SE V1, V2"}, 1, ""},
      {"9XY0", "V1=3 V2=4", {"SNE V1, V2"}, 1, ""},
      {"6XNN", "", {"LD V1, 5"}, 1, ""},
      {"7XNN", "V1=1", {"ADD V1, 5"}, 1, ""},
      {"8XY0", "V2=9", {"LD V1, V2"}, 1, ""},
      {"8XY1", "V2=9", {"OR V1, V2"}, 1, ""},
      {"8XY2", "V1=3 V2=1", {"AND V1, V2"}, 1, ""},
      {"8XY3", "V2=9", {"XOR V1, V2"}, 1, ""},
      {"8XY4", "V1=200 V2=100", {"ADD V1, V2"}, 1, ""},
      {"8XY5", "V1=2 V2=1", {"SUB V1, V2"}, 1, ""},
      {"8XY6", "V1=3", {"SHR V1"}, 1, ""},
      {"8XY7", "V1=1 V2=3", {"SUBN V1, V2"}, 1, ""},
      {"8XYE", "V1=0x81", {"SHL V1"}, 1, ""},
      {"ANNN", "", {"LD I, 0x300"}, 1, ""},
      {"CXNN", "", {"RND V1, 0xFF"}, 1, "", nullptr, {0.5}},
      {"FX07", "DT=1", {"LD V1, DT"}, 1, ""},
      {"FX15", "V1=9", {"LD DT, V1"}, 1, ""},
      {"FX18", "V1=9", {"LD ST, V1"}, 1, ""},
      {"FX1E", "V1=1", {"ADD I, V1"}, 1, ""},
      {"FX29", "V1=1", {"LD F, V1"}, 1, ""},
      {"FX33", "I=0x300 V1=158", {"LD B, V1"}, 1, ""},
      {"FX33 past memory", "I=8191 V1=158", {"LD B, V1"}, 1, ""},
      {"FX55", "I=0x300 V0=1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16", {"LD [I], VF"}, 1, ""},
      {"FX65", "I=0x300 M[0x300..0x30F]=0x5A", {"LD VF, [I]"}, 1, ""},
  };
  for (const auto& c : cases) {
    // Every register, Index and a stack entry hold something, so that any write shows.
    const std::string before = std::string("V0..VF=0x11 I=0x345 S[0]=0x222 ") + c.before;
    InstructionCase busy = c;
    busy.before = before.c_str();
    RunCaseWithResetInFirstPump(busy);
  }
}

}  // namespace
}  // namespace pw::test
