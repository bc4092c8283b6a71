// The Debug trace: one traced instruction costs the same with an empty trace box and with a
// full one (100,000 lines kept, older ones dropped as new ones arrive).
#include <benchmark/benchmark.h>

#include "core/described/interpret.h"
#include "core/machine.h"
#include "frontend/form1.h"
#include "host/headless_host.h"

namespace pw {
namespace {

// 0000 runs no handler, so this is the fetch, the decode and the trace's three steps.
void BM_TracedInstruction(benchmark::State& state) {
  HeadlessHost host;
  Form1 form(host);
  form.Handle(UserEvent::Kind::Load);
  Machine& m = form.machine();
  const auto linesBefore = std::uint64_t(state.range(0));
  for (std::uint64_t i = 0; i < linesBefore; ++i) {
    if (m.ProgramCounter < 0x200 || m.ProgramCounter >= 0x1F00) m.ProgramCounter = 0x200;
    Interpret(m);
  }
  for (auto _ : state) {
    if (m.ProgramCounter >= 0x1F00) m.ProgramCounter = 0x200;
    Interpret(m);
  }
  state.SetItemsProcessed(std::int64_t(state.iterations()));
  state.counters["kept_lines"] = double(host.Text1().completeLines());
}
BENCHMARK(BM_TracedInstruction)->Arg(0)->Arg(1000)->Arg(1000000);

}  // namespace
}  // namespace pw
