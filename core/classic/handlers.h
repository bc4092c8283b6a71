// The handlers of the frame-paced machines (CHIP-8, SUPER-CHIP, XO-CHIP), one per instruction, named
// as the trace names them. They read their operands from the instruction word (m.opcode) and
// the machine's rules from m.rules; none of them pumps (the frame loop pumps between
// instructions), so each is a plain change of the machine. Those of core are in
// core/classic/instructions.cpp and core/classic/key_instructions.cpp; the display ones in
// core/classic/screen.cpp, declared here as core's handlers.h declares its own.
#pragma once
#include <array>
#include <cstdint>

namespace pw {

struct Machine;

namespace classic {

// The 64x64 screen (the two-page variant's) on the surface: 64 square cells of 2x2 a side, in the
// middle of the columns 1..256 that the other screens cover.
inline constexpr int kTallScreenSide = 128;
inline constexpr int kTallScreenLeft = 1 + (256 - kTallScreenSide) / 2;

// core/classic/instructions.cpp
void ReturnFromSub(Machine& m);          // 00EE
void ExitProgram(Machine& m);            // 00FD
void JumpToAddress(Machine& m);          // 1NNN
void JumpToSub(Machine& m);              // 2NNN
void SkipIfRegEqual(Machine& m);         // 3XNN
void SkipIfRegNotEqual(Machine& m);      // 4XNN
void SkipIfRegEqualReg(Machine& m);      // 5XY0
void LoadRegWithConstant(Machine& m);    // 6XNN
void AddConstantToReg(Machine& m);       // 7XNN
void LoadRegWithReg(Machine& m);         // 8XY0
void OrRegWithReg(Machine& m);           // 8XY1
void AndRegWithReg(Machine& m);          // 8XY2
void XorRegWithReg(Machine& m);          // 8XY3
void AddRegToReg(Machine& m);            // 8XY4
void SubRegFromReg(Machine& m);          // 8XY5
void ShiftRegRight(Machine& m);          // 8XY6
void RSubRegFromReg(Machine& m);         // 8XY7
void ShiftRegLeft(Machine& m);           // 8XYE
void SkipIfRegNotEqualReg(Machine& m);   // 9XY0
void LoadIndexWithConstant(Machine& m);  // ANNN
void JumpToAddressPlusReg(Machine& m);   // BNNN (V0) or BXNN (VX), by the jump rule
void CreateRandomNumber(Machine& m);     // CXNN
void GetDelayTimerIntoReg(Machine& m);   // FX07
void SetDelayTimer(Machine& m);          // FX15
void SetSoundTimer(Machine& m);          // FX18
void AddRegToIndex(Machine& m);          // FX1E
void PointIndexToFont(Machine& m);       // FX29
void PointIndexToBigFont(Machine& m);    // FX30
void StoreBCD(Machine& m);               // FX33
void StoreRegsAtIndex(Machine& m);       // FX55
void LoadRegsFromIndex(Machine& m);      // FX65
void StoreRegsInFlags(Machine& m);       // FX75
void LoadRegsFromFlags(Machine& m);      // FX85

// core/classic/screen.cpp
void ClearScreen(Machine& m);            // 00E0
void ScrollDown(Machine& m);             // 00CN
void ScrollRight(Machine& m);            // 00FB
void ScrollLeft(Machine& m);             // 00FC
void DisableExtendedScreen(Machine& m);  // 00FE
void EnableExtendedScreen(Machine& m);   // 00FF
void DrawSprite(Machine& m);             // DXYN
// The screen's rows taken from Picture1 (a state loaded), its pixels lit where their blocks' top-left
// surface pixels are, and Picture1 painted afresh from them.
void TakeScreenFromPicture(Machine& m);

// core/classic/key_instructions.cpp
void SkipIfKeyPressed(Machine& m);       // EX9E
void SkipIfKeyNotPressed(Machine& m);    // EXA1
void WaitForKeyPress(Machine& m);        // FX0A

}  // namespace classic

// XO-CHIP's own instructions, and its screen instructions, which work on the planes FN01 selects.
namespace xochip {

// core/classic/xochip_instructions.cpp
void StoreRegRangeAtIndex(Machine& m);      // 5XY2
void LoadRegRangeFromIndex(Machine& m);     // 5XY3
void LoadIndexWithLongAddress(Machine& m);  // F000 NNNN
void SelectPlanes(Machine& m);              // FN01
void LoadSoundPattern(Machine& m);          // F002
void SetPitch(Machine& m);                  // FX3A

// core/classic/xochip_screen.cpp
void ClearScreen(Machine& m);            // 00E0
void ScrollDown(Machine& m);             // 00CN
void ScrollUp(Machine& m);               // 00DN
void ScrollRight(Machine& m);            // 00FB
void ScrollLeft(Machine& m);             // 00FC
void DisableExtendedScreen(Machine& m);  // 00FE
void EnableExtendedScreen(Machine& m);   // 00FF
void DrawSprite(Machine& m);             // DXYN

// The whole screen painted again from the planes (a Reset, a state loaded, new colours).
void PaintPlanes(Machine& m);
// The colour (0xRRGGBB) Picture1 shows for each value of a pixel's two bits.
std::array<std::uint32_t, 4> PlaneColours(const Machine& m);

}  // namespace xochip

}  // namespace pw
