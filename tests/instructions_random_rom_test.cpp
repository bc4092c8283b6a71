// Arbitrary bytes as a program, with keys, ticks and Resets arriving on the way: whatever a
// ROM holds, the machine runs it or stops it with a message. Built with the sanitizers
// (PIXELWREN_SANITIZE), this run also shows that no input leads to undefined behaviour.
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/rig.h"

namespace pw::test {
namespace {

TEST(RandomRoms, AMillionInstructionsOfArbitraryBytesEndWellWhateverTheyHold) {
  constexpr std::uint64_t kTotal = 1'000'000;
  constexpr std::uint64_t kPerRun = 20'000;
  static const int kKeys[] = {96, 97, 98, 99, 100, 101, 102, 103, 104, 105, 106, 107, 110, 111, 13, 65};
  std::uint64_t total = 0;
  int runs = 0, stopped = 0;
  for (std::uint64_t seed = 1; total < kTotal; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937_64 random(seed);
    auto below = [&](std::uint64_t n) { return random() % n; };
    Rig r;
    r.host.SetTickEvery(97);
    r.host.AtCall(0, [&] {
      for (int a = kProgramStart; a < kMemorySize; ++a) r.m.Memory[std::size_t(a)] = std::uint8_t(random());
      for (auto& v : r.m.Reg) v = std::uint8_t(random());
      r.m.Index = std::int64_t(below(2) == 0 ? below(0x2400) : 0x1FF0 + below(32));
      r.m.StackPointer = below(4) == 0 ? std::int32_t(below(kStackSize + 1)) : 0;
      r.m.DelayTimer = int(below(256));
    });
    r.host.At(0, Kind::Reset);
    for (std::uint64_t at = 1; at < kPerRun; at += 1 + below(100)) {
      const int key = kKeys[below(std::size(kKeys))];
      r.host.At(at, Kind::KeyDown, key);
      r.host.At(at + below(20), Kind::KeyUp, key);
      if (below(40) == 0) r.host.At(at, Kind::Reset);
    }
    r.Run(kPerRun);

    total += r.m.gate.executed;
    ++runs;
    EXPECT_GE(r.m.StackPointer, 0);
    EXPECT_LE(r.m.StackPointer, kStackSize);
    // A fault stops the run; a later scripted Reset starts the program again, fresh.
    for (const auto& message : r.host.messages()) {
      ++stopped;
      EXPECT_EQ(message.text.rfind("The program stopped: ", 0), 0u) << message.text;
    }
    EXPECT_TRUE(r.m.faulted || r.host.ended());
  }
  RecordProperty("instructions", std::to_string(total));
  RecordProperty("runs", std::to_string(runs));
  RecordProperty("stopped", std::to_string(stopped));
  std::printf("random ROMs: %llu instructions in %d runs, %d faults\n",
              static_cast<unsigned long long>(total), runs, stopped);
  EXPECT_GE(total, kTotal);
}

}  // namespace
}  // namespace pw::test
