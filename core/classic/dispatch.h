// The instruction map of the frame-paced machines: every instruction decoded by all of its
// digits (X, Y and N stand for the digits an instruction takes as operands), which instruction
// sets have it, its handler and its trace name. A word that matches no row of the machine is no
// instruction: it stops the machine.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/classic/handlers.h"
#include "common/machine_rules.h"

namespace pw {

// The instruction sets a row belongs to.
// The two-page variant's set is CHIP-8's and its own rows (kInTwoPage).
enum ClassicSets : std::uint8_t { kInChip8 = 1, kInSuperChip = 2, kInXoChip = 4, kInSuperChipAndXoChip = 6, kInAll = 7, kInTwoPage = 8 };

struct ClassicInstruction {
  std::string_view pattern;
  std::uint8_t sets;  // ClassicSets: the machines that have it
  void (*handler)(Machine&);
  std::string_view traceName;
};

// A set takes the first row that matches a word: XO-CHIP's own screen instructions come before
// the rows of the same patterns that the others share.
inline constexpr ClassicInstruction kClassicInstructions[] = {
    {"0230", kInTwoPage, classic::ClearScreen, "ClearScreen"},  // the variant's own clear, a routine at 0x230
    {"00CN", kInXoChip, xochip::ScrollDown, "ScrollDown"},
    {"00DN", kInXoChip, xochip::ScrollUp, "ScrollUp"},
    {"00E0", kInXoChip, xochip::ClearScreen, "ClearScreen"},
    {"00FB", kInXoChip, xochip::ScrollRight, "ScrollRight"},
    {"00FC", kInXoChip, xochip::ScrollLeft, "ScrollLeft"},
    {"00FE", kInXoChip, xochip::DisableExtendedScreen, "DisableExtendedScreen"},
    {"00FF", kInXoChip, xochip::EnableExtendedScreen, "EnableExtendedScreen"},
    {"DXYN", kInXoChip, xochip::DrawSprite, "DrawSprite"},
    {"00CN", kInSuperChip, classic::ScrollDown, "ScrollDown"},
    {"00E0", kInAll, classic::ClearScreen, "ClearScreen"},
    {"00EE", kInAll, classic::ReturnFromSub, "ReturnFromSub"},
    {"00FB", kInSuperChip, classic::ScrollRight, "ScrollRight"},
    {"00FC", kInSuperChip, classic::ScrollLeft, "ScrollLeft"},
    {"00FD", kInSuperChipAndXoChip, classic::ExitProgram, "ExitProgram"},
    {"00FE", kInSuperChip, classic::DisableExtendedScreen, "DisableExtendedScreen"},
    {"00FF", kInSuperChip, classic::EnableExtendedScreen, "EnableExtendedScreen"},
    {"1NNN", kInAll, classic::JumpToAddress, "JumpToAddress"},
    {"2NNN", kInAll, classic::JumpToSub, "JumpToSub"},
    {"3XNN", kInAll, classic::SkipIfRegEqual, "SkipIfRegEqual"},
    {"4XNN", kInAll, classic::SkipIfRegNotEqual, "SkipIfRegNotEqual"},
    {"5XY0", kInAll, classic::SkipIfRegEqualReg, "SkipIfRegEqualReg"},
    {"5XY2", kInXoChip, xochip::StoreRegRangeAtIndex, "StoreRegRangeAtIndex"},
    {"5XY3", kInXoChip, xochip::LoadRegRangeFromIndex, "LoadRegRangeFromIndex"},
    {"6XNN", kInAll, classic::LoadRegWithConstant, "LoadRegWithConstant"},
    {"7XNN", kInAll, classic::AddConstantToReg, "AddConstantToReg"},
    {"8XY0", kInAll, classic::LoadRegWithReg, "LoadRegWithReg"},
    {"8XY1", kInAll, classic::OrRegWithReg, "OrRegWIthReg"},  // the trace's spelling, as in the default machine
    {"8XY2", kInAll, classic::AndRegWithReg, "AndRegWithReg"},
    {"8XY3", kInAll, classic::XorRegWithReg, "XorRegWithReg"},
    {"8XY4", kInAll, classic::AddRegToReg, "AddRegToReg"},
    {"8XY5", kInAll, classic::SubRegFromReg, "SubRegFromReg"},
    {"8XY6", kInAll, classic::ShiftRegRight, "ShiftRegRight"},
    {"8XY7", kInAll, classic::RSubRegFromReg, "RSubRegFromReg"},
    {"8XYE", kInAll, classic::ShiftRegLeft, "ShiftRegLeft"},
    {"9XY0", kInAll, classic::SkipIfRegNotEqualReg, "SkipIfRegNotEqualReg"},
    {"ANNN", kInAll, classic::LoadIndexWithConstant, "LoadIndexWithConstant"},
    {"BNNN", kInAll, classic::JumpToAddressPlusReg, "JumpToAddressPlusReg"},
    {"CXNN", kInAll, classic::CreateRandomNumber, "CreateRandomNumber"},
    {"DXYN", kInChip8 | kInSuperChip, classic::DrawSprite, "DrawSprite"},
    {"EX9E", kInAll, classic::SkipIfKeyPressed, "SkipIfKeyPressed"},
    {"EXA1", kInAll, classic::SkipIfKeyNotPressed, "SkipIfKeyNotPressed"},
    {"F000", kInXoChip, xochip::LoadIndexWithLongAddress, "LoadIndexWithLongAddress"},
    {"FX01", kInXoChip, xochip::SelectPlanes, "SelectPlanes"},
    {"F002", kInXoChip, xochip::LoadSoundPattern, "LoadSoundPattern"},
    {"FX07", kInAll, classic::GetDelayTimerIntoReg, "GetDelayTimerIntoReg"},
    {"FX0A", kInAll, classic::WaitForKeyPress, "WaitForKeyPress"},
    {"FX15", kInAll, classic::SetDelayTimer, "SetDelayTimer"},
    {"FX18", kInAll, classic::SetSoundTimer, "SetSoundTimer"},
    {"FX1E", kInAll, classic::AddRegToIndex, "AddRegToIndex"},
    {"FX29", kInAll, classic::PointIndexToFont, "PointIndexToFont"},
    {"FX30", kInSuperChipAndXoChip, classic::PointIndexToBigFont, "PointIndexToBigFont"},
    {"FX33", kInAll, classic::StoreBCD, "StoreBCD"},
    {"FX3A", kInXoChip, xochip::SetPitch, "SetPitch"},
    {"FX55", kInAll, classic::StoreRegsAtIndex, "StoreRegsAtIndex"},
    {"FX65", kInAll, classic::LoadRegsFromIndex, "LoadRegsFromIndex"},
    {"FX75", kInSuperChipAndXoChip, classic::StoreRegsInFlags, "StoreRegsInFlags"},
    {"FX85", kInSuperChipAndXoChip, classic::LoadRegsFromFlags, "LoadRegsFromFlags"},
};
inline constexpr std::string_view kMachineCodeRefusal = "Pixelwren does not run COSMAC VIP machine code";

inline constexpr std::size_t kClassicRows = std::size(kClassicInstructions);
inline constexpr std::uint8_t kNoClassicRow = 0xFF;

// The row of each of the 65536 words in each instruction set (kNoClassicRow: none), worked out
// when the program is compiled.
extern const std::array<std::uint8_t, 65536> kChip8Rows;
extern const std::array<std::uint8_t, 65536> kSuperChipRows;
extern const std::array<std::uint8_t, 65536> kXoChipRows;
extern const std::array<std::uint8_t, 65536> kTwoPageRows;

// The row that runs a word on a classic instruction set, or nullptr when it is no instruction
// of that set.
inline const ClassicInstruction* DecodeClassic(InstructionSet set, std::uint16_t word) {
  const std::uint8_t r = (set == InstructionSet::XoChip         ? kXoChipRows
                          : set == InstructionSet::SuperChip    ? kSuperChipRows
                          : set == InstructionSet::TwoPageChip8 ? kTwoPageRows
                                                                : kChip8Rows)[word];
  return r == kNoClassicRow ? nullptr : &kClassicInstructions[r];
}

// A word of the 0 group that is an instruction of no machine here (not 0000, where a program
// runs into zeros, nor 00E0, 00EE, SUPER-CHIP's or XO-CHIP's, nor the two-page clear on its own
// machine): a call of COSMAC VIP machine code.
inline bool CallsMachineCode(InstructionSet set, std::uint16_t word) {
  return (word & 0xF000) == 0 && word != 0 && DecodeClassic(set, word) == nullptr &&
         DecodeClassic(InstructionSet::XoChip, word) == nullptr;
}

}  // namespace pw
