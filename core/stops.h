// The marks by which a debugger stops the run loop, and the test the loop makes of them at the
// start of a pass. The debugger (frontend/debugger.h) sets them; the loop only reads and clears.
#pragma once
#include <array>
#include <cstdint>
#include <functional>

#include "core/machine_state.h"

namespace pw {

struct Machine;

// Step covers Step, Step over and Step out; Cursor is Run to cursor reaching its line.
enum class StopReason : std::uint8_t { None, Break, Breakpoint, Step, Cursor };

struct StopMarks {
  // Set while anything below has to be looked at: the run loop's one test per pass.
  bool armed = false;
  // A request, or a pause to leave: StopTest runs at every pass, not only at a breakpoint.
  bool requested = false;

  std::array<bool, kMemorySize> breakpoints{};
  int breakpointCount = 0;
  bool breakPending = false;   // Break paused the machine: report the stop at the next pass
  bool stepOne = false;        // run the instruction of the next pass, then pause
  bool stepTaken = false;      // that instruction has started: pause at the next pass
  std::int32_t until = -1;     // pause when ProgramCounter comes here ...
  std::int32_t untilDepth = 0; // ... with StackPointer at most this (Step over, Run to cursor)
  StopReason untilReason = StopReason::Step;  // what reaching it is
  std::uint64_t requestRestarts = 0;  // a Reset since the request was made cancels it
  std::int32_t resumeAt = -1;  // the machine was paused here: leaving the pause runs this instruction

  StopReason reason = StopReason::None;  // of the last stop
  std::int32_t stopAddress = -1;
  std::uint64_t stops = 0;
  std::uint64_t executedAtStop = 0;   // the machine's executed count at the last stop
  std::uint64_t executedBetween = 0;  // and from the stop before to that one
  std::function<void()> onStop;  // told of each stop, once the machine is paused

  void Rearm() {
    requested = breakPending || stepOne || stepTaken || until >= 0 || resumeAt >= 0;
    armed = requested || breakpointCount > 0;
  }
  // Whether this pass needs StopTest: with breakpoints alone, only at one of them or paused.
  bool Due(std::int32_t pc, bool paused) const {
    return requested || paused || (std::uint32_t(pc) < std::uint32_t(kMemorySize) && breakpoints[std::size_t(pc)]);
  }
};

// At the start of a pass: pauses the machine when a breakpoint, a step or a Step over or Run
// to cursor target is reached, before anything of the instruction at ProgramCounter runs.
void StopTest(Machine& m);

}  // namespace pw
