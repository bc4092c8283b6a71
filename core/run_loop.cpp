#include "core/run_loop.h"

#include "core/frame_loop.h"
#include "core/interpret.h"
#include "core/machine.h"

namespace pw {
namespace {

// The end of a pass: Speed pump calls; at Speed 0 the host decides whether the window needs a
// pump to stay responsive. Each pump call waits only while the machine is paused at that call:
// a Pause chosen in one of them makes the rest of the pass waits, and a resume makes the rest
// run on.
void PumpAfterPass(Machine& m) {
  PumpGate& gate = m.gate;
  if (!(gate.marks & PumpGate::kSpeed)) {
    if (m.Paused || (gate.marks & PumpGate::kOpen)) {
      m.host.KeepAlive(m.Paused);
      m.RefreshMarks();
    }
    return;
  }
  const int s = m.host.HScroll1();
  for (int i = 0; i < s; ++i) {
    const bool paused = m.Paused;
    // Running with the gate closed, the calls left would all do nothing: the gate opens, and
    // a Pause comes, only in a pump call that reaches the host.
    if (!paused && !(gate.marks & PumpGate::kOpen)) break;
    if (!m.Pump(paused ? PumpKind::Wait : PumpKind::Pass)) break;
  }
}

// A pass with something marked, by every rule of the loop. False when the loop ends.
[[gnu::noinline]] bool MarkedPass(Machine& m) {
  PumpGate& gate = m.gate;
  if (gate.marks & (PumpGate::kUnwind | PumpGate::kStops)) {
    if (m.ending || m.faulted) return false;
    if (m.restartPending) {
      if (m.rules.FramePaced()) return false;  // another machine now: start_cpu enters its loop
      m.restartPending = false;  // a pass always starts from the state the last Reset left
      m.RefreshMarks();
    }
    if (m.stops.armed && m.stops.Due(m.ProgramCounter, m.Paused)) {
      StopTest(m);  // may pause the machine before the instruction at ProgramCounter
      m.RefreshMarks();
      if (m.ending) return false;
    }
  }
  // Deliberate: the loop stops the delay timer at 1; only the 17 ms tick takes it to 0.
  if (m.DelayTimer > 1) {
    --m.DelayTimer;
    if (m.DelayTimer == 1) gate.SetMark(PumpGate::kDelay, false);
  }
  if (!m.Paused) {
    Interpret(m);
    if (m.Abandoned()) return true;
  }
  PumpAfterPass(m);
  return true;
}

// What a quick pass stores before a handler that is not word-only: the fetch's fields and the
// executed count, all up to date.
struct StoreFetched {
  Machine& m;
  std::int32_t pc;
  std::uint16_t op;
  std::uint64_t executed;
  bool& synced;
  [[gnu::always_inline]] void operator()() const {
    m.InstructionAddress = pc;
    StoreNibbles(m, op);
    m.gate.executed = executed;
    synced = true;
  }
};

// Passes while no mark is set but, with Traced, Debug's: not paused, Speed 0, the delay timer at
// most 1, no pump due, nothing to stop or unwind. They are the marked pass without the steps
// that then do nothing: no delay-timer step, no pump in the handlers, none after the pass until
// the gate opens. A mark can come only from the handler (a fault, FX15, or the events a wait
// for a key handles) or from the trace (its output failing ends the program); the rest of that
// pass then follows the marked pass's rules.
// The instructions of the word-only rows (WordOnlyRow) leave the nibbles (and, untraced,
// InstructionAddress) behind, and the executed count is kept in a register: the fields are
// brought up to date before any other handler runs and before anything else can look at them
// (the host's KeepAlive, a mark, the end of the quick passes).
template <bool Traced>
void QuickPasses(Machine& m) {
  PumpGate& gate = m.gate;
  constexpr std::uint32_t kMarks = Traced ? std::uint32_t(PumpGate::kTracing) : 0u;
  std::uint64_t executed = gate.executed;
  std::uint64_t due = gate.due;
  // Traced: the last instruction's line still wants its end. It is written with the next line
  // when the box takes both in its common case, where nothing can come between them; else,
  // and before anything can look at the box, on its own at once.
  bool lineOpen = false;
  while (gate.marks == kMarks) {
    if constexpr (Traced) {
      if (lineOpen && !m.host.Text1().FitsLineEndAnd(kTraceLineRoom)) {
        lineOpen = false;
        TraceLineEnd(m);
        if (gate.marks != kMarks) break;  // its output failed: the end
      }
    }
    const std::int32_t pc = m.ProgramCounter;
    const int op = FetchWord(m);
    if (op < 0) {
      if (Traced && lineOpen) TraceLineEnd(m);
      gate.executed = executed;
      return;
    }
    const std::uint8_t row = kDecodeRows[std::uint16_t(op)];
    if constexpr (Traced) {
      m.InstructionAddress = pc;  // the line's address
      if (lineOpen) {
        lineOpen = false;
        TraceLineEndAndLine(m, row);
      } else if (row == kNoRow) {
        TraceLineWithoutName(m);
      } else {
        TracePrefixAndName(m, row);
      }
    }
    bool synced = false;
    CallHandler(m, row, StoreFetched{m, pc, std::uint16_t(op), executed, synced});
    if (Traced || synced) {
      if (gate.marks != kMarks) [[unlikely]] {
        m.InstructionAddress = pc;
        StoreNibbles(m, std::uint16_t(op));
        gate.executed = executed;
        if (Traced && row == kNoRow) {  // untraced, that row never comes here
          gate.CountExecuted();
        } else {
          FinishInstruction(m);
        }
        if (!m.Abandoned()) PumpAfterPass(m);
        return;
      }
    }
    if constexpr (Traced) lineOpen = row != kNoRow;
    if (synced) {
      gate.CountExecuted();
      executed = gate.executed;
      due = gate.due;
    } else if (++executed >= due) {
      m.InstructionAddress = pc;
      StoreNibbles(m, std::uint16_t(op));
      gate.executed = executed;
      gate.marks |= PumpGate::kOpen;
    }
    if (gate.marks & PumpGate::kOpen) {
      if (Traced && lineOpen) {
        lineOpen = false;
        TraceLineEnd(m);
      }
      m.host.KeepAlive(false);
      m.RefreshMarks();
      executed = gate.executed;
      due = gate.due;
    }
  }
  // The trace's line end may have set a mark after a word-only instruction.
  StoreNibbles(m, m.opcode);
  gate.executed = executed;
}

// The described machine's passes, until the program ends or faults.
void RunPasses(Machine& m) {
  for (;;) {
    if (m.gate.marks == 0) {
      QuickPasses<false>(m);
    } else if (m.gate.marks == PumpGate::kTracing) {
      QuickPasses<true>(m);
    } else if (!MarkedPass(m)) {
      break;
    }
  }
}
}  // namespace

void start_cpu(Machine& m) {
  m.running = true;
  ++m.runDepth;
  m.RefreshMarks();
  // Each machine's own loop; a Reset under another machine's rules (CPU > Machine) leaves one
  // loop with the restart still pending, and the other begins from that Reset.
  do {
    if (m.rules.FramePaced()) {
      RunFrames(m);
    } else {
      RunPasses(m);
    }
  } while (m.restartPending && !m.ending);
  --m.runDepth;
  m.running = false;
  m.restartPending = false;
  m.RefreshMarks();
}

WaitChanges WhatAWaitChanges(const Machine& m) {
  // A wait pump call with the machine not paused is FX0A's or a rebinding's: no pass comes
  // until it ends. While paused it may be a pass's own.
  if (m.DelayTimer > 1 && m.Paused) return WaitChanges::EveryPass;
  if (m.DelayTimer > 0 || m.SoundTimer > 0) return WaitChanges::AtTicks;
  return WaitChanges::Nothing;
}

void Timer1_Timer(Machine& m) {
  if (m.rules.frameTimers) return;  // those timers step once a frame, in the frame loop
  if (m.DelayTimer > 0) --m.DelayTimer;
  if (m.SoundTimer > 0) {
    // Deliberate: the sound timer never counts down; a value v is one tone of 5·v ms.
    m.host.Beep(500, 5 * m.SoundTimer);
    m.SoundTimer = 0;
  }
}

void pausex_Click(Machine& m) { m.Paused = !m.Paused; }

}  // namespace pw
