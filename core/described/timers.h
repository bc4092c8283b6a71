#pragma once
#include "core/machine.h"
#include "core/operands.h"

namespace pw {

// The countdown is the run loop's and the 17 ms tick's: FX15 followed by FX07 gives one
// less, because the loop steps the delay timer down before each instruction while it is
// above 1. The pump comes first (the dispatch's), so no tick falls between a read and a write here.

inline void GetDelayTimerIntoReg(Machine& m) {
  VX(m) = std::uint8_t(m.DelayTimer);
}

inline void SetDelayTimer(Machine& m) {
  m.DelayTimer = VX(m);
  m.RefreshMarks();  // above 1, the run loop steps it down from the next pass
}

inline void SetSoundTimer(Machine& m) {
  m.SoundTimer = VX(m);
}

}  // namespace pw
