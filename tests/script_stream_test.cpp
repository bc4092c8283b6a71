// The runner reads its script as the run goes and each scripted Open ROM's file when it comes:
// a script of any length replays in the same memory.
#include <sys/resource.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/program.h"

namespace pw::test {
namespace {

#ifdef PIXELWREN_BINARY

// 50,000 Open ROMs of a ROM of 7,000 bytes: kept whole, their files alone would be 350 MB, and
// the events about 17 MB; read as they come the runner stays within a fixed bound.
TEST(ScriptStream, AScriptOfManyOpenRomsReplaysInAFixedBoundOfMemory) {
  const std::string rom = TempFile("big.ch8", [] {
    std::vector<std::uint8_t> bytes = Asm("loop:\n  ADD V0, 1\n  LD I, 0x300\n  LD [I], V0\n  JP loop\n");
    bytes.resize(7000, 0);
    return bytes;
  }());
  const std::string script = (TestFolder() / "opens.txt").string();
  constexpr int kOpens = 50000;
  {
    std::ofstream out(script, std::ios::binary);
    for (int i = 1; i <= kOpens; ++i) out << i * 10 << ":open:" << rom << "\n";
  }
  const std::string state = (TestFolder() / "state.json").string();
  // Under AddressSanitizer every freed block waits in its quarantine (256 MB by default) before it
  // is reused, which would be measured here as the runner's own; a small quarantine keeps the
  // bound about the program.
  const char* asan = std::getenv("ASAN_OPTIONS");
  const std::string asanOptions = std::string(asan ? asan : "") + (asan && *asan ? ":" : "") + "quarantine_size_mb=8";
  ::setenv("ASAN_OPTIONS", asanOptions.c_str(), 1);
  const ProcessResult run = RunPixelwren({"--headless", rom, "--script", script, "--max-instructions",
                                          std::to_string(kOpens * 10 + 5), "--state", state},
                                         TestFolder());
  ASSERT_EQ(run.status, 0) << run.err;
  // Each Open ROM restarts the program at 0x200 with memory kept: V0 counts what ran after the last.
  EXPECT_NE(ReadAll(state).find("\"instructions\":" + std::to_string(kOpens * 10 + 5)), std::string::npos)
      << ReadAll(state);
  rusage usage{};
  ASSERT_EQ(::getrusage(RUSAGE_CHILDREN, &usage), 0);
  EXPECT_LT(usage.ru_maxrss, 200 * 1024) << "kilobytes at the most";
  std::printf("%ld\n", usage.ru_maxrss);  // the sanitizers' build included
}

#endif

}  // namespace
}  // namespace pw::test
