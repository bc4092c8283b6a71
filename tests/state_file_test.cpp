// States: a run cut in two by --save-state and --load-state ends as the whole run does (screen,
// memory, registers), wherever it is cut; a file that is not a state, from a newer version, for
// another machine or damaged is refused with its reason and changes nothing.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frontend/auto_machine.h"
#include "frontend/state_file.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/program.h"
#include "tests/support/rig.h"
#include "tests/support/rom_table.h"

namespace pw::test {
namespace {

// Draws a count and its digits, calls a subroutine, writes memory: every part of the state moves.
constexpr const char* kCounting =
    "        LD V0, 0\n"
    "loop:   LD I, 0x400\n"
    "        LD B, V0\n"
    "        LD V2, [I]\n"
    "        CLS\n"
    "        LD F, V0\n"
    "        LD V3, 10\n"
    "        LD V4, 10\n"
    "        DRW V3, V4, 5\n"
    "        LD F, V1\n"
    "        ADD V3, 6\n"
    "        DRW V3, V4, 5\n"
    "        CALL count\n"
    "        JP loop\n"
    "count:  ADD V0, 1\n"
    "        ADD V5, V0\n"
    "        RET\n";

// The state's JSON up to the counts, which start again from 0 after a load.
std::string MachinePart(const std::string& json) { return json.substr(0, json.find("\"instructions\"")); }

TEST(StateFile, ARunCutInTwoEndsAsTheWholeRun) {
  const auto dir = TestFolder("", true);
  const std::string rom = TempFile("count.ch8", Asm(kCounting));
  const auto path = [&](const std::string& name) { return (dir / name).string(); };
  constexpr int kWhole = 3000;
  ProcessResult r = RunPixelwren({"--headless", rom, "--max-instructions", std::to_string(kWhole), "--screenshot",
                                  path("whole.png"), "--memory", path("whole.bin"), "--state", path("whole.json")},
                                 dir);
  ASSERT_EQ(r.status, 0) << r.err;
  // Cut after the first instruction, in the middle of a frame, and one instruction before the end.
  for (int cut : {1, 7, 1234, kWhole - 1}) {
    SCOPED_TRACE("cut after " + std::to_string(cut));
    r = RunPixelwren({"--headless", rom, "--max-instructions", std::to_string(cut), "--save-state", path("cut.pwstate")},
                     dir);
    ASSERT_EQ(r.status, 0) << r.err;
    r = RunPixelwren({"--headless", "--load-state", path("cut.pwstate"), "--max-instructions",
                      std::to_string(kWhole - cut), "--screenshot", path("rest.png"), "--memory", path("rest.bin"),
                      "--state", path("rest.json")},
                     dir);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadAll(path("rest.png")), ReadAll(path("whole.png")));
    EXPECT_EQ(ReadAll(path("rest.bin")), ReadAll(path("whole.bin")));
    EXPECT_EQ(MachinePart(ReadAll(path("rest.json"))), MachinePart(ReadAll(path("whole.json"))));
  }
}

// A run that ends waiting for a key is saved inside FX0A: the load waits for the key again.
TEST(StateFile, ARunSavedWhileWaitingForAKeyWaitsAgainWhenLoaded) {
  const auto dir = TestFolder("", true);
  const std::string rom = TempFile("key.ch8", Asm({"LD V1, 5", "LD V0, K", "ADD V0, V1", "end: JP end"}));
  const std::string saved = (dir / "wait.pwstate").string(), whole = (dir / "whole.json").string(),
                    rest = (dir / "rest.json").string();
  ProcessResult r = RunPixelwren({"--headless", rom, "--event", "10:keydown:97", "--max-instructions", "50",
                                  "--state", whole}, dir);
  ASSERT_EQ(r.status, 0) << r.err;
  r = RunPixelwren({"--headless", rom, "--save-state", saved}, dir);  // ends waiting, no event left
  ASSERT_EQ(r.status, 0) << r.err;
  r = RunPixelwren({"--headless", "--load-state", saved, "--event", "3:keydown:97", "--max-instructions", "48",
                    "--state", rest}, dir);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(MachinePart(ReadAll(rest)), MachinePart(ReadAll(whole)));
  EXPECT_NE(ReadAll(rest).find("\"V\":[12,5,"), std::string::npos) << ReadAll(rest);
}

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// The CRC-32 the file ends with, for a file changed on purpose that is still to pass its check.
void Reseal(std::vector<std::uint8_t>& f) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i + 4 < f.size(); ++i) {
    c ^= f[i];
    for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  }
  c ^= 0xFFFFFFFFu;
  for (int i = 0; i < 4; ++i) f[f.size() - 4 + std::size_t(i)] = std::uint8_t(c >> (8 * i));
}

TEST(StateFile, WhatIsNoSoundStateIsRefusedAndNothingChanges) {
  Rig r;
  r.Program(Asm(kCounting));
  r.Run(500);
  const std::vector<std::uint8_t> good = EncodeState(r.m);
  SavedState decoded;
  std::string why;
  ASSERT_TRUE(DecodeState(good, decoded, why)) << why;
  const auto changed = [&](std::size_t at, std::uint8_t value, bool reseal) {
    std::vector<std::uint8_t> f = good;
    f[at] = value;
    if (reseal) Reseal(f);
    return f;
  };
  constexpr std::size_t kPayload = 20, kPc = kPayload + 8193 + 2 * 257 + 16 + 17;
  const struct {
    const char* what;
    std::vector<std::uint8_t> file;
    const char* why;
  } cases[] = {
      {"empty", {}, "is not a Pixelwren state"},
      {"a ROM", Asm(kCounting), "is not a Pixelwren state"},
      {"text", Bytes("PWSTATE"), "is not a Pixelwren state"},
      {"version 0", changed(8, 0, true), "is not a Pixelwren state"},
      {"newer", changed(8, kStateVersion + 1, true), "is a state of a newer Pixelwren (version 3; this one reads version 2)"},
      {"another machine", changed(12, 3, true), "is a state of another kind of machine (3)"},
      {"a byte changed", changed(kPayload + 0x300, 0x5A, false), "is damaged: its check does not match"},
      {"cut short", {good.begin(), good.begin() + std::ptrdiff_t(good.size() / 2)}, "is damaged"},
      {"one byte more", [&] { auto f = good; f.push_back(0); return f; }(), "is damaged"},
      {"PC past memory", changed(kPc + 1, 0x30, true), "is damaged: it holds what no machine can"},
      {"a flag of 2", changed(kPc + 4 + 8 + 2 + 4 + 36 + 3, 2, true), "is damaged: it holds what no machine can"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    why.clear();
    EXPECT_FALSE(DecodeState(c.file, decoded, why));
    EXPECT_EQ(why.rfind(c.why, 0), 0u) << why;
  }

  // Through the runner: refused with the reason, status 1, no output written.
  const auto dir = TestFolder("", true);
  const std::string newer = TempFile("newer.pwstate", changed(8, kStateVersion + 1, true));
  const std::string out = (dir / "state.json").string();
  const ProcessResult p = RunPixelwren({"--headless", "--load-state", newer, "--state", out}, dir);
  EXPECT_EQ(p.status, 1);
  EXPECT_NE(p.err.find("is a state of a newer Pixelwren"), std::string::npos) << p.err;
  EXPECT_FALSE(std::filesystem::exists(out));

  // In the program: the machine as it was.
  const auto memory = r.m.Memory;
  const std::int32_t pc = r.m.ProgramCounter;
  std::string error;
  EXPECT_FALSE(LoadStateFile(r.m, TempFile("damaged.pwstate", changed(kPayload + 5, 0x77, false)), error));
  EXPECT_NE(error.find("is damaged"), std::string::npos) << error;
  EXPECT_EQ(r.m.Memory, memory);
  EXPECT_EQ(r.m.ProgramCounter, pc);
}

TEST(StateFile, ASavedStateLoadsBackToTheSameMachine) {
  Rig r;
  r.Program(Asm(kCounting));
  r.Run(777);
  const std::vector<std::uint8_t> saved = EncodeState(r.m);
  Rig other;
  other.Program(Asm("LD V9, 9\nJP 0x202"));
  other.Run(10);
  SavedState s;
  std::string why;
  ASSERT_TRUE(DecodeState(saved, s, why)) << why;
  LoadState(other.m, s);  // idle: it runs from the state until the host ends it at once
  EXPECT_EQ(EncodeState(other.m), saved);
}

// A state brings back the ROM it was taken from and what the CHIP-8 database says of it (here
// the tests' own table): its title, its colours, and under auto the machine it runs under,
// whatever ROM was loaded before. A state of version 1 holds no ROM: nothing is said of one.
TEST(StateFile, AStateBringsBackItsRomAndWhatTheDatabaseSaysOfIt) {
  struct TestTable {
    TestTable() { UseRomDatabase(&kTestRomDatabase); }
    ~TestTable() { UseRomDatabase(nullptr); }
  } table;
  const std::string known = TempFile("probe5.ch8", RulesProbe(5));
  const std::string unknown = TempFile("unknown.ch8", Asm({"LD V9, 9", "end: JP end"}));
  const auto loaded = [](Rig& r, const std::string& machine, const std::string& rom) {
    r.BeforeStart([&r, machine] { StartMachine(r.m, machine, 0); });
    r.BeforeStart(UserEvent{UserEvent::Kind::File, 0, rom});
    r.Run(40);
  };
  Rig from;
  loaded(from, "auto", known);
  ASSERT_EQ(from.m.rules.id, "modernChip8");
  const std::vector<std::uint8_t> saved = EncodeState(from.m);
  SavedState s;
  std::string why;
  ASSERT_TRUE(DecodeState(saved, s, why)) << why;
  EXPECT_EQ(s.rom, RulesProbe(5));

  const struct {
    const char* machine;  // chosen before the load
    const char* runsAs;   // after it
    const char* line;     // the window's line for the ROM
  } cases[] = {{"auto", "modernChip8", "Probe Five (1999)"}, {"pixelwren", "pixelwren", ""}, {"schip", "schip", "Probe Five (1999)"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.machine);
    Rig to;
    loaded(to, c.machine, unknown);
    LoadState(to.m, s);
    EXPECT_EQ(to.m.rules.id, c.runsAs);
    EXPECT_EQ(to.m.romBytes, RulesProbe(5));
    EXPECT_TRUE(to.m.romFacts.known);
    EXPECT_EQ(to.m.romFacts.title, "Probe Five");
    EXPECT_EQ(ScreenInRomColours(to.m), std::string(c.machine) == "auto");
    EXPECT_EQ(RomLine(to.m), c.line);
    EXPECT_EQ(to.m.ProgramCounter, from.m.ProgramCounter);
  }

  // Version 1: the same without the ROM's part.
  std::vector<std::uint8_t> old(saved.begin(), saved.end() - 4 - 4 - std::ptrdiff_t(RulesProbe(5).size()));
  old[8] = 1;
  const std::uint32_t payload = std::uint32_t(old.size() - 20);
  for (int i = 0; i < 4; ++i) old[16 + std::size_t(i)] = std::uint8_t(payload >> (8 * i));
  old.resize(old.size() + 4);
  Reseal(old);
  ASSERT_TRUE(DecodeState(old, s, why)) << why;
  EXPECT_TRUE(s.rom.empty());
  Rig to;
  loaded(to, "auto", known);
  ASSERT_TRUE(to.m.romFacts.known);
  LoadState(to.m, s);
  EXPECT_FALSE(to.m.romFacts.known);
  EXPECT_EQ(to.m.romFacts.title, "");
  EXPECT_TRUE(to.m.romBytes.empty());
  EXPECT_EQ(RomLine(to.m), "");
  EXPECT_EQ(to.m.ProgramCounter, from.m.ProgramCounter);
}

}  // namespace
}  // namespace pw::test
