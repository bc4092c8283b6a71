// The instruction map: which handler runs each instruction, the name the trace gives it, and
// whether the event pump runs once before it.
// It lives in this header so that the dispatch, compiled into the run loop, calls each handler
// directly and the compiler can inline the small ones there.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/described/handlers.h"

namespace pw {

struct Instruction {
  std::string_view pattern;  // hexadecimal digits high to low; ? is not tested
  InstructionHandler handler;
  std::string_view traceName;
  // The register, flow, index, memory, timer and key instructions and 00E0 run the event pump
  // once before they read or change anything; a restart or the end in that pump call abandons the
  // instruction. Sprites, scrolls and the mode switches never pump, so no event handler runs
  // within one.
  bool pumpsFirst;
};
inline constexpr bool kPumpFirst = true, kNoPump = false;

// X (the second digit) never takes part in the decision.
inline constexpr Instruction kInstructions[] = {
    {"0?C?", ScrollDown, "ScrollDown", kNoPump},
    {"0?E0", ClearScreen, "ClearScreen", kPumpFirst},
    {"0?EE", ReturnFromSub, "ReturnFromSub", kPumpFirst},
    {"0?FB", ScrollRight, "ScrollRight", kNoPump},
    {"0?FC", ScrollLeft, "ScrollLeft", kNoPump},
    {"0?FE", DisableExtendedScreen, "DisableExtendedScreen", kNoPump},
    {"0?FF", EnableExtendedScreen, "EnableExtendedScreen", kNoPump},
    {"1???", JumpToAddress, "JumpToAddress", kPumpFirst},
    {"2???", JumpToSub, "JumpToSub", kPumpFirst},
    {"3???", SkipIfRegEqual, "SkipIfRegEqual", kPumpFirst},
    {"4???", SkipIfRegNotEqual, "SkipIfRegNotEqual", kPumpFirst},
    {"5???", SkipIfRegEqualReg, "SkipIfRegEqualReg", kPumpFirst},
    {"6???", LoadRegWithConstant, "LoadRegWithConstant", kPumpFirst},
    {"7???", AddConstantToReg, "AddConstantToReg", kPumpFirst},
    {"8??0", LoadRegWithReg, "LoadRegWithReg", kPumpFirst},
    {"8??1", OrRegWithReg, "OrRegWIthReg", kPumpFirst},  // the trace has always spelled it so
    {"8??2", AndRegWithReg, "AndRegWithReg", kPumpFirst},
    {"8??3", XorRegWithReg, "XorRegWithReg", kPumpFirst},
    {"8??4", AddRegToReg, "AddRegToReg", kPumpFirst},
    {"8??5", SubRegFromReg, "SubRegFromReg", kPumpFirst},
    {"8??6", ShiftRegRight, "ShiftRegRight", kPumpFirst},
    {"8??7", RSubRegFromReg, "RSubRegFromReg", kPumpFirst},
    {"8??E", ShiftRegLeft, "ShiftRegLeft", kPumpFirst},
    {"9???", SkipIfRegNotEqualReg, "SkipIfRegNotEqualReg", kPumpFirst},
    {"A???", LoadIndexWithConstant, "LoadIndexWithConstant", kPumpFirst},
    {"B???", JumpToAddressPlusReg0, "JumpToAddressPlusReg0", kPumpFirst},
    {"C???", CreateRandomNumber, "CreateRandomNumber", kPumpFirst},
    {"D???", DrawSprite, "DrawSprite", kNoPump},
    {"E?9?", SkipIfKeyPressed, "SkipIfKeyPressed", kPumpFirst},
    {"E?A?", SkipIfKeyNotPressed, "SkipIfKeyNotPressed", kPumpFirst},
    {"F?07", GetDelayTimerIntoReg, "GetDelayTimerIntoReg", kPumpFirst},
    {"F?0A", WaitForKeyPress, "WaitForKeyPress", kPumpFirst},
    {"F?15", SetDelayTimer, "SetDelayTimer", kPumpFirst},
    {"F?18", SetSoundTimer, "SetSoundTimer", kPumpFirst},
    {"F?1E", AddRegToIndex, "AddRegToIndex", kPumpFirst},
    {"F?2?", PointIndexToFont, "PointIndexToFont", kPumpFirst},
    {"F?3?", StoreBCD, "StoreBCD", kPumpFirst},  // so FX30 converts to decimal like FX33
    {"F?5?", StoreRegsAtIndex, "StoreRegsAtIndex", kPumpFirst},
    {"F?6?", LoadRegsFromIndex, "LoadRegsFromIndex", kPumpFirst},
};
inline constexpr std::size_t kRows = std::size(kInstructions);
inline constexpr std::uint8_t kNoRow = 0xFF;
static_assert(kRows < kNoRow);

// The row of each of the 65536 instructions (kNoRow when it matches none), worked out when
// the program is compiled: a decode is one load.
extern const std::array<std::uint8_t, 65536> kDecodeRows;

// The row that runs an instruction, or nullptr when it matches none.
inline const Instruction* Decode(std::uint16_t opcode) {
  const std::uint8_t r = kDecodeRows[opcode];
  return r == kNoRow ? nullptr : &kInstructions[r];
}

// The row of a pattern of kInstructions, for naming rows where a table of cases is kept by row
// (`case RowOf("6???"):`). A pattern that has no row is no constant.
constexpr std::uint8_t RowOf(std::string_view pattern) {
  for (std::size_t r = 0; r < kRows; ++r) {
    if (kInstructions[r].pattern == pattern) return std::uint8_t(r);
  }
  throw "RowOf: no row has this pattern";
}

namespace dispatch_detail {
template <std::size_t Row>
[[gnu::always_inline]] inline void CallRow(Machine& m) {
  if constexpr (Row < kRows) {
    if constexpr (kInstructions[Row].pumpsFirst) {
      if (!m.Pump()) return;
    }
    kInstructions[Row].handler(m);
  }
}
}  // namespace dispatch_detail

// Runs row r: its pump call when it pumps first, then its handler (nothing for kNoRow), as one
// jump through a table of cases that each call their handler directly, so that the small
// handlers are compiled into the case itself. Every value of r has its case, so the jump needs no
// range test.
[[gnu::always_inline]] inline void CallHandler(Machine& m, std::uint8_t r) {
#define PW_ROW(n) \
  case n: dispatch_detail::CallRow<n>(m); return;
#define PW_ROWS8(n) PW_ROW(n) PW_ROW(n + 1) PW_ROW(n + 2) PW_ROW(n + 3) PW_ROW(n + 4) PW_ROW(n + 5) PW_ROW(n + 6) PW_ROW(n + 7)
#define PW_ROWS64(n) PW_ROWS8(n) PW_ROWS8(n + 8) PW_ROWS8(n + 16) PW_ROWS8(n + 24) \
  PW_ROWS8(n + 32) PW_ROWS8(n + 40) PW_ROWS8(n + 48) PW_ROWS8(n + 56)
  switch (r) {
    PW_ROWS64(0)
    PW_ROWS64(64)
    PW_ROWS64(128)
    PW_ROWS64(192)
  }
#undef PW_ROWS64
#undef PW_ROWS8
#undef PW_ROW
}

}  // namespace pw
