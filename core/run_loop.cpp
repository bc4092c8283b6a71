#include "core/run_loop.h"

#include "core/interpret.h"
#include "core/machine.h"

namespace pw {
namespace {

// One pass of the loop; false when the loop ends. It is written once, with every rule, and
// compiled twice: where no mark is set the compiler drops each test of one, and that copy is
// the loop's quick pass; the other copy, out of the way, takes every pass that has something
// more to do.
[[gnu::always_inline]] inline bool Pass(Machine& m) {
  PumpGate& gate = m.gate;
  if (gate.marks & (PumpGate::kUnwind | PumpGate::kStops)) [[unlikely]] {
    if (m.ending || m.faulted) return false;
    m.restartPending = false;  // a pass always starts from the state the last Reset left
    m.RefreshMarks();
    if (m.stops.armed) {
      StopTest(m);  // may pause the machine before the instruction at ProgramCounter
      m.RefreshMarks();
      if (m.ending) return false;
    }
  }
  // Deliberate: the loop stops the delay timer at 1; only the 17 ms tick takes it to 0.
  if (m.DelayTimer > 1) --m.DelayTimer;
  const bool paused = (gate.marks & PumpGate::kPaused) != 0;
  if (!paused) {
    Interpret(m);
    if (gate.marks & PumpGate::kUnwind) return true;
  }
  if (!(gate.marks & PumpGate::kSpeed)) {
    // No pump calls asked for, but the window must stay responsive: the host decides.
    if (paused || (gate.marks & PumpGate::kOpen)) {
      m.host.KeepAlive(paused);
      m.RefreshMarks();
    }
  } else {
    const int s = m.host.HScroll1();
    const PumpKind kind = paused ? PumpKind::Wait : PumpKind::Pass;
    for (int i = 0; i < s; ++i) {
      // A closed gate opens only in a pump that reaches the host: the calls left would all do nothing.
      if (kind == PumpKind::Pass && !(gate.marks & PumpGate::kOpen)) break;
      if (!m.Pump(kind)) break;
    }
  }
  return true;
}

[[gnu::noinline]] bool MarkedPass(Machine& m) { return Pass(m); }

}  // namespace

void start_cpu(Machine& m) {
  m.running = true;
  ++m.runDepth;
  m.RefreshMarks();
  for (;;) {
    if (m.gate.marks == 0) {
      Pass(m);
    } else if (!MarkedPass(m)) {
      break;
    }
  }
  --m.runDepth;
  m.running = false;
  m.restartPending = false;
  m.RefreshMarks();
}

void Timer1_Timer(Machine& m) {
  if (m.DelayTimer > 0) --m.DelayTimer;
  if (m.SoundTimer > 0) {
    // Deliberate: the sound timer never counts down; a value v is one tone of 5·v ms.
    m.host.Beep(500, 5 * m.SoundTimer);
    m.SoundTimer = 0;
  }
}

void pausex_Click(Machine& m) { m.Paused = !m.Paused; }

}  // namespace pw
