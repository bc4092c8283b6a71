// Long runs: tens of millions of traced instructions, and a key held through millions of
// key repeats. The trace box keeps its newest 100,000 lines and the memory in use stops growing.
// PIXELWREN_LONG_RUN=N scales both runs by N (the recorded figures were made with larger N).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "tests/support/memory_in_use.h"
#include "tests/support/program.h"
#include "tests/support/rig.h"

namespace pw::test {
namespace {

std::uint64_t Scale() {
  const char* s = std::getenv("PIXELWREN_LONG_RUN");
  const long long n = s ? std::atoll(s) : 1;
  return n > 0 ? std::uint64_t(n) : 1;
}

#ifdef PIXELWREN_TEST_ASAN
constexpr std::uint64_t kTraced = 5'000'000;  // the sanitizers make each instruction ~10x dearer
constexpr std::uint64_t kRepeats = 1'000'000;
#else
constexpr std::uint64_t kTraced = 50'000'000;
constexpr std::uint64_t kRepeats = 10'000'000;
#endif

TEST(LongRun, FiftyMillionTracedInstructionsKeepTheNewestHundredThousandLines) {
  const std::uint64_t n = kTraced * Scale();
  const std::uint64_t settled = n / 5;  // long after the box filled up
  Rig r;
  // 6001 7101 8014 1200: three register instructions and a jump back, for ever.
  r.Program(Asm({"LD V0, 1", "ADD V1, 1", "ADD V0, V1", "JP 0x200"}));
  r.host.SetHScroll1(0);
  r.host.SetTickEvery(1000);
  std::size_t heapSettled = 0;
  r.host.AtCall(settled, [&] { heapSettled = HeapInUse(); });
  r.Run(n);

  ASSERT_TRUE(r.host.stoppedAtLimit());
  EXPECT_EQ(r.m.gate.executed, n);
  const std::size_t heapEnd = HeapInUse();  // before this test makes its own copy of the text
  const TextBox& box = r.host.Text1();
  EXPECT_EQ(box.completeLines(), TextBox::kMaxLines);
  // n is a multiple of 4, so the newest 100,000 lines start at 0x200 and end with the jump.
  const std::string text = box.Text();
  const std::string first = "200: 6 0 0 1 -> LoadRegWithConstant\r\n";
  const std::string last = "206: 1 2 0 0 -> JumpToAddress\r\n";
  EXPECT_EQ(text.compare(0, first.size(), first), 0) << text.substr(0, 80);
  ASSERT_GE(text.size(), last.size());
  EXPECT_EQ(text.compare(text.size() - last.size(), last.size(), last), 0);
  const std::string loop = first + "202: 7 1 0 1 -> AddConstantToReg\r\n" + "204: 8 0 1 4 -> AddRegToReg\r\n" + last;
  EXPECT_EQ(text.size(), TextBox::kMaxLines / 4 * loop.size());
  EXPECT_EQ(text.compare(0, loop.size(), loop), 0);
  std::printf("long run: %llu traced instructions, heap %zu bytes at %llu and %zu at the end, resident %zu bytes\n",
              static_cast<unsigned long long>(n), heapSettled, static_cast<unsigned long long>(settled), heapEnd,
              ResidentBytes());
  EXPECT_LE(long(heapEnd) - long(heapSettled), 64 * 1024);
}

TEST(LongRun, AKeyHeldThroughTenMillionRepeatsIsSeenEveryTime) {
  const std::uint64_t repeats = kRepeats * Scale();
  Rig r;
  // F30A 4310 1200: wait for a key into V3; a key that is not slot 16 faults (jump past memory).
  r.Program(Asm({"LD V3, K", "SNE V3, 0x10", "JP 0x200", "JP 0xFFF"}));
  r.host.SetHScroll1(1);
  std::uint64_t downs = 0;
  std::size_t heapSettled = 0;
  r.host.SetPumpHook([&](PumpKind kind) {
    // Host key repeat: one key-down after another, no key-up, the keypad's decimal point held.
    if (kind != PumpKind::Wait) return;
    if (downs == repeats) {
      r.form.Handle(Kind::Exit);
      return;
    }
    r.form.Handle(Kind::KeyDown, 110);
    if (++downs == repeats / 5) heapSettled = HeapInUse();
  });
  r.host.AtCall(UINT64_MAX, {});
  r.Run(UINT64_MAX);

  EXPECT_TRUE(r.host.ended());
  EXPECT_FALSE(r.m.faulted) << r.m.faultMessage;
  EXPECT_EQ(downs, repeats);
  EXPECT_EQ(r.m.Reg[3], 16);
  EXPECT_EQ(r.m.KeyPressed, 0);  // the last FX0A had cleared it and was waiting when the run ended
  EXPECT_EQ(r.host.Label1(), "Waiting for key...");
  EXPECT_EQ(r.m.LastKeyCode, 110);
  // Every key-down ended one FX0A, which then ran the loop round to the next one.
  EXPECT_EQ(r.m.gate.executed, 3 * repeats);
  EXPECT_EQ(r.host.Text1().completeLines(), TextBox::kMaxLines);
  const std::size_t heapEnd = HeapInUse();
  std::printf("key repeat: %llu key-downs, heap %zu bytes after %llu and %zu at the end\n",
              static_cast<unsigned long long>(repeats), heapSettled,
              static_cast<unsigned long long>(repeats / 5), heapEnd);
  EXPECT_LE(long(heapEnd) - long(heapSettled), 64 * 1024);
}

TEST(LongRun, ATonePerTickThroughTenMillionInstructionsKeepsMemoryBounded) {
  // The headless runner is made for long runs: what the host records of the tones must not
  // grow with the length of the run.
  const std::uint64_t n = kRepeats * Scale();
  Rig r;
  // 6001 F018 1200: the sound timer set to 1 over and over, a 5 ms tone at every tick.
  r.Program(Asm({"LD V0, 1", "LD ST, V0", "JP 0x200"}));
  r.InFirstPump([&] { r.host.SetCheck1(false); });
  r.host.SetHScroll1(0);
  r.host.SetTickEvery(3);
  std::size_t heapSettled = 0;
  r.host.AtCall(n / 5, [&] { heapSettled = HeapInUse(); });
  r.Run(n);
  ASSERT_TRUE(r.host.stoppedAtLimit());
  const std::size_t heapEnd = HeapInUse();
  EXPECT_EQ(r.host.toneCount(), n / 3);
  ASSERT_FALSE(r.host.tones().empty());
  EXPECT_EQ(r.host.tones().front().milliseconds, 5);
  std::printf("tones: %llu, heap %zu bytes after a fifth of the run and %zu at the end\n",
              static_cast<unsigned long long>(r.host.toneCount()), heapSettled, heapEnd);
  EXPECT_LE(long(heapEnd) - long(heapSettled), 64 * 1024);
}

}  // namespace
}  // namespace pw::test
