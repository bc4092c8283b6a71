// The instruction map of the frame-paced machines: every instruction decoded by all of its
// digits (X, Y and N stand for the digits an instruction takes as operands), which machines
// have it, its handler and its trace name. A word that matches no row of the machine is no
// instruction: it stops the machine.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/classic_handlers.h"
#include "common/machine_rules.h"

namespace pw {

struct ClassicInstruction {
  std::string_view pattern;
  bool chip8;  // an instruction of CHIP-8 (SUPER-CHIP has every row)
  void (*handler)(Machine&);
  std::string_view traceName;
};

inline constexpr ClassicInstruction kClassicInstructions[] = {
    {"00CN", false, classic::ScrollDown, "ScrollDown"},
    {"00E0", true, classic::ClearScreen, "ClearScreen"},
    {"00EE", true, classic::ReturnFromSub, "ReturnFromSub"},
    {"00FB", false, classic::ScrollRight, "ScrollRight"},
    {"00FC", false, classic::ScrollLeft, "ScrollLeft"},
    {"00FD", false, classic::ExitProgram, "ExitProgram"},
    {"00FE", false, classic::DisableExtendedScreen, "DisableExtendedScreen"},
    {"00FF", false, classic::EnableExtendedScreen, "EnableExtendedScreen"},
    {"1NNN", true, classic::JumpToAddress, "JumpToAddress"},
    {"2NNN", true, classic::JumpToSub, "JumpToSub"},
    {"3XNN", true, classic::SkipIfRegEqual, "SkipIfRegEqual"},
    {"4XNN", true, classic::SkipIfRegNotEqual, "SkipIfRegNotEqual"},
    {"5XY0", true, classic::SkipIfRegEqualReg, "SkipIfRegEqualReg"},
    {"6XNN", true, classic::LoadRegWithConstant, "LoadRegWithConstant"},
    {"7XNN", true, classic::AddConstantToReg, "AddConstantToReg"},
    {"8XY0", true, classic::LoadRegWithReg, "LoadRegWithReg"},
    {"8XY1", true, classic::OrRegWithReg, "OrRegWIthReg"},  // the trace's spelling, as in the default machine
    {"8XY2", true, classic::AndRegWithReg, "AndRegWithReg"},
    {"8XY3", true, classic::XorRegWithReg, "XorRegWithReg"},
    {"8XY4", true, classic::AddRegToReg, "AddRegToReg"},
    {"8XY5", true, classic::SubRegFromReg, "SubRegFromReg"},
    {"8XY6", true, classic::ShiftRegRight, "ShiftRegRight"},
    {"8XY7", true, classic::RSubRegFromReg, "RSubRegFromReg"},
    {"8XYE", true, classic::ShiftRegLeft, "ShiftRegLeft"},
    {"9XY0", true, classic::SkipIfRegNotEqualReg, "SkipIfRegNotEqualReg"},
    {"ANNN", true, classic::LoadIndexWithConstant, "LoadIndexWithConstant"},
    {"BNNN", true, classic::JumpToAddressPlusReg, "JumpToAddressPlusReg"},
    {"CXNN", true, classic::CreateRandomNumber, "CreateRandomNumber"},
    {"DXYN", true, classic::DrawSprite, "DrawSprite"},
    {"EX9E", true, classic::SkipIfKeyPressed, "SkipIfKeyPressed"},
    {"EXA1", true, classic::SkipIfKeyNotPressed, "SkipIfKeyNotPressed"},
    {"FX07", true, classic::GetDelayTimerIntoReg, "GetDelayTimerIntoReg"},
    {"FX0A", true, classic::WaitForKeyPress, "WaitForKeyPress"},
    {"FX15", true, classic::SetDelayTimer, "SetDelayTimer"},
    {"FX18", true, classic::SetSoundTimer, "SetSoundTimer"},
    {"FX1E", true, classic::AddRegToIndex, "AddRegToIndex"},
    {"FX29", true, classic::PointIndexToFont, "PointIndexToFont"},
    {"FX30", false, classic::PointIndexToBigFont, "PointIndexToBigFont"},
    {"FX33", true, classic::StoreBCD, "StoreBCD"},
    {"FX55", true, classic::StoreRegsAtIndex, "StoreRegsAtIndex"},
    {"FX65", true, classic::LoadRegsFromIndex, "LoadRegsFromIndex"},
    {"FX75", false, classic::StoreRegsInFlags, "StoreRegsInFlags"},
    {"FX85", false, classic::LoadRegsFromFlags, "LoadRegsFromFlags"},
};
inline constexpr std::size_t kClassicRows = std::size(kClassicInstructions);
inline constexpr std::uint8_t kNoClassicRow = 0xFF;

// The row of each of the 65536 words in each instruction set (kNoClassicRow: none), worked out
// when the program is compiled.
extern const std::array<std::uint8_t, 65536> kChip8Rows;
extern const std::array<std::uint8_t, 65536> kSuperChipRows;

// The row that runs a word on a classic instruction set, or nullptr when it is no instruction
// of that set.
inline const ClassicInstruction* DecodeClassic(InstructionSet set, std::uint16_t word) {
  const std::uint8_t r = (set == InstructionSet::SuperChip ? kSuperChipRows : kChip8Rows)[word];
  return r == kNoClassicRow ? nullptr : &kClassicInstructions[r];
}

}  // namespace pw
