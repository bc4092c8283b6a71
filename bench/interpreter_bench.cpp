// The interpreter's own speed: the whole program (Form1, the run loop, dispatch, the handlers,
// the trace) on the headless host with its real 17 ms timer, as `pixelwren --headless` runs it.
// Each figure is the time between two scripted marks inside one run, so start-up, the ROM's
// loading and any warm-up before the first mark are not counted.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "core/machine.h"
#include "frontend/form1.h"
#include "host/headless_host.h"

namespace pw {
namespace {

using Clock = std::chrono::steady_clock;
using Kind = UserEvent::Kind;

// Register arithmetic in a loop: four instructions and a jump back.
const std::vector<std::uint8_t> kArithmeticLoop = {
    0x70, 0x01,  // 200: V0 += 1
    0x80, 0x14,  // 202: V0 += V1, VF the carry
    0x71, 0x03,  // 204: V1 += 3
    0x82, 0x04,  // 206: V2 += V0, VF the carry
    0x12, 0x00,  // 208: back to 200
};

// The register loop that the callgrind counts use (bench/count.sh): V0 := 1 once, then
// V0 += 1, V0 += V0, V0 -= V0, V0 &= V1 and a jump back.
const std::vector<std::uint8_t> kRegisterLoop = {0x60, 0x01, 0x70, 0x01, 0x80, 0x14, 0x80, 0x15, 0x80, 0x12, 0x12, 0x02};

struct Run {
  HeadlessHost host;
  Form1 form{host};
  Machine& m = form.machine();
  std::string sink;  // the trace "file": kept in memory, emptied as a file's buffer would be
  std::uint64_t sunk = 0;

  Run(int speed, bool debug, bool streamTrace, const std::vector<std::uint8_t>& rom = kArithmeticLoop) {
    host.SetTickEvery(0);
    host.AtCall(0, [this, speed, debug, &rom] {
      host.SetHScroll1(speed);
      host.SetCheck1(debug);
      std::copy(rom.begin(), rom.end(), m.Memory.begin() + kProgramStart);
    });
    host.At(0, Kind::Reset);
    if (streamTrace) {
      sink.reserve(1 << 17);
      host.Text1().SetStream([this](std::string_view piece) {
        sink.append(piece);
        if (sink.size() >= (1 << 16)) {
          sunk += sink.size();
          sink.clear();
        }
      });
    }
  }

  // Seconds taken by the instructions from number `from` to number `from + count`.
  double Time(std::uint64_t from, std::uint64_t count) {
    Clock::time_point t0, t1;
    host.AtCall(from, [&] { t0 = Clock::now(); });
    host.AtCall(from + count, [&] {
      t1 = Clock::now();
      form.Handle(UserEvent::Kind::Exit);
    });
    host.Run();
    if (m.gate.executed != from + count || m.faulted) return 0;
    return std::chrono::duration<double>(t1 - t0).count();
  }
};

void Report(benchmark::State& state, std::uint64_t count, double seconds, const char* per = "ns/instr") {
  if (seconds <= 0) {
    state.SkipWithError("the run did not reach its marks (are 7XNN, 8XY4 and 1NNN built?)");
    return;
  }
  state.SetIterationTime(seconds);
  state.counters["instr/s"] = benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate);
  state.counters[per] =
      benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate |
                                                   benchmark::Counter::kInvert);
}

// Speed 0, Debug off: the cost of an instruction alone.
void BM_ArithmeticLoop_Speed0(benchmark::State& state) {
  const std::uint64_t count = 50'000'000;
  for (auto _ : state) {
    Run run(0, false, false);
    Report(state, count, run.Time(1'000'000, count));
  }
}
BENCHMARK(BM_ArithmeticLoop_Speed0)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The same for the register loop of the callgrind counts.
void BM_RegisterLoop_Speed0(benchmark::State& state) {
  const std::uint64_t count = 50'000'000;
  for (auto _ : state) {
    Run run(0, false, false, kRegisterLoop);
    Report(state, count, run.Time(1'000'000, count));
  }
}
BENCHMARK(BM_RegisterLoop_Speed0)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Speed 0, Debug on, every trace piece streamed to memory (and kept in the box's last
// 100,000 lines): once from the first line, once after 10 million lines.
void BM_TracedLoop(benchmark::State& state) {
  const std::uint64_t from = std::uint64_t(state.range(0));
  const std::uint64_t count = 5'000'000;
  for (auto _ : state) {
    Run run(0, true, true);
    Report(state, count, run.Time(from, count));
    benchmark::DoNotOptimize(run.sunk);
  }
}
BENCHMARK(BM_TracedLoop)->ArgName("after_lines")->Arg(0)->Arg(10'000'000)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Speed 1, Debug off: one pass of the run loop, its instruction and its one pump call.
void BM_PassAtSpeed1(benchmark::State& state) {
  const std::uint64_t count = 20'000'000;
  for (auto _ : state) {
    Run run(1, false, false);
    Report(state, count, run.Time(1'000'000, count), "ns/pass");
  }
}
BENCHMARK(BM_PassAtSpeed1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace pw
