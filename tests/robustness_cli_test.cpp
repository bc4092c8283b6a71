// Bad input through the program's own process: bad ROM files for the headless runner (refused
// with status 1 and a message, no output written) and bad command lines (status 64, never a crash).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

#include "tests/support/process.h"
#include "tests/support/rig.h"

namespace pw::test {
namespace {

namespace fs = std::filesystem;

using Result = ProcessResult;

class RobustnessCli : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = Rig::TestFolder(" with blanks", /*fresh=*/true);
  }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  Result Run(const std::vector<std::string>& args) { return RunPixelwren(args, dir_); }

  fs::path dir_;
};

TEST_F(RobustnessCli, TheHeadlessRunnerRefusesEveryBadRomWithStatus1AndWritesNothing) {
  fs::create_directories(Path("a folder.ch8"));
  const std::string pipe = Path("pipe.ch8");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const struct {
    std::string rom;
    const char* reason;
  } cases[] = {
      {Path("missing.ch8"), "No such file or directory"},
      {Path("a folder.ch8"), "it is a folder, not a file"},
      {Rig::TempFile("long.ch8", std::vector<std::uint8_t>(7682, 0x12)), "is 7682 bytes long"},
      {"/dev/zero", "is longer than 7681 bytes"},
      {pipe, "it is a pipe or socket, not a file"},
      {Path("Spiel für Jürgen – ½ Länge.ch8"), "No such file or directory"},
  };
  const std::string state = Path("state.json"), memory = Path("memory.bin"), png = Path("screen.png");
  for (const auto& c : cases) {
    Result r = Run({"--headless", c.rom, "--tick-every", "1", "--max-instructions", "100", "--state", state,
                    "--memory", memory, "--screenshot", png});
    EXPECT_EQ(r.status, 1) << c.rom << "\n" << r.err;
    EXPECT_NE(r.err.find("\"" + c.rom + "\""), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(state) || fs::exists(memory) || fs::exists(png)) << c.rom;
  }
}

TEST_F(RobustnessCli, ABadFileOpenedByTheScriptEndsTheRunWithStatus1) {
  const std::string rom = Rig::TempFile("loop.ch8", {0x12, 0x00});
  for (const std::string& bad : {std::string("/dev/zero"), Path("missing.ch8"), dir_.string()}) {
    Result r = Run({"--headless", rom, "--tick-every", "1", "--event", "50:open:" + bad});
    EXPECT_EQ(r.status, 1) << bad << "\n" << r.err;
    EXPECT_NE(r.err.find(bad), std::string::npos) << r.err;
  }
}

TEST_F(RobustnessCli, GoodRomsAtTheEdgesRun) {
  const std::string full = Rig::TempFile("full.ch8", std::vector<std::uint8_t>(7681, 0x00));
  const std::string odd = Rig::TempFile("Spiel für Jürgen – ½ Länge.ch8", {0x12, 0x00});
  const std::string empty = Rig::TempFile("empty.ch8", {});
  for (const std::string& rom : {full, odd, empty}) {
    Result r = Run({"--headless", rom, "--tick-every", "1", "--max-instructions", "100"});
    EXPECT_EQ(r.status, 0) << rom << "\n" << r.err;
  }
}

TEST_F(RobustnessCli, BadValuesAreStatus64) {
  const std::string rom = Rig::TempFile("loop.ch8", {0x12, 0x00});
  const std::vector<std::vector<std::string>> cases = {
      {"--max-instructions", "-5"}, {"--max-instructions", "abc"}, {"--max-instructions", ""},
      {"--max-instructions", "1e6"}, {"--max-instructions", "99999999999999999999999999"},
      {"--speed", "+5"}, {"--speed", "5.0"}, {"--speed", "4294967296"},
      {"--tick-every", "-1"}, {"--tick-every", "99999999999999999999999999"}, {"--tick-every", "ten"},
      {"--event", ""}, {"--event", ":reset"}, {"--event", "5:"}, {"--event", "5:RESET"},
      {"--event", "99999999999999999999999999:reset"}, {"--event", "5:button:-1"},
      {"--event", "5:keydown:0x41"}, {"--event", "5:keydown:-103"}, {"--event", "5:speed:-1"},
      {"--event", "5:open:"}, {"--event", "5:exit"}, {"--event", "5: reset"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"--headless", rom};
    args.insert(args.end(), c.begin(), c.end());
    Result r = Run(args);
    EXPECT_EQ(r.status, 64) << c[0] << " '" << c[1] << "'\n" << r.err;
    EXPECT_NE(r.err.find("pixelwren: "), std::string::npos) << c[0] << " '" << c[1] << "'";
  }
}

// A full disk (/dev/full) under each output: the run reports it and fails, whatever it was.
TEST_F(RobustnessCli, AnOutputThatCannotBeWrittenFailsTheRun) {
  const std::string rom = Rig::TempFile("loop.ch8", {0x60, 0x01, 0x12, 0x02});
  for (const char* option : {"--trace", "--screenshot", "--state", "--memory"}) {
    Result r = Run({"--headless", rom, "--tick-every", "1", "--max-instructions", "100", option, "/dev/full"});
    EXPECT_EQ(r.status, 1) << option << "\n" << r.err;
    EXPECT_NE(r.err.find("cannot write '/dev/full': No space left on device"), std::string::npos)
        << option << "\n" << r.err;
  }
}

TEST_F(RobustnessCli, RandomCommandLinesNeverCrash) {
  // Pieces of real options and values, put together at random: whatever comes out must end
  // with a status the program promises (0, 1, 2 or 64) and never with a signal.
  const std::string rom = Rig::TempFile("loop.ch8", {0x60, 0x01, 0x12, 0x00});
  const std::vector<std::string> pieces = {
      "--headless", rom, "--max-instructions", "--speed", "--tick-every", "--event", "--trace", "--state",
      "--memory", "--screenshot", "--no-debug", "--help", "--version", "--keys", "--scale", "-", "--",
      "0", "1", "1000", "1001", "-1", "18446744073709551615", "18446744073709551616", "x", "",
      "5:reset", "5:keydown:103", "5:keyup", "5:button:3", "5:speed:0", "5:open:/dev/zero", "5:debug",
      "5:pause", "7:open:" + rom, "/dev/zero", "/dev/null", "laptop", "keypad", "=", "--speed=3", "-h"};
  std::mt19937 rng(20261222);
  const std::string out = Path("out");
  for (int i = 0; i < 150; ++i) {
    std::vector<std::string> args;
    const int n = int(rng() % 8);
    for (int k = 0; k < n; ++k) {
      std::string p = pieces[rng() % pieces.size()];
      if (p == "--trace" || p == "--state" || p == "--memory" || p == "--screenshot") {
        args.push_back(p);
        p = rng() % 2 ? out : "-";
      }
      args.push_back(p);
    }
    if (std::find(args.begin(), args.end(), "--headless") == args.end() &&
        std::find(args.begin(), args.end(), "--help") == args.end() &&
        std::find(args.begin(), args.end(), "-h") == args.end() &&
        std::find(args.begin(), args.end(), "--version") == args.end()) {
      args.insert(args.begin(), "--headless");  // never the window: it would wait for a user
    }
    args.push_back("--max-instructions");
    args.push_back("2000");
    std::string shown;
    for (const auto& a : args) shown += "'" + a + "' ";
    Result r = Run(args);
    EXPECT_FALSE(r.signalled) << shown << "\n" << r.err;
    EXPECT_TRUE(r.status == 0 || r.status == 1 || r.status == 2 || r.status == 64) << r.status << ": " << shown
                                                                                     << "\n" << r.err;
    EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << shown << "\n" << r.err;
  }
}

}  // namespace
}  // namespace pw::test
