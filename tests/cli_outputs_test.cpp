// Where the headless runner's outputs go, through the program's own process. An output is
// written by what its file is, whatever its name: a regular file (or a name not there yet)
// through a temporary file renamed over it when the run ends well, wherever it lives; the file
// standard output already is, through standard output; anything else directly, and only once
// every other output could be opened. Also: closed standard descriptors, a named pipe with no
// reader, and signals that end the run.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "tests/support/process.h"
#include "tests/support/program.h"

extern char** environ;

namespace pw::test {
namespace {

namespace fs = std::filesystem;

using Result = ProcessResult;

class CliOutputs : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = TestFolder(" with blanks", /*fresh=*/true); }
  void TearDown() override {
    std::error_code ec;
    if (!shm_.empty()) fs::remove_all(shm_, ec);
  }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  static std::string Put(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  // A folder of this test's own in the memory file system (under /dev/), or "" where there is none.
  fs::path ShmFolder() {
    if (!fs::is_directory("/dev/shm")) return {};
    shm_ = fs::path("/dev/shm") / ("pixelwren-test-" + std::to_string(::getpid()) + "-" +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(shm_);
    fs::create_directories(shm_);
    return shm_;
  }
  // The names in a folder, sorted.
  static std::vector<std::string> Listing(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // A shell command line: $0 is pixelwren, $1 the ROM, $2 and on `more`.
  Result Shell(const std::string& script, const std::string& rom, const std::vector<std::string>& more = {}) {
    std::vector<std::string> args = {"timeout", "-k", "5", "30", "bash", "-c", script, PIXELWREN_BINARY, rom};
    args.insert(args.end(), more.begin(), more.end());
    return RunCommand(args, dir_);
  }

  fs::path dir_, shm_;
};

constexpr const char* kTwoLines = "200: 6 0 0 1 -> LoadRegWithConstant\r\n202: 1 2 0 2 -> JumpToAddress\r\n";

// A regular file under /dev/ or reached through /proc/ is still a regular file: a refused run
// leaves it byte for byte as it was, and a run that ends well replaces it through a temporary
// file, leaving nothing else behind. A name not there yet is not created by a refused run.
TEST_F(CliOutputs, ARegularFileIsReplacedOnlyByARunThatEndsWellWhereverItLives) {
  const std::string rom = Put(Path("loop.ch8"), std::string("\x60\x01\x12\x02", 4));
  std::vector<std::pair<fs::path, std::string>> places;  // the folder, and how the file is named there
  const fs::path shm = ShmFolder();
  if (!shm.empty()) {
    places.push_back({shm, (shm / "keep.txt").string()});
    places.push_back({shm, "/proc/self/root" + (shm / "keep.txt").string()});
  }
  places.push_back({dir_, "/proc/self/root" + Path("keep.txt")});
  places.push_back({dir_, "/proc/" + std::to_string(::getpid()) + "/root" + Path("keep.txt")});
  for (const auto& [folder, name] : places) {
    SCOPED_TRACE(name);
    const std::string keep = (folder / "keep.txt").string(), fresh = (folder / "new.txt").string();
    const std::string freshName = name.substr(0, name.size() - 8) + "new.txt";
    Put(keep, "old");
    const auto before = Listing(folder);
    for (const std::vector<std::string>& refused :
         {std::vector<std::string>{"--headless", Path("missing.ch8"), "--trace", name, "--state", freshName},
          std::vector<std::string>{"--headless", "/dev/zero", "--trace", name, "--memory", freshName},
          std::vector<std::string>{"--headless", rom, "--trace", name, "--state", (folder / "gone/s.json").string()}}) {
      const Result r = RunPixelwren(refused, dir_);
      EXPECT_EQ(r.status, 1) << r.err;
      EXPECT_EQ(ReadAll(keep), "old");
      EXPECT_EQ(Listing(folder), before);
    }
    const Result r = RunPixelwren({"--headless", rom, "--tick-every", "1", "--max-instructions", "2", "--trace", name,
                                   "--state", freshName}, dir_);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadAll(keep), kTwoLines);
    EXPECT_NE(ReadAll(fresh).find("\"instructions\":2,"), std::string::npos);
    fs::remove(fresh);
    EXPECT_EQ(Listing(folder), before);
  }
}

// An output written directly (here a named pipe with no reader) is opened only once every other
// output could be: the run is refused for the output that cannot be made, and a pipe with no
// reader is refused as such at once instead of blocking the run before it starts.
TEST_F(CliOutputs, ANamedPipeWithNoReaderIsRefusedAndOpenedOnlyAfterTheOtherOutputs) {
  const std::string rom = Put(Path("loop.ch8"), std::string("\x60\x01\x12\x02", 4));
  const std::string fifo = Path("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const auto run = [&](std::vector<std::string> more) {
    std::vector<std::string> args = {"--headless", rom, "--tick-every", "1", "--max-instructions", "5"};
    args.insert(args.end(), more.begin(), more.end());
    return RunCommand(UnderTimeout(PIXELWREN_BINARY, args, 10), dir_);
  };
  for (const char* option : {"--trace", "--state", "--memory", "--screenshot"}) {
    const Result r = run({option, fifo});
    EXPECT_EQ(r.status, 1) << option << "\n" << r.err;
    EXPECT_NE(r.err.find("pixelwren: cannot write '" + fifo + "': the named pipe has no reader"), std::string::npos)
        << option << "\n" << r.err;
  }
  const Result both = run({"--trace", fifo, "--state", Path("gone/state.json")});
  EXPECT_EQ(both.status, 1) << both.err;
  EXPECT_NE(both.err.find("cannot write '" + Path("gone/state.json") + "'"), std::string::npos) << both.err;
  EXPECT_EQ(both.err.find("no reader"), std::string::npos) << both.err;
  // With a reader the pipe gets the trace.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const Result read = run({"--trace", fifo, "--max-instructions", "2"});
  EXPECT_EQ(read.status, 0) << read.err;
  char got[200] = {};
  EXPECT_EQ(::read(reader, got, sizeof got), ssize_t(std::strlen(kTwoLines)));
  EXPECT_STREQ(got, kTwoLines);
  ::close(reader);
}

// Standard output sent to a file with >> is appended to, whatever name reaches that file: a run
// keeps the lines before it, and a refused run adds nothing.
TEST_F(CliOutputs, StandardOutputIsAppendedToNeverTruncated) {
  const std::string rom = Put(Path("loop.ch8"), std::string("\x60\x01\x12\x02", 4));
  const std::string log = Path("log.txt");
  for (const std::string& name : {std::string("/dev/stdout"), std::string("/proc/self/fd/1"), log, std::string("-")}) {
    SCOPED_TRACE(name);
    Put(log, "earlier\n");
    Result r = Shell("\"$0\" --headless \"$1\" --tick-every 1 --max-instructions 2 --trace \"$2\" >>\"$3\"", rom,
                     {name, log});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadAll(log), std::string("earlier\n") + kTwoLines);
    r = Shell("\"$0\" --headless \"$1\" --trace \"$2\" >>\"$3\"", Path("missing.ch8"), {name, log});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(ReadAll(log), std::string("earlier\n") + kTwoLines);
  }
  EXPECT_EQ(Listing(dir_), (std::vector<std::string>{"log.txt", "loop.ch8", "stderr", "stdout"}));
}

// Started with a standard descriptor closed, no output takes its place: every file holds what its
// option says, messages never land in an output, and "-" (standard output) is refused.
TEST_F(CliOutputs, WithAStandardDescriptorClosedEveryFileIsWhatItsOptionSays) {
  const std::string rom = Put(Path("loop.ch8"), std::string("\x60\x01\x12\x02", 4));
  const std::string faults = Put(Path("faults.ch8"), std::string("\x22\x00", 2));  // calls itself until the stack is full
  const std::string memory = Path("memory.bin"), state = Path("state.json");
  const std::string run = "\"$0\" --headless \"$1\" --tick-every 1 --max-instructions 1000 --memory \"$2\" ";
  const struct {
    const char* what;
    std::string script;
    const std::string* rom;
    int status;
  } cases[] = {
      {"standard output closed, the state to a file", run + "--state \"$3\" >&-", &rom, 0},
      {"standard input, output and error closed", run + "--state \"$3\" <&- >&- 2>&-", &rom, 0},
      {"standard error closed, a fault's message", run + "--state \"$3\" 2>&-", &faults, 2},
      {"standard output closed, the trace to it", run + "--state \"$3\" --trace - >&-", &rom, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(memory);
    fs::remove(state);
    const Result r = Shell(c.script, *c.rom, {memory, state});
    EXPECT_EQ(r.status, c.status) << r.err;
    if (c.status == 1) {
      EXPECT_NE(r.err.find("pixelwren: cannot write '-': standard output is closed"), std::string::npos) << r.err;
      EXPECT_FALSE(fs::exists(memory) || fs::exists(state));
      continue;
    }
    const std::string bytes = ReadAll(memory);
    ASSERT_EQ(bytes.size(), 8193u);
    EXPECT_EQ(bytes.substr(0x200, 2), ReadAll(*c.rom).substr(0, 2));
    EXPECT_EQ(ReadAll(state).substr(0, 6), "{\"PC\":");
  }
  // The help and the version to a closed standard output are not written: status 1.
  for (const char* option : {"--help", "--version"}) {
    const Result r = Shell(std::string("\"$0\" ") + option + " >&-", rom);
    EXPECT_EQ(r.status, 1) << option;
    EXPECT_NE(r.err.find("pixelwren: cannot write to standard output: standard output is closed"), std::string::npos)
        << option << "\n" << r.err;
  }
}

// The help and the version to a full disk: the failed write is reported, status 1.
TEST_F(CliOutputs, TheHelpOrVersionThatCannotBeWrittenIsStatus1) {
  for (const char* option : {"--help", "--version"}) {
    const Result r = Shell(std::string("\"$0\" ") + option + " >/dev/full", "");
    EXPECT_EQ(r.status, 1) << option;
    EXPECT_NE(r.err.find("pixelwren: cannot write to standard output: No space left on device"), std::string::npos)
        << option << "\n" << r.err;
  }
}

// Ctrl+C, kill, logout, Ctrl+\ and a broken pipe end a traced run with the signal's own status,
// every target as it was and none of the temporary files left behind.
TEST_F(CliOutputs, ASignalEndsTheRunLeavingTheTargetsAsTheyWereAndNoTemporaryFile) {
  const std::string rom = Put(Path("loop.ch8"), std::string("\x60\x01\x12\x02", 4));
  const fs::path out = dir_ / "out";
  fs::create_directories(out);
  const std::vector<std::string> names = {"trace.txt", "memory.bin", "state.json", "screen.png"};
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) {
    SCOPED_TRACE(strsignal(signal));
    for (const auto& n : names) Put((out / n).string(), "old");
    const auto before = Listing(out);
    const int inotify = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(inotify, 0);
    ASSERT_GE(::inotify_add_watch(inotify, out.c_str(), IN_MODIFY), 0);
    const pid_t pid = StartWithDefaultSignals(
        PIXELWREN_BINARY, {"--headless", rom, "--max-instructions", "18446744073709551615", "--trace", (out / names[0]).string(),
         "--memory", (out / names[1]).string(), "--state", (out / names[2]).string(), "--screenshot",
         (out / names[3]).string()},
        dir_);
    ASSERT_GT(pid, 0);
    const bool running = WaitForAWriteTo(inotify, ".trace.txt.");
    ::close(inotify);
    ::kill(pid, running ? signal : SIGKILL);
    int wstatus = 0;
    ASSERT_EQ(::waitpid(pid, &wstatus, 0), pid);
    ASSERT_TRUE(running) << "the trace was never written";
    EXPECT_TRUE(WIFSIGNALED(wstatus) && WTERMSIG(wstatus) == signal) << wstatus << "\n" << ReadAll(dir_ / "stderr");
    EXPECT_EQ(Listing(out), before);
    for (const auto& n : names) EXPECT_EQ(ReadAll(out / n), "old") << n;
  }
}

// A signal that comes between two renames of the commit (raised by a preloaded rename() after
// the first) waits until the last: the outputs are all new, none old beside them, nothing left.
TEST_F(CliOutputs, ASignalDuringTheCommitLeavesEveryOutputNewOrEveryOneOld) {
  const std::string rom = Put(Path("loop.ch8"), std::string("\x60\x01\x12\x02", 4));
  const fs::path out = dir_ / "out";
  fs::create_directories(out);
  const std::vector<std::string> names = {"trace.txt", "screen.png", "state.json", "memory.bin", "saved.state"};
  for (const auto& n : names) Put((out / n).string(), "old");
  const char* asan = std::getenv("ASAN_OPTIONS");
  const pid_t pid = StartCommand(
      UnderTimeout(PIXELWREN_BINARY,
                   {"--headless", rom, "--max-instructions", "10", "--trace", (out / names[0]).string(), "--screenshot",
                    (out / names[1]).string(), "--state", (out / names[2]).string(), "--memory",
                    (out / names[3]).string(), "--save-state", (out / names[4]).string()},
                   30),
      dir_,
      {{"LD_PRELOAD", PIXELWREN_SIGNAL_AT_RENAME},
       // The preloaded library comes before the sanitizers' runtime, which is then told not to mind.
       {"ASAN_OPTIONS", std::string(asan ? asan : "") + ":verify_asan_link_order=0"}});
  ASSERT_GT(pid, 0);
  const ProcessResult r = FinishCommand(pid, dir_);
  EXPECT_EQ(r.status, 128 + SIGTERM) << r.err;
  EXPECT_EQ(Listing(out), std::vector<std::string>(
                              {"memory.bin", "saved.state", "screen.png", "state.json", "trace.txt"}));
  for (const auto& n : names) EXPECT_NE(ReadAll(out / n), "old") << n << " was left as it was beside new outputs";
}

// A target whose name is as long as the file system allows still gets its temporary file.
TEST_F(CliOutputs, ATargetWithTheLongestNameIsWritten) {
  const std::string rom = Put(Path("loop.ch8"), std::string("\x60\x01\x12\x02", 4));
  const std::string name = std::string(250, 'x') + ".json";
  Result r = RunPixelwren({"--headless", rom, "--tick-every", "1", "--max-instructions", "2", "--state", Path(name)},
                          dir_);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(ReadAll(Path(name)).find("\"instructions\":2,"), std::string::npos);
  EXPECT_EQ(Listing(dir_), (std::vector<std::string>{"loop.ch8", "stderr", "stdout", name}));
  // One byte longer is a name the system refuses, before the run.
  r = RunPixelwren({"--headless", rom, "--tick-every", "1", "--max-instructions", "2", "--state", Path(name + "x")},
                   dir_);
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("File name too long"), std::string::npos) << r.err;
  EXPECT_EQ(Listing(dir_), (std::vector<std::string>{"loop.ch8", "stderr", "stdout", name}));
}

}  // namespace
}  // namespace pw::test
