// One procedure per instruction, all of the same shape: each takes its operands from the
// instruction word, `opcode` (X, Y, N, NN, NNN: core/operands.h), and changes the machine in
// place. None reads the nibble fields: they hold the same digits for what looks from outside
// (the host in a pump call, the debugger, the tests), and are written where such a look can
// come: by the full pass's fetch, and where the quick run stops (core/described/quick_run.h). The dispatch
// table names the handlers. Those of core are small and defined inline in their headers
// (included at the end), so that the dispatch in the run loop compiles them in place; the
// register, jump, skip and Index instructions there also have a form over the registers alone,
// which the quick run shares. Whether an instruction runs the event pump first is the dispatch
// table's column (`pumpsFirst`), not the handler's: the handler is the instruction's change alone.
// The display's handlers (core/described/sprite.cpp, screen.cpp, scroll.cpp) are declared here
// too.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/trace.h"

namespace pw {

struct Machine;
using InstructionHandler = void (*)(Machine&);

// core/described/flow.h
inline void JumpToAddress(Machine& m);          // 1NNN
inline void JumpToSub(Machine& m);              // 2NNN
inline void ReturnFromSub(Machine& m);          // 00EE
inline void JumpToAddressPlusReg0(Machine& m);  // BNNN
inline void SkipIfRegEqual(Machine& m);         // 3XNN
inline void SkipIfRegNotEqual(Machine& m);      // 4XNN
inline void SkipIfRegEqualReg(Machine& m);      // 5XY?
inline void SkipIfRegNotEqualReg(Machine& m);   // 9XY?

// core/described/registers.h
inline void LoadRegWithConstant(Machine& m);    // 6XNN
inline void AddConstantToReg(Machine& m);       // 7XNN
inline void LoadRegWithReg(Machine& m);         // 8XY0
inline void OrRegWithReg(Machine& m);           // 8XY1
inline void AndRegWithReg(Machine& m);          // 8XY2
inline void XorRegWithReg(Machine& m);          // 8XY3
inline void CreateRandomNumber(Machine& m);     // CXNN

// core/described/arithmetic.h
inline void AddRegToReg(Machine& m);            // 8XY4
inline void SubRegFromReg(Machine& m);          // 8XY5
inline void ShiftRegRight(Machine& m);          // 8XY6
inline void RSubRegFromReg(Machine& m);         // 8XY7
inline void ShiftRegLeft(Machine& m);           // 8XYE

// core/described/index_memory.h
inline void LoadIndexWithConstant(Machine& m);  // ANNN
inline void AddRegToIndex(Machine& m);          // FX1E
inline void PointIndexToFont(Machine& m);       // FX2?
inline void StoreBCD(Machine& m);               // FX3?
inline void StoreRegsAtIndex(Machine& m);       // FX5?
inline void LoadRegsFromIndex(Machine& m);      // FX6?

// core/described/timers.h
inline void GetDelayTimerIntoReg(Machine& m);   // FX07
inline void SetDelayTimer(Machine& m);          // FX15
inline void SetSoundTimer(Machine& m);          // FX18

// core/described/sprite.cpp
void DrawSprite(Machine& m);             // DXYN

// core/described/screen.cpp
void ClearScreen(Machine& m);            // 00E0
void DisableExtendedScreen(Machine& m);  // 00FE
void EnableExtendedScreen(Machine& m);   // 00FF

// core/described/scroll.cpp
void ScrollDown(Machine& m);             // 00CN
void ScrollRight(Machine& m);            // 00FB
void ScrollLeft(Machine& m);             // 00FC

// core/described/key_instructions.cpp
void SkipIfKeyPressed(Machine& m);       // EX9?
void SkipIfKeyNotPressed(Machine& m);    // EXA?
void WaitForKeyPress(Machine& m);        // FX0A

}  // namespace pw

#include "core/described/arithmetic.h"
#include "core/described/flow.h"
#include "core/described/index_memory.h"
#include "core/described/registers.h"
#include "core/described/timers.h"
