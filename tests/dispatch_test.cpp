// Decoding: which handler each bit pattern reaches, and the name the trace gives it.
#include <gtest/gtest.h>

#include "core/described/dispatch.h"
#include "tests/support/program.h"
#include "tests/support/rig.h"

namespace pw::test {
namespace {

struct DecodeCase {
  std::uint16_t opcode;
  const char* traceName;  // "" when the instruction matches no row
};

TEST(Dispatch, DecodesByTheTestedDigitsOnly) {
  const DecodeCase cases[] = {
      {0x6A02, "LoadRegWithConstant"}, {0x0000, ""}, {0x00E0, "ClearScreen"}, {0x01E0, "ClearScreen"},
      {0x0AEE, "ReturnFromSub"}, {0x00EE, "ReturnFromSub"}, {0x00C0, "ScrollDown"}, {0x05CF, "ScrollDown"},
      {0x00FB, "ScrollRight"}, {0x00FC, "ScrollLeft"}, {0x00FD, ""}, {0x00FE, "DisableExtendedScreen"},
      {0x00FF, "EnableExtendedScreen"}, {0x00E1, ""}, {0x0123, ""}, {0x1ABC, "JumpToAddress"},
      {0x2ABC, "JumpToSub"}, {0x3123, "SkipIfRegEqual"}, {0x4123, "SkipIfRegNotEqual"},
      {0x5121, "SkipIfRegEqualReg"}, {0x5120, "SkipIfRegEqualReg"}, {0x7012, "AddConstantToReg"},
      {0x8120, "LoadRegWithReg"}, {0x8121, "OrRegWIthReg"}, {0x8122, "AndRegWithReg"}, {0x8123, "XorRegWithReg"},
      {0x8124, "AddRegToReg"}, {0x8125, "SubRegFromReg"}, {0x8126, "ShiftRegRight"}, {0x8127, "RSubRegFromReg"},
      {0x812E, "ShiftRegLeft"}, {0x8128, ""}, {0x812D, ""}, {0x812F, ""}, {0x9124, "SkipIfRegNotEqualReg"},
      {0xA123, "LoadIndexWithConstant"}, {0xB234, "JumpToAddressPlusReg0"}, {0xC1FF, "CreateRandomNumber"},
      {0xD125, "DrawSprite"}, {0xD120, "DrawSprite"}, {0xE19E, "SkipIfKeyPressed"}, {0xE19F, "SkipIfKeyPressed"},
      {0xE1A1, "SkipIfKeyNotPressed"}, {0xE1A5, "SkipIfKeyNotPressed"}, {0xE10E, ""}, {0xE1B0, ""},
      {0xF107, "GetDelayTimerIntoReg"}, {0xF10A, "WaitForKeyPress"}, {0xF108, ""}, {0xF115, "SetDelayTimer"},
      {0xF118, "SetSoundTimer"}, {0xF11E, "AddRegToIndex"}, {0xF116, ""}, {0xF129, "PointIndexToFont"},
      {0xF120, "PointIndexToFont"}, {0xF133, "StoreBCD"}, {0xF130, "StoreBCD"}, {0xF155, "StoreRegsAtIndex"},
      {0xF165, "LoadRegsFromIndex"}, {0xF175, ""}, {0xF185, ""}, {0xF140, ""}, {0xFFFF, ""},
  };
  for (const auto& c : cases) {
    const Instruction* row = Decode(c.opcode);
    EXPECT_EQ(row ? std::string(row->traceName) : std::string(), c.traceName) << std::hex << c.opcode;
  }
}

TEST(Dispatch, FetchSplitsTheBytesIntoNibblesAndStepsPastThem) {
  Rig r;
  r.Program(Asm({"LD VA, 2"}));
  r.AfterInstructions(1, [&] {
    EXPECT_EQ(r.m.Nibble1, 6);
    EXPECT_EQ(r.m.Nibble2, 0xA);
    EXPECT_EQ(r.m.Nibble3, 0);
    EXPECT_EQ(r.m.Nibble4, 2);
    EXPECT_EQ(r.m.ProgramCounter, 0x202);
  });
  r.Run(1);
  EXPECT_EQ(r.host.Text1().Text(), "200: 6 A 0 2 -> LoadRegWithConstant\r\n");
}

TEST(Dispatch, AnInstructionAtAnOddAddressIsFetchedLikeAnyOther) {
  Rig r;
  r.Start();
  r.InFirstPump([&] {
    r.m.ProgramCounter = 0x301;
    r.m.Memory[0x301] = 0x81;
    r.m.Memory[0x302] = 0x21;
  });
  r.Run(2);
  EXPECT_EQ(r.host.Text1().Text(), "200: 0 0 0 0 -> \r\n301: 8 1 2 1 -> OrRegWIthReg\r\n");
}

}  // namespace
}  // namespace pw::test
