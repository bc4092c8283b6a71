#include "core/kind.h"

#include <algorithm>

#include "core/described/interpret.h"
#include "core/described/quick_run.h"
#include "core/machine.h"
#include "core/services.h"
#include "core/startup.h"
#include "host/host.h"

// Pixelwren's own machine as a kind (core/kind.h): its passes, one instruction each, its Reset,
// its replayed instruction, its waits and its 17 ms tick.
namespace pw {
namespace {

// The end of a pass: Speed pump calls; at Speed 0 the host decides whether the window needs a
// pump to stay responsive. Each pump call waits only while the machine is paused at that call:
// a Pause chosen in one of them makes the rest of the pass waits, and a resume makes the rest
// run on.
void PumpAfterPass(Machine& m) {
  PumpGate& gate = m.gate;
  // These calls come between two instructions, a paused pass's waits too.
  HistoryLink& history = m.stops.history;
  const bool between = history.betweenPumps;
  history.betweenPumps = true;
  if (!(gate.marks & PumpGate::kSpeed)) {
    if (m.Paused || gate.HostOpen()) {
      m.HostBegins(HostCall::Between);
      m.host.KeepAlive(m.Paused);
      m.RefreshMarks();
      m.HostEnds(HostCall::Between);
    }
    history.betweenPumps = between;
    return;
  }
  const int s = m.host.HScroll1();
  for (int i = 0; i < s; ++i) {
    const bool paused = m.Paused;
    // Running with the gate closed, the calls left would all do nothing: the gate opens, and
    // a Pause comes, only in a pump call that reaches the host.
    if (!paused && !gate.HostOpen()) break;
    if (!m.Pump(paused ? PumpKind::Wait : PumpKind::Pass)) break;
  }
  history.betweenPumps = between;
}

// A pass with something marked, by every rule of the loop. False when the loop ends.
[[gnu::noinline]] bool MarkedPass(Machine& m) {
  PumpGate& gate = m.gate;
  if (gate.marks & (PumpGate::kUnwind | PumpGate::kStops)) {
    if (m.ending || m.faulted) return false;
    if (m.restartPending) {
      if (&KindOf(m.rules) != &kDescribedKind) return false;  // another kind now: start_cpu enters its loop
      m.restartPending = false;  // a pass always starts from the state the last Reset left
      m.RefreshMarks();
    }
  }
  if (!BeforeInstruction(m)) return false;
  // Deliberate: the loop stops the delay timer at 1; only the 17 ms tick takes it to 0.
  if (m.DelayTimer > 1) {
    --m.DelayTimer;
    if (m.DelayTimer == 1) m.RefreshMarks();
  }
  if (!m.Paused) {
    WatchedInstruction(m, [](Machine& x) { Interpret(x); });
    if (m.Abandoned()) return true;
  }
  PumpAfterPass(m);
  return true;
}

// Passes while no mark is set but, with Traced, Debug's: not paused, Speed 0, the delay timer at
// most 1, no pump due, nothing to stop or unwind. They are the marked pass without the steps
// that then do nothing: no delay-timer step, no pump in the handlers, none after the pass until
// the gate opens. The instructions that need only the registers, ProgramCounter and Index run in
// QuickRun; each other one, and the first past a stretch of those, by Interpret, as the marked
// pass runs it. A mark can come only from a handler (a fault, FX15, or the events a wait for a key
// handles), from the trace (its output failing ends the program) or from the count reaching the
// gate's due count; the pass then ends by the marked pass's rules.
// With Breaks (untraced), while the stops armed are breakpoints alone, they run until one, whose
// pass is the marked pass's (its stop test). With Watches as well, while watchpoints are armed
// too: the instruction the quick run leaves runs watched, and a watch's stop ends the passes.
template <bool Traced, bool Breaks = false, bool Watches = false>
void QuickPasses(Machine& m) {
  PumpGate& gate = m.gate;
  constexpr std::uint32_t kMarks = (Traced ? std::uint32_t(PumpGate::kTracing) : 0u) | (Breaks ? std::uint32_t(PumpGate::kStops) : 0u);
  bool lineOpen = false;
  QuickWatches watched;
  if constexpr (Watches) {
    for (const Watch& w : m.stops.watches) {
      if (!w.on) continue;
      if (w.kind == Watch::Kind::Register) watched.regs |= 1u << (w.reg & 0xF);
      if (w.kind == Watch::Kind::Index) watched.index = true;
    }
  }
  while (gate.marks == kMarks) {
    // What the watchpoints saw stays what they watch: nothing the quick run runs changes it. So
    // the instructions it ran count as watched, as the full pass would have run them.
    [[maybe_unused]] const bool seen =
        Watches && m.stops.seenRestarts == m.restarts && m.stops.seenExecuted == gate.executed;
    QuickRun<Traced, Breaks, Watches>(m, lineOpen, watched);
    if constexpr (Watches) {
      if (seen) m.stops.seenExecuted = gate.executed;
    }
    if constexpr (Traced) {
      if (lineOpen) {
        lineOpen = false;
        TraceLineEnd(m);
      }
    }
    if (gate.marks != kMarks) break;
    if constexpr (Breaks) {
      if (m.stops.breakpoints[std::size_t(m.ProgramCounter) & (kLargestMemory - 1)]) break;
    }
    if constexpr (Watches) {
      WatchedInstruction(m, [](Machine& x) { Interpret(x); });
      if (m.Paused) break;
    } else {
      Interpret(m);
    }
  }
  if (!m.Abandoned()) PumpAfterPass(m);
}

// The described machine's passes, until the program ends or faults.
void RunPasses(Machine& m) {
  for (;;) {
    if (m.gate.marks == 0) {
      QuickPasses<false>(m);
    } else if (m.gate.marks == PumpGate::kTracing) {
      QuickPasses<true>(m);
    } else if (m.gate.marks == PumpGate::kStops && !m.stops.Due(m.ProgramCounter, m.Paused)) {
      if (m.stops.watching) {
        QuickPasses<false, true, true>(m);
      } else {
        QuickPasses<false, true>(m);
      }
    } else if (!MarkedPass(m)) {
      break;
    }
  }
}

// Reset: after a fault the next run starts from a fresh machine; memory, bindings and the
// window's settings stay, so the same program can simply run again.
void ResetDescribed(Machine& m) {
  if (m.faulted) ClearRegisters(m);
  m.host.Picture1().Clear();
  m.ProgramCounter = kProgramStart;
  std::copy(Font.begin(), Font.end(), m.Memory.begin() + kFontAddress);
  m.ExtendedScreen = false;
}

void ReplayDescribed(Machine& m) {
  if (m.DelayTimer > 1) --m.DelayTimer;
  Interpret(m);
}

WaitChanges DescribedWaitChanges(const Machine& m) {
  // A wait pump call with the machine not paused is FX0A's or a rebinding's: no pass comes
  // until it ends. While paused it may be a pass's own.
  if (m.Paused && (m.DelayTimer > 1 || m.stops.breakPending || m.stops.stepTaken || m.stops.passStartPending)) {
    return WaitChanges::EveryPass;  // the next pass steps the delay timer, reports a stop or has work to do
  }
  if (m.DelayTimer > 0 || m.SoundTimer > 0) return WaitChanges::AtTicks;
  return WaitChanges::Nothing;
}

void DescribedTick(Machine& m) {
  if (m.DelayTimer > 0) --m.DelayTimer;
  if (m.SoundTimer > 0) {
    // Deliberate: the sound timer never counts down; a value v is one tone of 5·v ms.
    m.host.Beep(500, 5 * m.SoundTimer);
    m.SoundTimer = 0;
  }
}

std::string_view DescribedName(const MachineRules&, std::uint16_t word) {
  const Instruction* row = Decode(word);
  return row ? row->traceName : std::string_view();
}

}  // namespace

const MachineKind kDescribedKind{
    .run = RunPasses,
    .reset = ResetDescribed,
    .replay = ReplayDescribed,
    .waitChanges = DescribedWaitChanges,
    .tick = DescribedTick,
    .instructionName = DescribedName,
    .resetBuildsMemory = false,
};

}  // namespace pw
