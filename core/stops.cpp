#include "core/stops.h"

#include <algorithm>
#include <cstring>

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
  if (reason != StopReason::Watch) {
    s.changes.clear();
    s.changedBy = -1;
  }
  s.reason = reason;
  s.stopAddress = m.ProgramCounter;
  ++s.stops;
  s.executedBetween = m.gate.executed - s.executedAtStop;
  s.executedAtStop = m.gate.executed;
  if (s.onStop) s.onStop();
}

}  // namespace

void StopHere(Machine& m, StopReason reason) { Stop(m, reason); }

void SeeWatched(Machine& m) {
  StopMarks& s = m.stops;
  std::copy_n(m.Memory.begin(), s.seenMemory.size(), s.seenMemory.begin());
  s.seenReg = m.Reg;
  s.seenIndex = m.Index;
  s.seenRestarts = m.restarts;
  s.seenExecuted = m.gate.executed;
}

void WatchBefore(Machine& m) {
  const StopMarks& s = m.stops;
  if (s.seenRestarts != m.restarts || s.seenExecuted != m.gate.executed) SeeWatched(m);
}

void WatchAfter(Machine& m) {
  StopMarks& s = m.stops;
  s.seenExecuted = m.gate.executed;
  std::vector<WatchChange> changes;
  for (const Watch& w : s.watches) {
    if (!w.on) continue;
    switch (w.kind) {
      case Watch::Kind::Memory:
        if (std::memcmp(&m.Memory[std::size_t(w.address)], &s.seenMemory[std::size_t(w.address)], std::size_t(w.length)) == 0) {
          break;  // the common case: nothing written
        }
        for (std::int32_t a = w.address; a < w.address + w.length; ++a) {
          const std::uint8_t now = m.Memory[std::size_t(a)];
          std::uint8_t& seen = s.seenMemory[std::size_t(a)];
          if (now == seen) continue;
          changes.push_back({Watch::Kind::Memory, a, seen, now});
          seen = now;
        }
        break;
      case Watch::Kind::Register: {
        const std::uint8_t now = m.Reg[w.reg];
        std::uint8_t& seen = s.seenReg[w.reg];
        if (now != seen) {
          changes.push_back({Watch::Kind::Register, w.reg, seen, now});
          seen = now;
        }
        break;
      }
      case Watch::Kind::Index:
        if (m.Index != s.seenIndex) {
          changes.push_back({Watch::Kind::Index, 0, s.seenIndex, m.Index});
          s.seenIndex = m.Index;
        }
        break;
    }
  }
  if (changes.empty()) return;
  s.changes = std::move(changes);
  s.changedBy = m.InstructionAddress;
  Stop(m, StopReason::Watch);
}

void StopTest(Machine& m) {
  StopMarks& s = m.stops;
  if (s.passStartPending) {
    s.passStartPending = false;
    s.Rearm();
    if (s.atPassStart) s.atPassStart();
  }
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
