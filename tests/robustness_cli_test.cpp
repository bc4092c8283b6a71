// Bad command lines through the program's own process: outputs that cannot be written or would
// write over the ROM or each other, failed runs that leave files as they were, random command
// lines (never a crash).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

#include "tests/support/process.h"
#include "tests/support/program.h"

namespace pw::test {
namespace {

namespace fs = std::filesystem;

using Result = ProcessResult;

class RobustnessCli : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = TestFolder(" with blanks", /*fresh=*/true);
  }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  Result Run(const std::vector<std::string>& args) { return RunPixelwren(args, dir_); }
  // A file of this test's own folder.
  std::string Put(const std::string& name, const std::string& bytes) {
    std::ofstream(Path(name), std::ios::binary) << bytes;
    return Path(name);
  }

  fs::path dir_;
};

// A full disk (/dev/full) under each output: the run reports it and fails, whatever it was.
TEST_F(RobustnessCli, AnOutputThatCannotBeWrittenFailsTheRun) {
  const std::string rom = TempFile("loop.ch8", Asm({"LD V0, 1", "loop: JP loop"}));
  for (const char* option : {"--trace", "--screenshot", "--state", "--memory"}) {
    Result r = Run({"--headless", rom, "--tick-every", "1", "--max-instructions", "100", option, "/dev/full"});
    EXPECT_EQ(r.status, 1) << option << "\n" << r.err;
    EXPECT_NE(r.err.find("cannot write '/dev/full': No space left on device"), std::string::npos)
        << option << "\n" << r.err;
  }
}

// Outputs are compared with the ROMs and with each other by the file they name, not by its name
// (the refusals: options_test.cpp); here what depends on where standard output goes.
TEST_F(RobustnessCli, StandardOutputIsTheFileItGoesToAndTheNullDeviceTakesAnyOutput) {
  const std::string rom = Put("game.ch8", std::string("\x60\x01\x12\x02", 4));
  // Standard output sent to the ROM itself (as `>> rom` would): "-" is that file too.
  Result toRom = Run({"--headless", Path("stdout"), "--trace", "-"});
  EXPECT_EQ(toRom.status, 64) << toRom.err;
  EXPECT_NE(toRom.err.find("--trace would write over the ROM"), std::string::npos) << toRom.err;
  // /dev/null holds nothing to lose: any number of outputs may go there.
  Result r = Run({"--headless", rom, "--tick-every", "1", "--max-instructions", "50", "--trace", "/dev/null",
                  "--state", "/dev/null", "--memory", "/dev/null", "--screenshot", "/dev/null"});
  EXPECT_EQ(r.status, 0) << r.err;
  // /dev/stdout sent to a file writes that very file, not one put in its place.
  struct stat before {}, after {};
  Put("stdout", "");
  ASSERT_EQ(::stat(Path("stdout").c_str(), &before), 0);
  r = Run({"--headless", rom, "--tick-every", "1", "--max-instructions", "2", "--trace", "/dev/stdout"});
  ASSERT_EQ(::stat(Path("stdout").c_str(), &after), 0);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(r.out, "200: 6 0 0 1 -> LoadRegWithConstant\r\n202: 1 2 0 2 -> JumpToAddress\r\n");
}

// Every output goes to a temporary file beside it, put in place only when the run ended well:
// a refused ROM, a refused scripted ROM or an output that cannot be written leave every existing
// file as it was, and no temporary file stays behind.
TEST_F(RobustnessCli, AFailedRunLeavesEveryExistingFileAsItWas) {
  const std::string rom = Put("game.ch8", std::string("\x60\x01\x12\x02", 4));
  Put("stdout", "");
  Put("stderr", "");
  const std::vector<std::string> names = {"trace.txt", "screen.png", "state.json", "memory.bin"};
  const auto outputs = [&] {
    return std::vector<std::string>{"--trace", Path(names[0]), "--screenshot", Path(names[1]),
                                    "--state", Path(names[2]), "--memory", Path(names[3])};
  };
  const auto folder = [&] {
    std::vector<std::string> in;
    for (const auto& e : fs::directory_iterator(dir_)) in.push_back(e.path().filename().string());
    std::sort(in.begin(), in.end());
    return in;
  };
  const std::string large = Path("large.ch8");
  std::ofstream(large, std::ios::binary) << std::string(7682, 'x');
  const struct {
    const char* what;
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {"a missing ROM", {"--headless", Path("missing.ch8")}, "missing.ch8"},
      {"a ROM too large", {"--headless", large}, "is 7682 bytes long"},
      {"a ROM that is a device", {"--headless", "/dev/zero"}, "it is a device, not a file"},
      {"a refused scripted ROM", {"--headless", rom, "--event", "20:open:" + dir_.string()}, "a folder"},
      {"an output on a full disk", {"--headless", rom, "--trace", "/dev/full"}, "No space left on device"},
      {"an output in no folder", {"--headless", rom, "--trace", Path("gone/t.txt")}, "No such file or directory"},
  };
  for (const auto& c : cases) {
    for (const auto& n : names) Put(n, "old");
    const auto before = folder();
    std::vector<std::string> args = c.args;
    if (args[args.size() - 2] != "--trace") {
      auto o = outputs();
      args.insert(args.end(), o.begin(), o.end());
    } else {
      auto o = outputs();
      args.insert(args.end(), o.begin() + 2, o.end());
    }
    args.insert(args.end(), {"--tick-every", "1", "--max-instructions", "100"});
    Result r = Run(args);
    EXPECT_EQ(r.status, 1) << c.what << "\n" << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.what << "\n" << r.err;
    for (const auto& n : names) EXPECT_EQ(ReadAll(Path(n)), "old") << c.what << ": " << n;
    EXPECT_EQ(folder(), before) << c.what;
  }
  // A run that ends well replaces them all; a symbolic link to an output stays a link.
  ASSERT_EQ(::symlink(Path("state.json").c_str(), Path("state link").c_str()), 0);
  auto args = outputs();
  args[5] = Path("state link");
  args.insert(args.begin(), {"--headless", rom, "--tick-every", "1", "--max-instructions", "100"});
  const auto before = folder();
  Result r = Run(args);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(folder(), before);
  EXPECT_TRUE(fs::is_symlink(Path("state link")));
  EXPECT_NE(ReadAll(Path("state.json")).find("\"instructions\":100,"), std::string::npos);
  EXPECT_EQ(ReadAll(Path("memory.bin")).size(), 8193u);
  EXPECT_EQ(ReadAll(Path("screen.png")).substr(1, 3), "PNG");
  EXPECT_EQ(ReadAll(Path("trace.txt")).substr(0, 37), "200: 6 0 0 1 -> LoadRegWithConstant\r\n");
  EXPECT_EQ(ReadAll(rom), std::string("\x60\x01\x12\x02", 4));
}

// With SIGPIPE ignored, a reader that goes away makes every write of the trace fail: the run
// ends at once with the reason instead of running on to its limit.
TEST_F(RobustnessCli, ATracePipeWhoseReaderHasGoneEndsTheRun) {
  const std::string rom = TempFile("loop.ch8", Asm({"LD V0, 1", "JP 0x200"}));
  const std::string status = Path("status"), err = Path("err");
  const std::string script =
      "trap '' PIPE; { timeout 20 \"$0\" --headless \"$1\" --tick-every 1 --max-instructions "
      "18446744073709551615 --trace - 2>\"$2\"; echo $? >\"$3\"; } | head -c 100 >/dev/null";
  Result r = RunCommand({"bash", "-c", script, PIXELWREN_BINARY, rom, err, status}, dir_);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadAll(status), "1\n");
  EXPECT_NE(ReadAll(err).find("cannot write '-': Broken pipe"), std::string::npos) << ReadAll(err);
}

TEST_F(RobustnessCli, RandomCommandLinesNeverCrash) {
  // Pieces of real options and values, put together at random: whatever comes out must end
  // with a status the program promises (0, 1, 2 or 64) and never with a signal.
  const std::string rom = TempFile("loop.ch8", Asm({"LD V0, 1", "JP 0x200"}));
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
