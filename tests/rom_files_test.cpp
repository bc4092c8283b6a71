// ROM files through every way in: File > Open ROM, a file dropped on the window (or named on the
// window's command line), the headless runner's ROM and its script's open: event. A good file's
// bytes land at 0x200 upwards, then Reset; a bad one is refused with a message that names it and
// says why, and changes nothing.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "frontend/machine_choice.h"
#include "frontend/rom_loading.h"
#include "tests/support/memory_in_use.h"
#include "tests/support/process.h"
#include "tests/support/program.h"
#include "tests/support/rig.h"

namespace pw::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> Bytes(std::size_t n, std::uint8_t seed) {
  std::vector<std::uint8_t> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = std::uint8_t(seed + i * 7);
  return v;
}

// Memory before the load: a pattern that no ROM here holds.
void FillMemory(Machine& m) {
  for (std::size_t a = 0; a < m.Memory.size(); ++a) m.Memory[a] = std::uint8_t(0x55 ^ (a >> 3));
}

// The ways a file reaches the program inside one process.
enum class Via { OpenRom, Dropped };
const char* Name(Via via) { return via == Via::OpenRom ? " (Open ROM)" : " (dropped)"; }

void Offer(Rig& r, std::uint64_t at, const std::string& path, Via via) {
  if (via == Via::OpenRom) {
    r.host.AtOpen(at, path);
  } else {
    r.host.At(at, {Kind::File, 0, path});
  }
}

// Everything a refused file must leave as it was.
struct Snapshot {
  MemoryArray memory;
  std::array<std::int32_t, kStackSize> stack;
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

struct BadFile {
  const char* what;
  std::function<std::string()> make;  // creates the file, returns its path ("" when it could not)
  const char* reason;                 // part of the message that says why
};

std::string Dir() { return TestFolder(" bad files").string(); }

std::vector<BadFile> BadFiles() {
  return {
      {"one byte too long", [] { return TempFile("long.ch8", Bytes(7682, 9)); },
       "is 7682 bytes long, and a ROM can be at most 7681 bytes long"},
      {"missing", [] { return Dir() + "/no such rom.ch8"; }, "No such file or directory"},
      {"a folder", [] { fs::create_directories(Dir() + "/games.ch8"); return Dir() + "/games.ch8"; },
       "it is a folder, not a file"},
      {"endless (a character device)", [] { return std::string("/dev/zero"); }, "it is a device, not a file"},
      {"a device that reads as empty", [] { return std::string("/dev/null"); }, "it is a device, not a file"},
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

// A program that counts in V0 for ever, then the file offered while it runs (at Speed 1, so
// that the run loop pumps) or while it is paused with a lit pixel on the screen. The machine is
// looked at just before the file is offered and just after, in the same pump call.
struct Refusal {
  bool same = false;         // the machine was left exactly as it was
  std::uint64_t executed = 0;
  bool paused = false;
  std::vector<HeadlessHost::Message> messages;
};

Refusal Refuse(const std::string& path, Via via, bool running) {
  Rig r;
  r.host.AtCall(0, [&] { FillMemory(r.m); });
  r.Program(Asm({"LD V1, 0x22", "loop: ADD V0, 1", "JP loop"}));
  r.host.SetHScroll1(1);
  const std::uint64_t at = running ? 10 : 6;
  if (!running) {
    r.host.At(3, Kind::Pause);
    r.host.AtCall(4, [&] { r.host.Picture1().FillBox(0, 0, 9, 9, MakeColour(0, 200, 255)); });
  }
  Snapshot before{};
  Refusal result;
  r.host.AtCall(at, [&] { before = Snapshot::Of(r); });
  Offer(r, at, path, via);
  r.host.AtCall(at, [&] { result.same = Snapshot::Of(r) == before; });
  if (!running) r.host.AtCall(at + 1, [&] { result.same = result.same && Snapshot::Of(r) == before; });
  r.host.At(running ? 20 : 8, Kind::Exit);
  // If opening blocked (a pipe with no writer), this ends the test run instead of hanging it.
  ::alarm(30);
  r.Run(1000);
  ::alarm(0);
  EXPECT_TRUE(r.host.ended());
  result.executed = r.m.gate.executed;
  result.paused = r.m.Paused;
  result.messages = r.host.messages();
  return result;
}

// Whatever the file, whichever way it comes and whether the program runs or is paused: one box
// titled "Pixelwren" names it in quotes and says why; nothing of the machine changes, no Reset,
// and a running program goes on.
TEST(RomFiles, EveryBadFileIsRefusedWithAMessageAndChangesNothing) {
  for (const BadFile& bad : BadFiles()) {
    for (Via via : {Via::OpenRom, Via::Dropped}) {
      for (bool running : {true, false}) {
        SCOPED_TRACE(std::string(bad.what) + Name(via) + (running ? ", running" : ", paused"));
        const std::string path = bad.make();
        ASSERT_FALSE(path.empty()) << "could not make the file";
        const Refusal refusal = Refuse(path, via, running);
        EXPECT_TRUE(refusal.same) << "the machine changed";
        ASSERT_EQ(refusal.messages.size(), 1u);
        EXPECT_EQ(refusal.messages[0].title, "Pixelwren");
        EXPECT_NE(refusal.messages[0].text.find("\"" + path + "\""), std::string::npos) << refusal.messages[0].text;
        EXPECT_NE(refusal.messages[0].text.find(bad.reason), std::string::npos) << refusal.messages[0].text;
        if (running) {
          EXPECT_EQ(refusal.executed, 20u) << "the running program went on";
        } else {
          EXPECT_TRUE(refusal.paused);
        }
      }
    }
  }
}

TEST(RomFiles, AFileTheUserMayNotReadIsRefused) {
  if (::geteuid() == 0) GTEST_SKIP() << "running as root, who may read any file";
  const std::string path = TempFile("locked.ch8", {0x12, 0x00});
  ASSERT_EQ(::chmod(path.c_str(), 0), 0);
  const Refusal refusal = Refuse(path, Via::OpenRom, false);
  EXPECT_TRUE(refusal.same);
  ASSERT_EQ(refusal.messages.size(), 1u);
  EXPECT_NE(refusal.messages[0].text.find("Permission denied"), std::string::npos) << refusal.messages[0].text;
}

TEST(RomFiles, ABadFileAtIdleDoesNotStartTheMachine) {
  Rig r;
  r.host.AtOpen(0, "/dev/zero");
  r.host.At(0, {Kind::File, 0, Dir()});
  r.Run(100);
  EXPECT_FALSE(r.m.running);
  EXPECT_EQ(r.m.ProgramCounter, 0);
  EXPECT_EQ(r.m.restarts, 0u);
  EXPECT_EQ(r.host.messages().size(), 2u);
}

// A short file, whatever its name: its bytes at 0x200, every other byte as it was (none cleared
// first) but the font that Reset writes, and the program started at 0x200.
TEST(RomFiles, AShortFileLandsAt0x200AndTheRestOfMemoryStays) {
  for (const std::string name : {"three.ch8", "Spiel für Jürgen – ½ Länge.ch8"}) {
    for (Via via : {Via::OpenRom, Via::Dropped}) {
      SCOPED_TRACE(name + Name(via));
      Rig r;
      const std::string path = TempFile(name, {0xAA, 0xBB, 0xCC});
      MemoryArray before{};
      r.host.AtCall(0, [&] { FillMemory(r.m); before = r.m.Memory; });
      Offer(r, 0, path, via);
      std::int32_t pc = -1;
      r.host.AtCall(0, [&] { pc = r.m.ProgramCounter; });  // inside the first instruction
      r.host.At(1, Kind::Exit);
      r.Run(100);
      EXPECT_TRUE(r.host.messages().empty());
      EXPECT_EQ(pc, 0x202) << "Reset started the program at 0x200";
      EXPECT_EQ(r.m.restarts, 1u);
      EXPECT_EQ(r.m.Memory[0x200], 0xAA);
      EXPECT_EQ(r.m.Memory[0x201], 0xBB);
      EXPECT_EQ(r.m.Memory[0x202], 0xCC);
      for (int a = 0; a < kMemorySize; ++a) {
        if (a >= 0x200 && a <= 0x202) continue;
        if (a >= kFontAddress && a < kFontAddress + 80) continue;
        ASSERT_EQ(r.m.Memory[std::size_t(a)], before[std::size_t(a)]) << std::hex << a;
      }
      EXPECT_EQ(r.m.Memory[0x1000], 0x60) << "Reset wrote the font";
    }
  }
}

TEST(RomFiles, A7681ByteFileFillsMemoryToItsLastAddress) {
  const std::vector<std::uint8_t> rom = Bytes(7681, 3);
  const std::string path = TempFile("full.ch8", rom);
  for (Via via : {Via::OpenRom, Via::Dropped}) {
    SCOPED_TRACE(Name(via));
    Rig r;
    Offer(r, 0, path, via);
    r.host.At(0, Kind::Pause);  // inside the first instruction: nothing more runs
    r.host.At(5, Kind::Exit);
    r.Run(100);
    EXPECT_TRUE(r.host.messages().empty());
    EXPECT_EQ(r.m.restarts, 1u);
    EXPECT_EQ(r.m.Memory[0x200], rom[0]);
    EXPECT_EQ(r.m.Memory[0x2000], rom[7680]);
    EXPECT_EQ(r.m.Memory[0xFFF], rom[0xFFF - 0x200]);
    // Deliberate: file bytes 3585 to 3664 land on the font, which Reset writes over them.
    EXPECT_EQ(r.m.Memory[0x1000], 0x60);
    EXPECT_EQ(r.m.Memory[0x104F], 0x80);
    EXPECT_EQ(r.m.Memory[0x1050], rom[0x1050 - 0x200]);
  }
}

// An empty file, dropped or chosen, and a cancelled dialog store nothing but Reset all the same:
// the run starts at 0x200 over whatever memory held there.
TEST(RomFiles, AnEmptyFileOrACancelStoresNothingAndResetsAllTheSame) {
  const std::string empty = TempFile("empty.ch8", {});
  const struct {
    const char* what;
    std::function<void(Rig&)> offer;
  } cases[] = {
      {"an empty file (Open ROM)", [&](Rig& r) { Offer(r, 0, empty, Via::OpenRom); }},
      {"an empty file (dropped)", [&](Rig& r) { Offer(r, 0, empty, Via::Dropped); }},
      {"a cancel", [](Rig& r) { r.host.At(0, Kind::OpenROM); }},  // the dialog gives the empty name
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Rig r;
    MemoryArray before{};
    r.host.AtCall(0, [&] {
      FillMemory(r.m);
      r.m.Memory[0x200] = 0x6A;  // V A := 7
      r.m.Memory[0x201] = 0x07;
      before = r.m.Memory;
    });
    c.offer(r);
    r.host.At(1, Kind::Exit);
    r.Run(100);
    EXPECT_TRUE(r.host.messages().empty());
    EXPECT_EQ(r.m.restarts, 1u);
    EXPECT_EQ(r.host.Text1().Text().substr(0, 5), "200: ") << "reset, then the run from 0x200";
    EXPECT_EQ(r.m.gate.executed, 1u);
    EXPECT_EQ(r.m.Reg[10], 7) << "what memory held at 0x200 ran";
    for (int a = 0x200; a < kFontAddress; ++a) ASSERT_EQ(r.m.Memory[std::size_t(a)], before[std::size_t(a)]) << a;
  }
}

TEST(RomFiles, AShorterRomOverALongerOneKeepsTheLongerOnesTail) {
  Rig r;
  const auto longer = Bytes(500, 1);
  const auto shorter = Bytes(100, 200);
  r.host.AtOpen(0, TempFile("long.ch8", longer));
  r.host.AtOpen(3, TempFile("short.ch8", shorter));
  r.host.At(6, Kind::Exit);
  r.Run(100);
  EXPECT_EQ(r.m.restarts, 2u);
  for (int k = 0; k < 100; ++k) ASSERT_EQ(r.m.Memory[std::size_t(0x200 + k)], shorter[std::size_t(k)]) << k;
  for (int k = 100; k < 500; ++k) ASSERT_EQ(r.m.Memory[std::size_t(0x200 + k)], longer[std::size_t(k)]) << k;
}

TEST(RomFiles, LoadingDoesNotTouchRegistersStackOrTimers) {
  Rig r;
  r.host.AtCall(0, [&] {
    r.m.Reg[4] = 44;
    r.m.Index = 0x345;
    r.m.StackPointer = 3;
    r.m.Stack[2] = 0x222;
    r.m.DelayTimer = 0;
    r.m.SoundTimer = 9;
  });
  r.host.AtOpen(0, TempFile("rom.ch8", {0x00, 0x00}));
  r.host.At(0, Kind::Exit);
  r.Run(100);
  EXPECT_EQ(r.m.Reg[4], 44);
  EXPECT_EQ(r.m.Index, 0x345);
  EXPECT_EQ(r.m.StackPointer, 3);
  EXPECT_EQ(r.m.Stack[2], 0x222);
  EXPECT_EQ(r.m.SoundTimer, 9);
}

// The command line, through the program's own process: the headless runner refuses a bad ROM
// with status 1 and the same message, before it writes any output; a bad file opened by its
// script ends the run with status 1.
TEST(RomFiles, TheHeadlessRunnerRefusesEveryBadFileWithStatus1AndWritesNothing) {
  const fs::path dir = TestFolder(" with blanks", /*fresh=*/true);
  const std::string state = (dir / "state.json").string(), memory = (dir / "memory.bin").string();
  const std::string png = (dir / "screen.png").string();
  const std::string loop = TempFile("loop.ch8", Asm("loop: JP loop"));
  for (const BadFile& bad : BadFiles()) {
    SCOPED_TRACE(bad.what);
    const std::string path = bad.make();
    ASSERT_FALSE(path.empty()) << "could not make the file";
    const ProcessResult given = RunPixelwren({"--headless", path, "--tick-every", "1", "--max-instructions",
                                              "100", "--state", state, "--memory", memory, "--screenshot", png},
                                             dir);
    EXPECT_EQ(given.status, 1) << given.err;
    EXPECT_NE(given.err.find("\"" + path + "\""), std::string::npos) << given.err;
    EXPECT_NE(given.err.find(bad.reason), std::string::npos) << given.err;
    EXPECT_FALSE(fs::exists(state) || fs::exists(memory) || fs::exists(png));

    const ProcessResult opened = RunPixelwren({"--headless", loop, "--tick-every", "1", "--event", "50:open:" + path}, dir);
    EXPECT_EQ(opened.status, 1) << opened.err;
    EXPECT_NE(opened.err.find("\"" + path + "\""), std::string::npos) << opened.err;
    EXPECT_NE(opened.err.find(bad.reason), std::string::npos) << opened.err;
  }
}

TEST(RomFiles, TheHeadlessRunnerRunsTheGoodFilesAtTheEdges) {
  const fs::path dir = TestFolder("", /*fresh=*/true);
  for (const std::string& rom : {TempFile("full.ch8", std::vector<std::uint8_t>(7681, 0x00)),
                                 TempFile("Spiel für Jürgen – ½ Länge.ch8", Asm("loop: JP loop")),
                                 TempFile("empty.ch8", {})}) {
    const ProcessResult r = RunPixelwren({"--headless", rom, "--tick-every", "1", "--max-instructions", "100"}, dir);
    EXPECT_EQ(r.status, 0) << rom << "\n" << r.err;
  }
}

// A file whose size changes while it is read: the message gives the size the read found, never
// one that contradicts the refusal. Every machine says it the same way, by its own bound; a machine
// other than Pixelwren's own is named.
TEST(RomFiles, AFileThatGrewWhileItWasReadIsRefusedWithTheSizeTheReadFound) {
  const struct {
    const MachineRules& rules;
    std::size_t read;    // what the read found
    std::uint64_t size;  // what the file's size was when it was opened
    const char* says;
  } cases[] = {
      {kPixelwrenMachine, 7682, 4096,
       "\"grown.ch8\" is longer than 7681 bytes, and a ROM can be at most 7681 bytes long (from 0x200 to 0x2000)."},
      {kPixelwrenMachine, 7682, 0,
       "\"grown.ch8\" is longer than 7681 bytes, and a ROM can be at most 7681 bytes long (from 0x200 to 0x2000)."},
      {kPixelwrenMachine, 7682, 7681,
       "\"grown.ch8\" is longer than 7681 bytes, and a ROM can be at most 7681 bytes long (from 0x200 to 0x2000)."},
      {kPixelwrenMachine, 7682, 9000,
       "\"grown.ch8\" is 9000 bytes long, and a ROM can be at most 7681 bytes long (from 0x200 to 0x2000)."},
      {kChip8Machine, 3585, 0,
       "\"grown.ch8\" is longer than 3584 bytes, and a ROM of CHIP-8 can be at most 3584 bytes long (from 0x200 to "
       "0xFFF)."},
      {kSchipMachine, 3585, 3585,
       "\"grown.ch8\" is 3585 bytes long, and a ROM of SUPER-CHIP can be at most 3584 bytes long (from 0x200 to "
       "0xFFF)."},
      {kXoChipMachine, 65025, 70000,
       "\"grown.ch8\" is 70000 bytes long, and a ROM of XO-CHIP can be at most 65024 bytes long (from 0x200 to "
       "0xFFFF)."},
  };
  for (const auto& c : cases) {
    Rig r;
    ChooseMachine(r.m, c.rules);
    FileRead read;
    read.ok = true;
    read.bytes.assign(c.read, 0x12);
    read.size = c.size;
    EXPECT_FALSE(LoadRead(r.m, "grown.ch8", read));
    ASSERT_EQ(r.host.messages().size(), 1u);
    EXPECT_EQ(r.host.messages()[0].text, "The ROM file " + std::string(c.says)) << c.rules.id << " " << c.size;
  }
}

// A change of machine keeps the ROM last loaded only if it fits the new machine, and says so in
// the words of a ROM refused when it is opened.
TEST(RomFiles, AChangeOfMachineDropsTheRomLastLoadedThatDoesNotFitIt) {
  const std::string rom = TempFile("long.ch8", Bytes(4000, 0x12));
  Rig r;
  bool loaded = false;
  r.Program(Asm("loop: JP loop")).AfterInstructions(1, [&] {
    loaded = LoadRom(r.m, rom);
    SwitchMachine(r.m, kChip8Machine);
  });
  r.Run(20);
  EXPECT_TRUE(loaded);
  ASSERT_GE(r.host.messages().size(), 1u);
  EXPECT_EQ(r.host.messages()[0].text,
            "The ROM last loaded is 4000 bytes long, and a ROM of CHIP-8 can be at most 3584 bytes long (from 0x200 to "
            "0xFFF).");
  EXPECT_TRUE(r.m.romBytes.empty());
}

// A read keeps only the bytes it found: the headless runner reads every ROM of its script before
// the run and keeps them all.
TEST(RomFiles, AReadKeepsOnlyTheBytesOfTheFile) {
  const std::string rom = TempFile("small.ch8", Asm("loop: JP loop"));
  Rig r;
  std::vector<FileRead> reads;
  reads.reserve(2000);
  const std::size_t before = HeapInUse();
  for (int i = 0; i < 2000; ++i) reads.push_back(ReadRom(r.host, rom));
  const std::size_t grown = HeapInUse() - before;
  EXPECT_LT(grown, 2000u * 64u) << grown / 2000 << " bytes a read";
  EXPECT_EQ(reads.back().bytes, Asm("loop: JP loop"));
}

}  // namespace
}  // namespace pw::test
