// pixelwren-asm's files, through its own process: it never replaces its source, reports a source it
// cannot read and a ROM it cannot write with status 1 and leaves the output as it was, and keeps
// its messages bounded and free of control characters whatever the source holds.
#include <fcntl.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/files.h"
#include "tests/support/process.h"

namespace pw::test {
namespace {

namespace fs = std::filesystem;

const std::string kSource = "start: LD V0, 1\n       JP start\n";
const std::string kRom = std::string("\x60\x01\x12\x00", 4);
const std::string kOldRom = "old ROM bytes";

void Write(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The names in a folder, sorted.
std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A folder of files for the assembler and one for its standard output and error.
struct Folders {
  fs::path files = TestFolder("-files", true);
  fs::path run = TestFolder("-run", true);
  ProcessResult Asm(const std::vector<std::string>& args) const { return RunProgram(PIXELWREN_ASM_BINARY, args, run); }
};

TEST(AsmFiles, AnOutputThatIsTheSourceIsRefusedAndTheSourceStaysAsItWas) {
  struct Case {
    const char* what;
    std::string output;  // under the folder, after the source has been made as "prog.asm"
  };
  const Folders f;
  const fs::path source = f.files / "prog.asm";
  fs::create_directories(f.files / "sub");
  Write(source, kSource);
  fs::create_hard_link(source, f.files / "hard.ch8");
  fs::create_symlink(source, f.files / "soft.ch8");
  const Case cases[] = {
      {"the same name", source.string()},
      {"through another folder", (f.files / "sub" / ".." / "prog.asm").string()},
      {"a hard link", (f.files / "hard.ch8").string()},
      {"a symbolic link", (f.files / "soft.ch8").string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ProcessResult r = f.Asm({source.string(), c.output});
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("is the source"), std::string::npos) << r.err;
    EXPECT_EQ(ReadAll(source), kSource);
    EXPECT_TRUE(fs::is_symlink(f.files / "soft.ch8"));
  }
  EXPECT_EQ(Names(f.files), (std::vector<std::string>{"hard.ch8", "prog.asm", "soft.ch8", "sub"}));
}

TEST(AsmFiles, ASourceThatCannotBeReadFailsTheRunAndLeavesTheOutputAsItWas) {
  struct Case {
    const char* what;
    std::string source;
    const char* message;  // a part of it
  };
  const Folders f;
  fs::create_directories(f.files / "folder.asm");
  Write(f.files / "huge.asm", std::string((4u << 20) + 1, ';'));
  const Case cases[] = {
      {"a folder", (f.files / "folder.asm").string(), "it is a folder, not a file"},
      {"missing", (f.files / "missing.asm").string(), "No such file or directory"},
      {"a read that fails", "/proc/self/mem", "Input/output error"},
      {"an endless device", "/dev/zero", "is larger than the 4194304 bytes that a source may hold"},
      {"a file one byte too large", (f.files / "huge.asm").string(), "is larger than the 4194304 bytes"},
  };
  const fs::path out = f.files / "out.ch8";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write(out, kOldRom);
    const ProcessResult r = f.Asm({c.source, out.string()});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(ReadAll(out), kOldRom);
  }
  EXPECT_EQ(Names(f.files), (std::vector<std::string>{"folder.asm", "huge.asm", "out.ch8"}));
}

TEST(AsmFiles, AWriteThatFailsLeavesTheOldRomAndNoTemporaryFile) {
  const Folders f;
  Write(f.files / "prog.asm", "ORG 0x9CF\nDB 1\n");  // a ROM of 2,000 bytes
  Write(f.files / "out.ch8", kOldRom);
  // A file size limit of 1,024 bytes: the ROM's write fails ("File too large"), the message's not.
  ProcessResult r = RunCommand({"bash", "-c", "ulimit -f 1; trap '' XFSZ; exec \"$0\" \"$@\"", PIXELWREN_ASM_BINARY,
                                (f.files / "prog.asm").string(), (f.files / "out.ch8").string()},
                               f.run);
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("File too large"), std::string::npos) << r.err;
  EXPECT_EQ(ReadAll(f.files / "out.ch8"), kOldRom);
  EXPECT_EQ(Names(f.files), (std::vector<std::string>{"out.ch8", "prog.asm"}));

  r = f.Asm({(f.files / "prog.asm").string(), "/dev/full"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot write '/dev/full': No space left on device"), std::string::npos) << r.err;
}

// Ctrl+C, kill, logout, Ctrl+\ and a broken pipe while the ROM waits in its temporary file (the
// symbol file, a pipe nobody reads, holds the run up): it ends by the signal, the old ROM as it
// was and the temporary file gone.
TEST(AsmFiles, ASignalLeavesTheOldRomAndNoTemporaryFile) {
  const Folders f;
  std::string source;
  for (int i = 0; i < 3000; ++i) source += "NAME_OF_A_CONSTANT_LONG_ENOUGH_TO_FILL_A_PIPE_" + std::to_string(i) + " EQU 1\n";
  Write(f.files / "prog.asm", source + kSource);  // a symbol file of some 200 KB, a pipe holds 64 KB
  const fs::path pipe = f.files / "symbols";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) {
    SCOPED_TRACE(strsignal(signal));
    Write(f.files / "out.ch8", kOldRom);
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);  // there, never reading
    ASSERT_GE(reader, 0);
    const int inotify = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(inotify, 0);
    ASSERT_GE(::inotify_add_watch(inotify, f.files.c_str(), IN_CLOSE_WRITE), 0);
    const pid_t pid = StartWithDefaultSignals(
        PIXELWREN_ASM_BINARY, {(f.files / "prog.asm").string(), (f.files / "out.ch8").string(), "--symbols", pipe.string()},
        f.run);
    ASSERT_GT(pid, 0);
    const bool written = WaitForAWriteTo(inotify, ".out.ch8.");  // the ROM complete in its temporary file
    ::close(inotify);
    ::kill(pid, written ? signal : SIGKILL);
    int wstatus = 0;
    ASSERT_EQ(::waitpid(pid, &wstatus, 0), pid);
    ::close(reader);
    ASSERT_TRUE(written) << "the ROM was never written";
    EXPECT_TRUE(WIFSIGNALED(wstatus) && WTERMSIG(wstatus) == signal) << wstatus << "\n" << ReadAll(f.run / "stderr");
    EXPECT_EQ(ReadAll(f.files / "out.ch8"), kOldRom);
    EXPECT_EQ(Names(f.files), (std::vector<std::string>{"out.ch8", "prog.asm", "symbols"}));
  }
}

TEST(AsmFiles, TheRomReplacesTheOutputKeepingItsModeAndLinksAndLeavingNothingElse) {
  const Folders f;
  Write(f.files / "prog.asm", kSource);
  Write(f.files / "out.ch8", kOldRom);
  fs::permissions(f.files / "out.ch8", fs::perms(0640));
  fs::create_symlink("out.ch8", f.files / "link.ch8");
  // A name whose temporary name would pass the file system's 255 bytes.
  const std::string longName = std::string(250, 'r') + ".ch8";
  for (const std::string name : {"out.ch8", "link.ch8", "new.ch8", longName.c_str()}) {
    SCOPED_TRACE(name.substr(0, 20));
    const ProcessResult r = f.Asm({(f.files / "prog.asm").string(), (f.files / name).string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadAll(f.files / name), kRom);
  }
  EXPECT_TRUE(fs::is_symlink(f.files / "link.ch8"));
  EXPECT_EQ(fs::status(f.files / "out.ch8").permissions(), fs::perms(0640));
  EXPECT_EQ(Names(f.files), (std::vector<std::string>{"link.ch8", "new.ch8", "out.ch8", "prog.asm", longName}));

  // To standard output appended to a file: added to what the file held, as ">>" asks.
  const fs::path log = f.run / "stdout";
  const ProcessResult r = RunCommand({"bash", "-c", "echo kept >\"$0\"; \"$1\" \"$2\" /dev/stdout >>\"$0\"",
                                      (f.files / "log").string(), PIXELWREN_ASM_BINARY,
                                      (f.files / "prog.asm").string()},
                                     f.run);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadAll(f.files / "log"), "kept\n" + kRom);
}

TEST(AsmFiles, ManyErrorsStopAfterTwentyAndEchoedTextIsEscapedAndShort) {
  const Folders f;
  std::string bad;
  for (int i = 0; i < 100000; ++i) bad += "?\n";
  Write(f.files / "bad.asm", bad);
  Write(f.files / "out.ch8", kOldRom);
  ProcessResult r = f.Asm({(f.files / "bad.asm").string(), (f.files / "out.ch8").string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 21) << r.err.substr(0, 2000);
  EXPECT_NE(r.err.find("bad.asm:20: expected a mnemonic or a label, found '?'\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("bad.asm: ... and 99980 more errors\n"), std::string::npos) << r.err;
  EXPECT_EQ(ReadAll(f.files / "out.ch8"), kOldRom);

  // An escape sequence that would clear the screen, a C1 control in UTF-8, a byte that is not UTF-8,
  // and a line of a megabyte.
  Write(f.files / "ctl.asm", "\x1b[2J\n\xc2\x9b" "31m\nCLS caf\xc3\xa9\xff\nJP " + std::string(1 << 20, 'x') + "\n");
  r = f.Asm({(f.files / "ctl.asm").string(), (f.files / "out.ch8").string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("ctl.asm:1: expected a mnemonic or a label, found '\\x1B[2J'"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("ctl.asm:2: expected a mnemonic or a label, found '\\xC2\\x9B31m'"), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("operands caf\xc3\xa9\\xFF\n"), std::string::npos) << r.err;
  EXPECT_LT(r.err.size(), 1000u);
  for (const char c : r.err) EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << int(c);
}

}  // namespace
}  // namespace pw::test
