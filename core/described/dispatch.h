// The instruction map: which handler runs each instruction, and the name the trace gives it.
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
};

// X (the second digit) never takes part in the decision.
inline constexpr Instruction kInstructions[] = {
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
  if constexpr (Row < kRows) kInstructions[Row].handler(m);
}
}  // namespace dispatch_detail

// Runs the handler of row r, exactly as kInstructions[r].handler(m) would (nothing for kNoRow),
// but as one jump through a table of cases that each call their handler directly, so that the
// small handlers are compiled into the case itself. Every value of r has its case, so the jump
// needs no range test.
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
