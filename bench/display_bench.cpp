// The screen handlers on the surfaces of a headless host, held as bits: a sprite row is one
// 64-bit load and store per surface row of its blocks, a scroll step a shifted copy of the
// words, the blanking boxes and a copy back; and what the window does with a surface.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/described/handlers.h"
#include "core/machine.h"
#include "frontend/form1.h"
#include "host/headless_host.h"

namespace pw {
namespace {

struct Bench {
  HeadlessHost host;
  Form1 form{host};
  Machine& m = form.machine();

  Bench() {
    form.Handle(UserEvent::Kind::Load);
    for (int i = 0; i < 32; ++i) m.Memory[std::size_t(0x300 + i)] = 0xFF;  // every bit set
    m.Index = 0x300;
    m.Reg[0] = 20;
    m.Reg[1] = 10;
  }
  void Instruction(int n1, int n2, int n3, int n4) {
    m.opcode = std::uint16_t(n1 << 12 | n2 << 8 | n3 << 4 | n4);
  }
};

// D01F in the 64x32 mode: 120 blocks of 4x4. Drawn again and again at one place, so every
// other call erases (and collides); both cost the same.
void BM_Sprite8x15In64x32(benchmark::State& state) {
  Bench b;
  b.m.ExtendedScreen = false;
  b.Instruction(0xD, 0, 1, 0xF);
  for (auto _ : state) {
    DrawSprite(b.m);
    benchmark::DoNotOptimize(b.m.Reg[15]);
  }
  state.SetItemsProcessed(state.iterations() * 8 * 15);  // blocks
}
BENCHMARK(BM_Sprite8x15In64x32);

// D010 in the 128x64 mode: 256 blocks of 2x2.
void BM_Sprite16x16In128x64(benchmark::State& state) {
  Bench b;
  b.m.ExtendedScreen = true;
  b.Instruction(0xD, 0, 1, 0);
  for (auto _ : state) {
    DrawSprite(b.m);
    benchmark::DoNotOptimize(b.m.Reg[15]);
  }
  state.SetItemsProcessed(state.iterations() * 16 * 16);
}
BENCHMARK(BM_Sprite16x16In128x64);

// 00C1: one step of two surface pixels over a screen with something on it.
void BM_ScrollDownOneStep(benchmark::State& state) {
  Bench b;
  b.m.ExtendedScreen = true;
  b.Instruction(0xD, 0, 1, 0);
  DrawSprite(b.m);
  b.Instruction(0, 0, 0xC, 1);
  for (auto _ : state) {
    ScrollDown(b.m);
    benchmark::DoNotOptimize(b.host.Picture1().bits());
  }
}
BENCHMARK(BM_ScrollDownOneStep);

// 00FC and 00FB: four steps each, over the screen with one sprite drawn.
template <void (*Scroll)(Machine&), int kLastDigit>
void BM_ScrollSideways(benchmark::State& state) {
  Bench b;
  b.Instruction(0xD, 0, 1, 0xF);
  DrawSprite(b.m);
  b.Instruction(0, 0, 0xF, kLastDigit);
  for (auto _ : state) {
    Scroll(b.m);
    benchmark::DoNotOptimize(b.host.Picture1().bits());
  }
}
void BM_ScrollLeft(benchmark::State& state) { BM_ScrollSideways<ScrollLeft, 0xC>(state); }
void BM_ScrollRight(benchmark::State& state) { BM_ScrollSideways<ScrollRight, 0xB>(state); }
BENCHMARK(BM_ScrollLeft);
BENCHMARK(BM_ScrollRight);

// The 8x15 sprite across the surface's right edge (VX 60: blocks from x 241 to 272, the last
// ones cut) and below its bottom (VY 30: rows 120..179, most of them off the surface).
void BM_Sprite8x15AtTheEdges(benchmark::State& state) {
  Bench b;
  b.m.ExtendedScreen = false;
  b.m.Reg[0] = 60;
  b.m.Reg[1] = 30;
  b.Instruction(0xD, 0, 1, 0xF);
  for (auto _ : state) {
    DrawSprite(b.m);
    benchmark::DoNotOptimize(b.m.Reg[15]);
  }
}
BENCHMARK(BM_Sprite8x15AtTheEdges);


// A surface cleared and copied whole, as the fuzzer does between inputs.
void BM_SurfaceClearAndCopy(benchmark::State& state) {
  Bench b;
  b.Instruction(0xD, 0, 1, 0xF);
  DrawSprite(b.m);
  Surface saved = b.host.Picture1();
  for (auto _ : state) {
    b.host.Picture1().Clear();
    b.host.Picture1() = saved;
    benchmark::DoNotOptimize(b.host.Picture1().bits());
  }
}
BENCHMARK(BM_SurfaceClearAndCopy);

// What the window does at a refresh after a change: the whole surface expanded to 32-bit pixels.
void BM_ExpandForTheWindow(benchmark::State& state) {
  Bench b;
  b.Instruction(0xD, 0, 1, 0xF);
  DrawSprite(b.m);
  const Surface& p = b.host.Picture1();
  std::vector<Colour> image(std::size_t(p.width()) * std::size_t(p.height()));
  for (auto _ : state) {
    for (int y = 0; y < p.height(); ++y) p.ExpandRow(y, &image[std::size_t(y) * std::size_t(p.width())], 0xFF000000u);
    benchmark::DoNotOptimize(image.data());
  }
  state.SetItemsProcessed(state.iterations() * p.width() * p.height());
}
BENCHMARK(BM_ExpandForTheWindow);

}  // namespace
}  // namespace pw
