// Register loads, the constant add, the logic instructions and the random number.
#include <cmath>

#include <gtest/gtest.h>

#include "tests/support/instruction_case.h"

namespace pw::test {
namespace {

TEST(InstructionsRegisters, LoadsAndTheConstantAdd) {
  const InstructionCase cases[] = {
      {"6XNN loads the constant", "V5=3 VF=9", {"LD V5, 0xAB"}, 1, "V5=0xAB"},
      {"6FNN loads VF itself", "VF=9", {"LD VF, 7"}, 1, "VF=7"},
      {"7XNN past 255 loses 256 and leaves VF", "V3=250 VF=9", {"ADD V3, 10"}, 1, "V3=4"},
      {"7XNN up to 255 exactly", "V3=250 VF=9", {"ADD V3, 5"}, 1, "V3=255"},
      {"7FNN adds to VF with no carry of its own", "VF=200", {"ADD VF, 100"}, 1, "VF=44"},
      {"8XY0 copies VY", "V1=1 V2=77", {"LD V1, V2"}, 1, "V1=77"},
  };
  for (const auto& c : cases) RunCase(c);
}

TEST(InstructionsRegisters, LogicNeverTouchesVFUnlessXIsF) {
  const InstructionCase cases[] = {
      {"8XY1", "V1=0b1100 V2=0b1010 VF=5", {"OR V1, V2"}, 1, "V1=0b1110"},
      {"8XY2", "V1=0b1100 V2=0b1010 VF=5", {"AND V1, V2"}, 1, "V1=0b1000"},
      {"8XY3", "V1=0b1100 V2=0b1010 VF=5", {"XOR V1, V2"}, 1, "V1=0b0110"},
      {"8FY1 writes the result to VF", "VF=0x0F V2=0xF0", {"OR VF, V2"}, 1, "VF=0xFF"},
      {"8XF3 reads VF as an operand", "V1=0xFF VF=0x0F", {"XOR V1, VF"}, 1, "V1=0xF0"},
      {"8XX3 clears VX", "V4=0x5A VF=1", {"XOR V4, V4"}, 1, "V4=0"},
  };
  for (const auto& c : cases) RunCase(c);
}

TEST(InstructionsRegisters, RandomNumberIsOneDrawMaskedByNN) {
  const InstructionCase cases[] = {
      {"r = 0.5 gives 128", "VF=9", {"RND V4, 0xFF"}, 1, "V4=128", nullptr, {0.5}},
      {"r just below 1 gives 255", "", {"RND V4, 0xFF"}, 1, "V4=255", nullptr, {0.9999999}},
      {"NN = 0x0F keeps the low four bits", "", {"RND V4, 0x0F"}, 1, "V4=0x0F", nullptr, {0.9999999}},
      {"NN = 0 always gives 0", "V4=7", {"RND V4, 0"}, 1, "V4=0", nullptr, {0.7}},
      {"r = 0 gives 0", "V4=7", {"RND V4, 0xFF"}, 1, "V4=0", nullptr, {0.0}},
      {"each CXNN takes exactly one number", "", {"RND V1, 0xFF", "RND V2, 0xFF", "RND V3, 0xFF"}, 3,
       "V1=64 V2=192 V3=1", nullptr, {0.25, 0.75, 0.004}},
      {"a host number of 1 is kept in range", "", {"RND V4, 0xFF"}, 1, "V4=255", nullptr, {1.0}},
      {"a host number below 0 gives 0", "V4=7", {"RND V4, 0xFF"}, 1, "V4=0", nullptr, {-0.5}},
      {"a host NaN gives 0", "V4=7", {"RND V4, 0xFF"}, 1, "V4=0", nullptr, {std::nan("")}},
  };
  for (const auto& c : cases) RunCase(c);
}

}  // namespace
}  // namespace pw::test
