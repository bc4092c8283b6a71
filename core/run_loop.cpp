#include "core/run_loop.h"

#include "core/kind.h"
#include "core/machine.h"
#include "host/host.h"

namespace pw {

void start_cpu(Machine& m) {
  m.running = true;
  ++m.runDepth;
  m.RefreshMarks();
  if (m.stops.history.hooks) m.stops.history.hooks->RunStart(m);
  // Each kind's own loop; a Reset under another kind's rules (CPU > Machine) leaves one loop
  // with the restart still pending, and the other begins from that Reset.
  for (;;) {
    const MachineKind& kind = KindOf(m.rules);
    kind.run(m);
    if (m.ending || m.faulted || !m.restartPending || &KindOf(m.rules) == &kind) break;
  }
  --m.runDepth;
  m.running = false;
  m.restartPending = false;
  m.RefreshMarks();
}

void ReplayInstruction(Machine& m) { KindOf(m.rules).replay(m); }

WaitChanges WhatAWaitChanges(const Machine& m) { return KindOf(m.rules).waitChanges(m); }

void Timer1_Timer(Machine& m) { KindOf(m.rules).tick(m); }

void pausex_Click(Machine& m) { m.Paused = !m.Paused; }

}  // namespace pw
