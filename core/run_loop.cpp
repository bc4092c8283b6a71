#include "core/run_loop.h"

#include <utility>

#include "core/kind.h"
#include "core/machine.h"
#include "host/host.h"

namespace pw {

void start_cpu(Machine& m) {
  // A run started inside a call to the host (an idle rebinding's wait) stands in none of its own.
  HistoryLink& link = m.stops.history;
  const int outerCalls = std::exchange(link.calls, 0);
  const HostCall outerStance = std::exchange(link.stance, HostCall::Between);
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
  link.calls = outerCalls;
  link.stance = outerStance;
  m.RefreshMarks();
}

void ReplayInstruction(Machine& m) { KindOf(m.rules).replay(m); }

WaitChanges WhatAWaitChanges(const Machine& m) { return KindOf(m.rules).waitChanges(m); }

void Timer1_Timer(Machine& m) { KindOf(m.rules).tick(m); }

void pausex_Click(Machine& m) { m.Paused = !m.Paused; }

}  // namespace pw
