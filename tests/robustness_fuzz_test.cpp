// The fuzzer's seeds and every input it ever found a fault with, replayed as ordinary tests.
#include <gtest/gtest.h>

#include <filesystem>

#include "fuzz/asm_session.h"
#include "fuzz/cli_session.h"
#include "fuzz/session.h"
#include "tests/support/files.h"

namespace pw::test {
namespace {

std::vector<std::filesystem::path> Inputs(const char* folder) {
  std::vector<std::filesystem::path> files;
  const auto dir = std::filesystem::path(PIXELWREN_SOURCE_DIR) / "fuzz" / folder;
  if (!std::filesystem::is_directory(dir)) return files;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.is_regular_file() && entry.path().extension() != ".md") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

void Replay(const char* folder) {
  static fuzz::Files files;
  for (const auto& path : Inputs(folder)) {
    const std::vector<std::uint8_t> data = ReadBytes(path);
    const fuzz::Outcome o = fuzz::RunInput(files, data.data(), data.size(), true);
    EXPECT_TRUE(o.problems.empty()) << path.filename() << ": " << o.problems.front();
    EXPECT_LE(o.pumps, fuzz::kPumpBudget + 1) << path.filename();
  }
}

// fuzz/regressions/ holds the input of every fault the fuzzer ever found, once mended.
TEST(RobustnessFuzz, SeedsAndKeptFindingsRunCleanAndTheSameTwice) {
  ASSERT_FALSE(Inputs("corpus").empty());
  Replay("corpus");
  Replay("regressions");
}

// The command line's target: its seeds and kept findings keep every promise about files.
TEST(RobustnessFuzz, CommandLineSeedsAndKeptFindingsKeepEveryPromise) {
  ASSERT_FALSE(Inputs("cli_corpus").empty());
  fuzz::cli::Session session;
  for (const char* folder : {"cli_corpus", "cli_regressions"}) {
    for (const auto& path : Inputs(folder)) {
      const std::vector<std::uint8_t> data = ReadBytes(path);
      const std::vector<std::string> problems = session.Run(data.data(), data.size());
      EXPECT_TRUE(problems.empty()) << path.filename() << ": " << problems.front();
    }
  }
}

// The assembler's target: its seeds (sources and ROMs) and kept findings round-trip.
TEST(RobustnessFuzz, AssemblerSeedsAndKeptFindingsKeepEveryPromise) {
  ASSERT_FALSE(Inputs("asm_corpus").empty());
  // Every target has its folder of kept findings, so that ./dev fuzz treats them alike.
  for (const char* folder : {"regressions", "cli_regressions", "asm_regressions"}) {
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(PIXELWREN_SOURCE_DIR) / "fuzz" / folder)) << folder;
  }
  for (const char* folder : {"asm_corpus", "asm_regressions"}) {
    for (const auto& path : Inputs(folder)) {
      const std::vector<std::uint8_t> data = ReadBytes(path);
      EXPECT_EQ(fuzz::assembler::Run(data.data(), data.size()), "") << path.filename();
    }
  }
}

}  // namespace
}  // namespace pw::test
