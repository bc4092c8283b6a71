// Bad ROM files: each is refused with a message that names it and says why, and changes nothing:
// the running program goes on where it was, with its memory, registers and screen as they were.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "tests/support/rig.h"

namespace pw::test {
namespace {

namespace fs = std::filesystem;

// Everything a refused file must leave as it was.
struct Snapshot {
  std::array<std::uint8_t, kMemorySize> memory;
  std::array<std::int16_t, kStackSize> stack;
  std::array<std::uint8_t, 16> reg;
  std::int32_t pc, sp;
  std::int64_t index;
  std::uint64_t restarts;
  Colour pixel;
  std::string trace;

  static Snapshot Of(Rig& r) {
    return {r.m.Memory, r.m.Stack, r.m.Reg, r.m.ProgramCounter, r.m.StackPointer, r.m.Index,
            r.m.restarts, r.host.Picture1().ReadPixel(5, 5), r.host.Text1().Text()};
  }
  bool operator==(const Snapshot&) const = default;
};

enum class Via { Dialog, DroppedOrCommandLine };

// Starts a program, pauses it with a lit pixel on the screen, offers `path` and returns the
// message boxes shown; `same` tells whether the machine was left exactly as it was.
std::vector<HeadlessHost::Message> Offer(Rig& r, const std::string& path, Via via, bool& same) {
  r.Program({0x60, 0x11, 0x61, 0x22, 0x00, 0x00});
  r.host.SetHScroll1(1);
  r.host.At(3, Kind::Pause);
  r.host.AtCall(4, [&] { r.host.Picture1().FillBox(0, 0, 9, 9, MakeColour(0, 200, 255)); });
  Snapshot before{};
  r.host.AtCall(5, [&] { before = Snapshot::Of(r); });
  if (via == Via::Dialog) {
    r.host.AtOpen(6, path);
  } else {
    r.host.At(6, {Kind::File, 0, path});
  }
  r.host.AtCall(7, [&] { same = Snapshot::Of(r) == before; });
  r.host.At(8, Kind::Exit);
  r.Run(100);
  EXPECT_TRUE(r.host.ended());
  EXPECT_TRUE(r.m.Paused);
  return r.host.messages();
}

struct BadFile {
  const char* what;
  std::function<std::string()> make;  // creates the file, returns its path ("" to skip)
  const char* reason;                 // part of the message that says why
};

std::string Dir() { return TestFolder(" bad files").string(); }

std::vector<BadFile> BadFiles() {
  return {
      {"missing", [] { return Dir() + "/no such rom.ch8"; }, "No such file or directory"},
      {"a folder", [] { fs::create_directories(Dir() + "/games.ch8"); return Dir() + "/games.ch8"; },
       "it is a folder, not a file"},
      {"7682 bytes", [] { return TempFile("long.ch8", std::vector<std::uint8_t>(7682, 0xAB)); },
       "is 7682 bytes long, and a ROM can be at most 7681 bytes long"},
      {"endless (a character device)", [] { return std::string("/dev/zero"); },
       "is longer than 7681 bytes, and a ROM can be at most 7681 bytes long"},
      {"a named pipe with no writer",
       [] {
         const std::string p = Dir() + "/pipe.ch8";
         ::unlink(p.c_str());
         return ::mkfifo(p.c_str(), 0600) == 0 ? p : std::string();
       },
       "it is a pipe or socket, not a file"},
      {"a link to nowhere",
       [] {
         const std::string p = Dir() + "/dangling.ch8";
         ::unlink(p.c_str());
         return ::symlink((Dir() + "/gone.ch8").c_str(), p.c_str()) == 0 ? p : std::string();
       },
       "No such file or directory"},
      {"a name too long for the system", [] { return Dir() + "/" + std::string(300, 'x') + ".ch8"; },
       "File name too long"},
      {"missing, with spaces and letters beyond ASCII",
       [] { return Dir() + "/Spiel für Jürgen – ½ Länge.ch8"; }, "No such file or directory"},
  };
}

TEST(RobustnessFiles, EveryBadFileIsRefusedWithAMessageAndChangesNothing) {
  for (Via via : {Via::Dialog, Via::DroppedOrCommandLine}) {
    for (const BadFile& bad : BadFiles()) {
      SCOPED_TRACE(std::string(bad.what) + (via == Via::Dialog ? " (Open ROM)" : " (dropped)"));
      const std::string path = bad.make();
      ASSERT_FALSE(path.empty()) << "could not make the file";
      // If opening blocked (a pipe with no writer), this ends the test run instead of hanging it.
      ::alarm(30);
      Rig r;
      bool same = false;
      const auto messages = Offer(r, path, via, same);
      ::alarm(0);
      EXPECT_TRUE(same) << "the machine changed";
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_EQ(messages[0].title, "Pixelwren");
      EXPECT_NE(messages[0].text.find("\"" + path + "\""), std::string::npos) << messages[0].text;
      EXPECT_NE(messages[0].text.find(bad.reason), std::string::npos) << messages[0].text;
    }
  }
}

TEST(RobustnessFiles, AFileTheUserMayNotReadIsRefused) {
  if (::geteuid() == 0) GTEST_SKIP() << "running as root, who may read any file";
  const std::string path = TempFile("locked.ch8", {0x12, 0x00});
  ASSERT_EQ(::chmod(path.c_str(), 0), 0);
  Rig r;
  bool same = false;
  const auto messages = Offer(r, path, Via::Dialog, same);
  EXPECT_TRUE(same);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].text.find("Permission denied"), std::string::npos) << messages[0].text;
}

TEST(RobustnessFiles, ABadFileAtIdleDoesNotStartTheMachine) {
  Rig r;
  r.host.AtOpen(0, "/dev/zero");
  r.host.At(0, {Kind::File, 0, Dir()});
  r.Run(100);
  EXPECT_FALSE(r.m.running);
  EXPECT_EQ(r.m.ProgramCounter, 0);
  EXPECT_EQ(r.m.restarts, 0u);
  EXPECT_EQ(r.host.messages().size(), 2u);
}

// The good files at the edges: these load and start.
TEST(RobustnessFiles, A7681ByteFileFillsMemoryToTheLastAddress) {
  std::vector<std::uint8_t> rom(7681);
  for (std::size_t i = 0; i < rom.size(); ++i) rom[i] = std::uint8_t(i * 7 + 1);
  Rig r;
  r.host.At(0, Kind::Pause);
  r.host.AtOpen(0, TempFile("full.ch8", rom));
  r.host.At(1, Kind::Exit);
  r.Run(10);
  EXPECT_TRUE(r.host.messages().empty());
  EXPECT_EQ(r.m.Memory[0x200], rom[0]);
  EXPECT_EQ(r.m.Memory[0x0FFF], rom[0x0FFF - 0x200]);
  EXPECT_EQ(r.m.Memory[0x1000], 0x60);  // the font, written by the Reset after the copy
  EXPECT_EQ(r.m.Memory[0x1050], rom[0x1050 - 0x200]);
  EXPECT_EQ(r.m.Memory[0x2000], rom.back());
  EXPECT_EQ(r.m.restarts, 1u);
}

TEST(RobustnessFiles, AnEmptyFileLoadsNothingAndResetsOverWhatMemoryHeld) {
  Rig r;
  r.host.AtCall(0, [&] { r.m.Memory[0x200] = 0x6A; r.m.Memory[0x201] = 0x07; });
  r.host.AtOpen(0, TempFile("empty.ch8", {}));
  r.host.At(1, Kind::Exit);
  r.Run(10);
  EXPECT_TRUE(r.host.messages().empty());
  EXPECT_EQ(r.m.restarts, 1u);
  EXPECT_EQ(r.m.Memory[0x200], 0x6A);
  EXPECT_EQ(r.m.gate.executed, 1u);
}

TEST(RobustnessFiles, APathWithSpacesAndLettersBeyondAsciiLoads) {
  Rig r;
  const std::string path = TempFile("Spiel für Jürgen – ½ Länge.ch8", {0xAA, 0xBB, 0xCC});
  r.host.AtCall(0, [&] { r.m.Memory[0x203] = 0x5D; });
  r.host.At(0, Kind::Pause);
  r.host.AtOpen(0, path);
  r.host.At(1, Kind::Exit);
  r.Run(10);
  EXPECT_TRUE(r.host.messages().empty());
  EXPECT_EQ(r.m.Memory[0x200], 0xAA);
  EXPECT_EQ(r.m.Memory[0x202], 0xCC);
  EXPECT_EQ(r.m.Memory[0x203], 0x5D);  // not cleared first
  EXPECT_EQ(r.m.ProgramCounter, 0x200);
}

}  // namespace
}  // namespace pw::test
