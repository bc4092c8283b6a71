#include "core/stops.h"

#include "core/machine.h"

namespace pw {
namespace {

void Stop(Machine& m, StopReason reason) {
  StopMarks& s = m.stops;
  s.breakPending = s.stepOne = s.stepTaken = false;
  s.until = -1;
  m.Paused = true;
  s.resumeAt = m.ProgramCounter;
  s.Rearm();
  s.reason = reason;
  s.stopAddress = m.ProgramCounter;
  ++s.stops;
  s.executedBetween = m.gate.executed - s.executedAtStop;
  s.executedAtStop = m.gate.executed;
  if (s.onStop) s.onStop();
}

}  // namespace

void StopTest(Machine& m) {
  StopMarks& s = m.stops;
  const std::int32_t pc = m.ProgramCounter;
  if (s.requestRestarts != m.restarts) {
    // A Reset or Open ROM since the request: a step or a target belonged to the old run.
    s.requestRestarts = m.restarts;
    s.stepOne = s.stepTaken = false;
    s.until = -1;
    s.Rearm();
  }
  if (m.Paused) {
    s.resumeAt = pc;
    s.Rearm();
    // Paused while a step was under way (CPU > Pause during it): that step has ended.
    if (s.stepTaken) {
      Stop(m, StopReason::Step);
    } else if (s.breakPending) {
      Stop(m, StopReason::Break);
    }
    return;
  }
  // The first pass after a pause runs the instruction it stood at, breakpoint or not.
  const bool resuming = s.resumeAt == pc;
  s.resumeAt = -1;
  s.Rearm();
  if (!resuming && pc >= 0 && pc < kMemorySize && s.breakpoints[std::size_t(pc)]) {
    Stop(m, StopReason::Breakpoint);
  } else if (s.stepTaken) {
    Stop(m, StopReason::Step);
  } else if (pc == s.until && m.StackPointer <= s.untilDepth) {
    Stop(m, s.untilReason);
  } else if (s.stepOne) {
    s.stepOne = false;
    s.stepTaken = true;
    s.Rearm();
  }
}

}  // namespace pw
