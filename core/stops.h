// The marks by which a debugger stops the run loop, and the test the loop makes of them at the
// start of a pass. The debugger (frontend/debugger.h) sets them; the loop only reads and clears.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/history.h"
#include "core/machine_state.h"

namespace pw {

struct Machine;

// Step covers Step, Step over and Step out; Cursor is Run to cursor reaching its line; Watch an
// instruction that changed what a watchpoint watches.
// Back is a step back or a run back arriving.
enum class StopReason : std::uint8_t { None, Break, Breakpoint, Step, Cursor, Watch, Back };

// A watchpoint: bytes of memory, a register V0..VF, or I.
struct Watch {
  enum class Kind : std::uint8_t { Memory, Register, Index };
  Kind kind = Kind::Memory;
  std::int32_t address = 0, length = 1;  // Memory: address .. address + length - 1
  std::uint8_t reg = 0;                  // Register: 0..15
  bool on = true;
  int id = 0;
  bool operator==(const Watch&) const = default;
};

// One value a watched instruction changed.
struct WatchChange {
  Watch::Kind kind = Watch::Kind::Memory;
  std::int32_t address = 0;  // Memory: the byte; Register: the register's number
  std::int64_t from = 0, to = 0;
  bool operator==(const WatchChange&) const = default;
};

struct StopMarks {
  // Set while anything below has to be looked at: the run loop's one test per pass.
  bool armed = false;
  // A request, or a pause to leave: StopTest runs at every pass, not only at a breakpoint.
  bool requested = false;

  std::array<bool, kLargestMemory> breakpoints{};  // by address, in the largest machine's memory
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

  // The watchpoints, and what the machine held when they last looked (`seen*`): an instruction
  // that leaves any watched value different from what was seen stops the machine after it.
  std::vector<Watch> watches;
  bool watching = false;  // one of them is on
  std::array<std::uint8_t, kMemorySize> seenMemory{};
  std::array<std::uint8_t, 16> seenReg{};
  std::int64_t seenIndex = 0;
  // A Reset since then, or instructions run unwatched (a watchpoint set inside an instruction's
  // pump call): what was seen is no longer the machine's.
  std::uint64_t seenRestarts = 0, seenExecuted = 0;
  std::vector<WatchChange> changes;  // at the last watch stop
  std::int32_t changedBy = -1;       // the address of the instruction that made them

  // The record of the run for stepping back, when one is kept (core/history.h).
  HistoryLink history;

  // Work for the start of the next pass, between two instructions (the debugger's Save state).
  // While it is pending, a wait inside an instruction offers it `inWait` at each of its calls
  // to the host (that pass start comes only once the wait ends).
  bool passStartPending = false;
  std::function<void()> atPassStart;
  std::function<void()> inWait;

  void Rearm() {
    requested = breakPending || stepOne || stepTaken || until >= 0 || resumeAt >= 0 || passStartPending;
    watching = false;
    for (const Watch& w : watches) watching = watching || w.on;
    armed = requested || breakpointCount > 0 || watching;
  }
  // Whether this pass needs StopTest: with breakpoints alone, only at one of them or paused.
  bool Due(std::int32_t pc, bool paused) const {
    return requested || paused || (std::uint32_t(pc) < std::uint32_t(kLargestMemory) && breakpoints[std::size_t(pc)]);
  }
};

// At the start of a pass: pauses the machine when a breakpoint, a step or a Step over or Run
// to cursor target is reached, before anything of the instruction at ProgramCounter runs.
void StopTest(Machine& m);

// Around an instruction while watching: before it, what the machine holds is taken as seen when
// a Reset has come since; after it, a watched value that differs stops the machine there.
void WatchBefore(Machine& m);
void WatchAfter(Machine& m);
// Takes what the machine holds now as seen (the debugger's edits, a loaded state).
void SeeWatched(Machine& m);
// Pauses the machine here and reports a stop for this reason, as a breakpoint does.
void StopHere(Machine& m, StopReason reason);

}  // namespace pw
