#include "core/run_loop.h"

#include "core/interpret.h"
#include "core/machine.h"

namespace pw {

void start_cpu(Machine& m) {
  m.running = true;
  ++m.runDepth;
  while (!m.ending && !m.faulted) {
    m.restartPending = false;  // a pass always starts from the state the last Reset left
    if (m.stops.armed) [[unlikely]] {
      if (m.stops.Due(m.ProgramCounter, m.Paused)) {
        StopTest(m);  // may pause the machine before the instruction at ProgramCounter
        if (m.ending) break;
      }
    }
    // Deliberate: the loop stops the delay timer at 1; only the 17 ms tick takes it to 0.
    if (m.DelayTimer > 1) --m.DelayTimer;
    const bool paused = m.Paused;
    if (!paused) {
      Interpret(m);
      if (m.Abandoned()) continue;
    }
    // Each pump call waits only while the machine is paused at that call: a Pause chosen in one
    // of them makes the rest of the pass waits, and a resume makes the rest run on.
    const int s = m.host.HScroll1();
    if (s == 0) {
      // No pump calls asked for, but the window must stay responsive: the host decides.
      if (m.Paused || m.gate.executed >= m.gate.due) m.host.KeepAlive(m.Paused);
    } else {
      for (int i = 0; i < s; ++i) {
        const PumpKind kind = m.Paused ? PumpKind::Wait : PumpKind::Pass;
        // A pass's pump call before the gate is due does nothing, and so would all the rest.
        if (kind == PumpKind::Pass && m.gate.executed < m.gate.due) break;
        if (!m.Pump(kind)) break;
      }
    }
  }
  --m.runDepth;
  m.running = false;
  m.restartPending = false;
}

WaitChanges WhatAWaitChanges(const Machine& m) {
  // A wait pump call with the machine not paused is FX0A's or a rebinding's: no pass comes
  // until it ends. While paused it may be a pass's own.
  if (m.DelayTimer > 1 && m.Paused) return WaitChanges::EveryPass;
  if (m.DelayTimer > 0 || m.SoundTimer > 0) return WaitChanges::AtTicks;
  return WaitChanges::Nothing;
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
