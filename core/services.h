// The debugger's and the record of the run's services around one instruction, called the same
// way by every kind's loop, so that none of them can exist for one machine only.
#pragma once
#include "core/machine.h"
#include "core/stops.h"

namespace pw {

// Before an instruction: the record of the run takes the machine when its count has come
// (core/history.h), and the stop test runs when due (it may pause the machine before the
// instruction at ProgramCounter). False when the program is ending.
inline bool BeforeInstruction(Machine& m) {
  if (m.gate.executed >= m.gate.ownDue && m.stops.history.hooks) m.stops.history.hooks->PassStart(m);
  if (m.stops.armed && m.stops.Due(m.ProgramCounter, m.Paused)) {
    StopTest(m);
    m.RefreshMarks();
    if (m.ending) return false;
  }
  return true;
}

// An instruction run by `run` (a lambda, so that it is compiled in place), watched while a watchpoint is on: one that changes what a
// watchpoint watches pauses the machine after it.
template <class Run>
inline void WatchedInstruction(Machine& m, Run run) {
  if (m.stops.watching) [[unlikely]] {  // only ever while the stops are armed
    WatchBefore(m);
    run(m);
    if (!m.Abandoned()) WatchAfter(m);
  } else {
    run(m);  // one test in the common case, the run compiled in place in both
  }
}

}  // namespace pw
