// The held tone's sample player: one buffer of the audio thread (512 samples at 44,100 a second),
// at the ordinary pitch and at the highest, where each sample spans the most pattern samples.
#include <benchmark/benchmark.h>

#include <vector>

#include "host/pattern_player.h"

namespace pw {
namespace {

void BM_PatternBuffer(benchmark::State& state) {
  PatternPlayer player(44100);
  const SoundPattern uneven = {0x80, 0x00, 0xC3, 0x5A, 0x01, 0xFE, 0x00, 0x00, 0x77, 0x10, 0x00, 0xFF, 0x3C, 0x00, 0x02, 0x40};
  player.Set(uneven, int(state.range(0)));
  std::vector<float> buffer(512);
  for (auto _ : state) {
    player.Fill(buffer.data(), buffer.size(), 0.18f);
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(buffer.size()));
}
BENCHMARK(BM_PatternBuffer)->ArgName("pitch")->Arg(64)->Arg(255);

}  // namespace
}  // namespace pw
