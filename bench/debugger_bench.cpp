// What the debugger costs the run loop: the same loop of register arithmetic with no
// breakpoint (the debugger idle: its one mark unset) and with breakpoints the program never
// reaches (the stop test runs at every pass). Speed 0, Debug off, on the headless host.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "core/machine.h"
#include "frontend/debugger.h"
#include "frontend/form1.h"
#include "host/headless_host.h"

namespace pw {
namespace {

// Four instructions and a jump back; 0x300 is never reached.
const std::vector<std::uint8_t> kLoop = {0x70, 0x01, 0x80, 0x14, 0x71, 0x03, 0x82, 0x04, 0x12, 0x00};

// range(1): the record of the run for stepping back kept (the window's debugger keeps it).
void BM_LoopWithDebugger(benchmark::State& state) {
  const auto breakpoints = std::int32_t(state.range(0));
  const bool record = state.range(1) != 0;
  const std::uint64_t from = 1'000'000, count = 50'000'000;
  for (auto _ : state) {
    HeadlessHost host;
    Form1 form(host);
    Machine& m = form.machine();
    for (std::int32_t i = 0; i < breakpoints; ++i) form.debugger().SetBreakpoint(0x300 + 2 * i, true);
    form.debugger().KeepHistory(record);
    std::chrono::steady_clock::time_point t0, t1;
    host.AtCall(0, [&] {
      host.SetHScroll1(0);
      host.SetCheck1(false);
      std::copy(kLoop.begin(), kLoop.end(), m.Memory.begin() + kProgramStart);
    });
    host.At(0, UserEvent::Kind::Reset);
    host.AtCall(from, [&] { t0 = std::chrono::steady_clock::now(); });
    host.AtCall(from + count, [&] {
      t1 = std::chrono::steady_clock::now();
      form.Handle(UserEvent::Kind::Exit);
    });
    host.Run();
    if (m.gate.executed != from + count || m.Paused) {
      state.SkipWithError("the run did not reach its marks");
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    // The memory the record of the run holds at the end: a ring that reaches a million back.
    state.counters["record_bytes"] = double(form.debugger().history().Bytes());
    state.counters["ns/instr"] = benchmark::Counter(
        double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  }
}
BENCHMARK(BM_LoopWithDebugger)->ArgNames({"breakpoints", "record"})->Args({0, 0})->Args({1, 0})->Args({64, 0})
    ->Args({0, 1})->Args({1, 1})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace pw
