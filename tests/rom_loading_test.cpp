// File > Open ROM: the file's bytes at 0x200 upwards, then Reset; files that cannot be
// loaded are refused with a message and change nothing.
#include <sys/stat.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "tests/support/rig.h"

namespace pw::test {
namespace {

std::vector<std::uint8_t> Bytes(std::size_t n, std::uint8_t seed) {
  std::vector<std::uint8_t> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = std::uint8_t(seed + i * 7);
  return v;
}

// Memory before the load: a pattern that no ROM here holds.
void FillMemory(Machine& m) {
  for (std::size_t a = 0; a < m.Memory.size(); ++a) m.Memory[a] = std::uint8_t(0x55 ^ (a >> 3));
}

TEST(RomLoading, AThreeByteFileLandsAt0x200AndTheRestOfMemoryStays) {
  Rig r;
  const std::string path = TempFile("three.ch8", {0xAA, 0xBB, 0xCC});
  std::array<std::uint8_t, kMemorySize> before{};
  r.host.AtCall(0, [&] { FillMemory(r.m); before = r.m.Memory; });
  r.host.AtOpen(0, path);
  std::int32_t pc = -1;
  r.host.AtCall(0, [&] { pc = r.m.ProgramCounter; });  // inside the first instruction
  r.host.At(1, Kind::Exit);
  r.Run(100);
  EXPECT_EQ(pc, 0x202) << "Reset started the program at 0x200";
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

TEST(RomLoading, A7681ByteFileFillsMemoryToItsLastAddress) {
  Rig r;
  const std::vector<std::uint8_t> rom = Bytes(7681, 3);
  r.host.AtOpen(0, TempFile("full.ch8", rom));
  r.host.At(0, Kind::Pause);  // inside the first instruction: nothing more runs
  r.host.At(5, Kind::Exit);
  r.Run(100);
  EXPECT_TRUE(r.host.messages().empty());
  EXPECT_EQ(r.m.Memory[0x200], rom[0]);
  EXPECT_EQ(r.m.Memory[0x2000], rom[7680]);
  EXPECT_EQ(r.m.Memory[0xFFF], rom[0xFFF - 0x200]);
  // Deliberate: file bytes 3585 to 3664 land on the font, which Reset writes over them.
  EXPECT_EQ(r.m.Memory[0x1000], 0x60);
  EXPECT_EQ(r.m.Memory[0x104F], 0x80);
  EXPECT_EQ(r.m.Memory[0x1050], rom[0x1050 - 0x200]);
}

struct Refusal {
  const char* what;
  std::string path;
  std::vector<std::string> saying;  // parts of the message
};

// Each refusal leaves everything as it was: no byte stored, no Reset, the program runs on.
TEST(RomLoading, AFileThatCannotBeLoadedIsRefusedAndChangesNothing) {
  const std::string dir = TestFolder().string();
  const std::string fifo = dir + "/pipe";
  std::filesystem::remove(fifo);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::vector<Refusal> cases = {
      {"one byte too long", "", {"7682 bytes long", "7681"}},
      {"missing", dir + "/no-such.ch8", {dir + "/no-such.ch8", "No such file or directory"}},
      {"a folder", dir, {dir, "folder"}},
      {"an endless device", "/dev/zero", {"/dev/zero", "longer than 7681 bytes"}},
      {"a pipe with no writer", fifo, {fifo, "pipe"}},
  };
  for (Refusal& c : cases) {
    Rig r;
    r.host.SetHScroll1(1);
    if (c.path.empty()) c.path = TempFile("long.ch8", Bytes(7682, 9));
    r.host.AtCall(0, [&] {
      FillMemory(r.m);
      r.m.Memory[0x200] = 0x12;  // 1200: the running program jumps to itself
      r.m.Memory[0x201] = 0x00;
    });
    r.host.At(0, Kind::Reset);
    std::array<std::uint8_t, kMemorySize> before{};
    std::uint64_t restarts = 0;
    std::int32_t pcBefore = 0;
    r.host.AtCall(10, [&] { before = r.m.Memory; restarts = r.m.restarts; pcBefore = r.m.ProgramCounter; });
    r.host.AtOpen(10, c.path);
    std::int32_t pcAfter = 0;
    r.host.AtCall(10, [&] { pcAfter = r.m.ProgramCounter; });
    r.host.At(20, Kind::Exit);
    r.Run(1000);
    ASSERT_EQ(r.host.messages().size(), 1u) << c.what;
    const auto& message = r.host.messages()[0];
    EXPECT_EQ(message.title, "Pixelwren") << c.what;
    for (const std::string& part : c.saying) {
      EXPECT_NE(message.text.find(part), std::string::npos) << c.what << ": " << message.text;
    }
    EXPECT_EQ(r.m.Memory, before) << c.what;
    EXPECT_EQ(r.m.restarts, restarts) << c.what << ": no Reset";
    EXPECT_EQ(pcAfter, pcBefore) << c.what;
    EXPECT_EQ(r.m.gate.executed, 20u) << c.what << ": the running program went on";
  }
  std::filesystem::remove(fifo);
}

TEST(RomLoading, AShorterRomOverALongerOneKeepsTheLongerOnesTail) {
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

TEST(RomLoading, AnEmptyFileOrACancelStoresNothingAndResetsAllTheSame) {
  for (bool cancel : {false, true}) {
    Rig r;
    r.host.AtCall(0, [&] { FillMemory(r.m); });
    std::array<std::uint8_t, kMemorySize> before{};
    r.host.AtCall(0, [&] { before = r.m.Memory; });
    if (cancel) {
      r.host.At(0, Kind::OpenROM);  // the dialog gives the empty name
    } else {
      r.host.AtOpen(0, TempFile("empty.ch8", {}));
    }
    r.host.At(0, Kind::Pause);
    r.host.At(2, Kind::Exit);
    r.Run(100);
    EXPECT_TRUE(r.host.messages().empty()) << cancel;
    EXPECT_EQ(r.m.restarts, 1u) << cancel;
    EXPECT_EQ(r.host.Text1().Text().substr(0, 5), "200: ") << cancel << ": reset, then the run from 0x200";
    for (int a = 0x200; a < kFontAddress; ++a) ASSERT_EQ(r.m.Memory[std::size_t(a)], before[std::size_t(a)]) << a;
  }
}

TEST(RomLoading, LoadingDoesNotTouchRegistersStackOrTimers) {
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

}  // namespace
}  // namespace pw::test
