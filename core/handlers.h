// One procedure per instruction, all of the same shape: they read the decoded
// nibbles and change the machine in place. The dispatch table names them.
// This header is also the one place that declares what core calls in the layers above it:
// the display and key handlers and the trace are declared here and defined in display/ and
// frontend/, so core names no header of theirs.
#pragma once
#include <string_view>

namespace pw {

struct Machine;
using InstructionHandler = void (*)(Machine&);

// core/flow.cpp
void JumpToAddress(Machine& m);          // 1NNN
void JumpToSub(Machine& m);              // 2NNN
void ReturnFromSub(Machine& m);          // 00EE
void JumpToAddressPlusReg0(Machine& m);  // BNNN
void SkipIfRegEqual(Machine& m);         // 3XNN
void SkipIfRegNotEqual(Machine& m);      // 4XNN
void SkipIfRegEqualReg(Machine& m);      // 5XY?
void SkipIfRegNotEqualReg(Machine& m);   // 9XY?

// core/registers.cpp
void LoadRegWithConstant(Machine& m);    // 6XNN
void AddConstantToReg(Machine& m);       // 7XNN
void LoadRegWithReg(Machine& m);         // 8XY0
void OrRegWithReg(Machine& m);           // 8XY1
void AndRegWithReg(Machine& m);          // 8XY2
void XorRegWithReg(Machine& m);          // 8XY3
void CreateRandomNumber(Machine& m);     // CXNN

// core/arithmetic.cpp
void AddRegToReg(Machine& m);            // 8XY4
void SubRegFromReg(Machine& m);          // 8XY5
void ShiftRegRight(Machine& m);          // 8XY6
void RSubRegFromReg(Machine& m);         // 8XY7
void ShiftRegLeft(Machine& m);           // 8XYE

// core/index_memory.cpp
void LoadIndexWithConstant(Machine& m);  // ANNN
void AddRegToIndex(Machine& m);          // FX1E
void PointIndexToFont(Machine& m);       // FX2?
void StoreBCD(Machine& m);               // FX3?
void StoreRegsAtIndex(Machine& m);       // FX5?
void LoadRegsFromIndex(Machine& m);      // FX6?

// core/timers.cpp
void GetDelayTimerIntoReg(Machine& m);   // FX07
void SetDelayTimer(Machine& m);          // FX15
void SetSoundTimer(Machine& m);          // FX18

// display/sprite.cpp
void DrawSprite(Machine& m);             // DXYN

// display/screen.cpp
void ClearScreen(Machine& m);            // 00E0
void DisableExtendedScreen(Machine& m);  // 00FE
void EnableExtendedScreen(Machine& m);   // 00FF

// display/scroll.cpp
void ScrollDown(Machine& m);             // 00CN
void ScrollRight(Machine& m);            // 00FB
void ScrollLeft(Machine& m);             // 00FC

// frontend/key_instructions.cpp
void SkipIfKeyPressed(Machine& m);       // EX9?
void SkipIfKeyNotPressed(Machine& m);    // EXA?
void WaitForKeyPress(Machine& m);        // FX0A

// frontend/trace.cpp: the instruction trace in the Debug box. A line is written in three steps
// around the dispatch: the prefix ("200: 6 A 0 2 -> "), the handler's name before it runs, the
// line end after it. The prefix and the name follow each other with no event between them, so
// they are one append.
void TracePrefixAndName(Machine& m, std::string_view name);  // "200: 6 A 0 2 -> LoadRegWithConstant"
void TraceLineEnd(Machine& m);                               // CR LF, then the whole text selected
// The whole line of an instruction that matches no row: "206: 0 0 0 0 -> " and CR LF.
void TraceLineWithoutName(Machine& m);

}  // namespace pw
