#include "core/dispatch.h"

#include <array>

namespace pw {
namespace {

// The instruction map. X (the second digit) never takes part in the decision.
constexpr Instruction kTable[] = {
    {"0?C?", ScrollDown, "ScrollDown"},
    {"0?E0", ClearScreen, "ClearScreen"},
    {"0?EE", ReturnFromSub, "ReturnFromSub"},
    {"0?FB", ScrollRight, "ScrollRight"},
    {"0?FC", ScrollLeft, "ScrollLeft"},
    {"0?FE", DisableExtendedScreen, "DisableExtendedScreen"},
    {"0?FF", EnableExtendedScreen, "EnableExtendedScreen"},
    {"1???", JumpToAddress, "JumpToAddress"},
    {"2???", JumpToSub, "JumpToSub"},
    {"3???", SkipIfRegEqual, "SkipIfRegEqual"},
    {"4???", SkipIfRegNotEqual, "SkipIfRegNotEqual"},
    {"5???", SkipIfRegEqualReg, "SkipIfRegEqualReg"},
    {"6???", LoadRegWithConstant, "LoadRegWithConstant"},
    {"7???", AddConstantToReg, "AddConstantToReg"},
    {"8??0", LoadRegWithReg, "LoadRegWithReg"},
    {"8??1", OrRegWithReg, "OrRegWIthReg"},  // the trace has always spelled it so
    {"8??2", AndRegWithReg, "AndRegWithReg"},
    {"8??3", XorRegWithReg, "XorRegWithReg"},
    {"8??4", AddRegToReg, "AddRegToReg"},
    {"8??5", SubRegFromReg, "SubRegFromReg"},
    {"8??6", ShiftRegRight, "ShiftRegRight"},
    {"8??7", RSubRegFromReg, "RSubRegFromReg"},
    {"8??E", ShiftRegLeft, "ShiftRegLeft"},
    {"9???", SkipIfRegNotEqualReg, "SkipIfRegNotEqualReg"},
    {"A???", LoadIndexWithConstant, "LoadIndexWithConstant"},
    {"B???", JumpToAddressPlusReg0, "JumpToAddressPlusReg0"},
    {"C???", CreateRandomNumber, "CreateRandomNumber"},
    {"D???", DrawSprite, "DrawSprite"},
    {"E?9?", SkipIfKeyPressed, "SkipIfKeyPressed"},
    {"E?A?", SkipIfKeyNotPressed, "SkipIfKeyNotPressed"},
    {"F?07", GetDelayTimerIntoReg, "GetDelayTimerIntoReg"},
    {"F?0A", WaitForKeyPress, "WaitForKeyPress"},
    {"F?15", SetDelayTimer, "SetDelayTimer"},
    {"F?18", SetSoundTimer, "SetSoundTimer"},
    {"F?1E", AddRegToIndex, "AddRegToIndex"},
    {"F?2?", PointIndexToFont, "PointIndexToFont"},
    {"F?3?", StoreBCD, "StoreBCD"},  // so FX30 converts to decimal like FX33
    {"F?5?", StoreRegsAtIndex, "StoreRegsAtIndex"},
    {"F?6?", LoadRegsFromIndex, "LoadRegsFromIndex"},
};
constexpr std::uint8_t kNone = 0xFF;
static_assert(std::size(kTable) < kNone);

constexpr int Digit(char c) { return c <= '9' ? c - '0' : c - 'A' + 10; }

constexpr bool Matches(std::string_view pattern, std::uint16_t op) {
  for (int i = 0; i < 4; ++i) {
    const int nibble = (op >> (12 - 4 * i)) & 0xF;
    if (pattern[std::size_t(i)] != '?' && Digit(pattern[std::size_t(i)]) != nibble) return false;
  }
  return true;
}

// Every one of the 65536 instructions decoded once, so that dispatch is one lookup.
struct DecodeTable {
  std::array<std::uint8_t, 65536> row{};
  constexpr DecodeTable() {
    for (std::uint32_t op = 0; op < 65536; ++op) {
      row[op] = kNone;
      for (std::uint8_t r = 0; r < std::size(kTable); ++r) {
        if (Matches(kTable[r].pattern, std::uint16_t(op))) {
          row[op] = r;
          break;
        }
      }
    }
  }
};

// Built when the program starts, before anything can decode.
const DecodeTable kDecode;

}  // namespace

const Instruction* Decode(std::uint16_t opcode) {
  const std::uint8_t r = kDecode.row[opcode];
  return r == kNone ? nullptr : &kTable[r];
}

namespace {

// A tree of comparisons over the row number with a direct call at each leaf. A call through
// row.handler would be one indirect branch shared by every instruction, which the processor
// predicts badly and which then costs more than most handlers; comparisons it predicts from
// the instructions that ran before, as a program's loops repeat them.
template <std::size_t Lo, std::size_t Hi>
inline void CallRow(Machine& m, std::size_t r) {
  if constexpr (Lo == Hi) {
    kTable[Lo].handler(m);
  } else {
    constexpr std::size_t Mid = (Lo + Hi) / 2;
    if (r <= Mid) {
      CallRow<Lo, Mid>(m, r);
    } else {
      CallRow<Mid + 1, Hi>(m, r);
    }
  }
}

}  // namespace

void CallHandler(Machine& m, const Instruction& row) {
  CallRow<0, std::size(kTable) - 1>(m, std::size_t(&row - kTable));
}

}  // namespace pw
