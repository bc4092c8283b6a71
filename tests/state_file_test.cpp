// States: a run cut in two by --save-state and --load-state ends as the whole run does (screen,
// memory, registers), wherever it is cut; a file that is not a state, from a newer version, for
// another machine or damaged is refused with its reason and changes nothing.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "common/machine_rules.h"
#include "frontend/auto_machine.h"
#include "frontend/debugger.h"
#include "frontend/machine_choice.h"
#include "frontend/state_file.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/program.h"
#include "tests/support/rig.h"
#include "tests/support/rom_table.h"
#include "tests/support/screen_text.h"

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

// A state kept from an earlier version (tests/data/states/), checked to be of that version and
// kind, and decoded into `out`.
std::vector<std::uint8_t> KeptState(const std::string& name, std::uint8_t version, std::uint8_t kind, SavedState& out) {
  const std::vector<std::uint8_t> bytes =
      ReadBytes(std::string(PIXELWREN_SOURCE_DIR) + "/tests/data/states/" + name + ".pwstate");
  EXPECT_EQ(bytes.at(8), version) << name;
  EXPECT_EQ(bytes.at(12), kind) << name;
  std::string why;
  EXPECT_TRUE(DecodeState(bytes, out, why)) << name << ": " << why;
  return bytes;
}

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

// States written by an earlier Pixelwren load and run on as they did: each file of
// tests/data/states/ is a run of the program below cut after 101 instructions on its machine
// (Pixelwren's own and CHIP-8 at version 3, XO-CHIP at version 4), and 199 more from it end as the
// whole run of 300 ends, the random numbers drawn included.
//   200: RND V0, 0xFF   202: ADD V1, V0   204: LD I, 0x300   206: LD [I], V1   208: JP 200
TEST(StateFile, AStateOfAnEarlierVersionRunsOnAsItDid) {
  const auto dir = TestFolder("", true);
  const std::string rom = TempFile("random.ch8", {0xC0, 0xFF, 0x81, 0x04, 0xA3, 0x00, 0xF1, 0x55, 0x12, 0x00});
  const auto path = [&](const std::string& name) { return (dir / name).string(); };
  const struct {
    const char* machine;
    std::uint8_t version, kind;
  } cases[] = {{"pixelwren", 3, 0}, {"chip8", 3, 2}, {"xochip", 4, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.machine);
    const std::string saved = std::string(PIXELWREN_SOURCE_DIR) + "/tests/data/states/random-" + c.machine + ".pwstate";
    SavedState kept;
    KeptState(std::string("random-") + c.machine, c.version, c.kind, kept);
    ProcessResult r = RunPixelwren({"--headless", rom, "--machine", c.machine, "--max-instructions", "300", "--memory",
                                    path("whole.bin"), "--state", path("whole.json")},
                                   dir);
    ASSERT_EQ(r.status, 0) << r.err;
    r = RunPixelwren({"--headless", "--load-state", saved, "--max-instructions", "199", "--memory", path("rest.bin"),
                      "--state", path("rest.json")},
                     dir);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadAll(path("rest.bin")), ReadAll(path("whole.bin")));
    EXPECT_EQ(MachinePart(ReadAll(path("rest.json"))), MachinePart(ReadAll(path("whole.json"))));
    EXPECT_NE(ReadAll(path("rest.json")).find("\"machine\":\"" + std::string(c.machine) + "\""), std::string::npos);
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

// The debugger's Save state asked for while the program waits for a key writes the file at
// once, on every machine, with FX0A not begun: the load waits for the key again, and the key
// then ends the run as it ends the run never saved.
TEST(StateFile, SaveStateInsideAKeyWaitWritesAtOnceAndTheLoadWaitsAgain) {
  const std::vector<std::uint8_t> rom = Asm({"LD V1, 5", "LD V0, K", "ADD V0, V1", "end: JP end"});
  const auto start = [&rom](Rig& r, const MachineRules& rules) {
    r.BeforeStart([&r, rules, rom] {
      ChooseMachine(r.m, rules);
      r.m.romBytes = rom;
      std::copy(rom.begin(), rom.end(), r.m.Memory.begin() + kProgramStart);
    });
    r.Start();
  };
  const auto press = [](Rig& r, std::uint64_t at) {
    r.host.At(at, Kind::KeyDown, 99);  // keypad 3
    r.host.At(at + 4, Kind::KeyUp, 99);
  };
  // Asked in the wait, and on Pixelwren's own machine at Speed 1 in FX0A's first pump call
  // (the second at clock 1, after the pass's own), before its wait begins: there the file is
  // written as the wait begins.
  struct Case {
    MachineRules rules;
    bool inFirstPump;
  };
  std::vector<Case> cases = {{kPixelwrenMachine, true}};
  for (const MachineRules& r : kMachines) cases.push_back({r, false});
  for (const auto& [rules, inFirstPump] : cases) {
    SCOPED_TRACE(std::string(rules.id) + (inFirstPump ? " in FX0A's first pump call" : " in the wait"));
    const std::string path = (TestFolder(std::string(rules.id), true) / "wait.pwstate").string();
    Rig whole;
    start(whole, rules);
    press(whole, 10);
    whole.Run(40);
    ASSERT_EQ(whole.m.ProgramCounter, kProgramStart + 6);

    Rig saving;
    start(saving, rules);
    bool askedInWait = false;
    const auto save = [&] {
      askedInWait = saving.host.Label1() == "Waiting for key...";
      saving.form.Handle(UserEvent{Kind::SaveState, 0, path});
    };
    if (inFirstPump) {
      saving.host.SetHScroll1(1);
      saving.host.AtPumpCall(1, 1, save);
    } else {
      saving.AfterInstructions(6, save);
    }
    bool written = false;
    std::string label;
    saving.AfterInstructions(7, [&] {
      label = saving.host.Label1();
      written = std::filesystem::exists(path);
    });
    saving.AfterInstructions(8, Kind::Exit);  // closed before any key came
    saving.Run(40);
    EXPECT_EQ(askedInWait, !inFirstPump);
    EXPECT_EQ(label, "Waiting for key...");
    EXPECT_TRUE(written);
    EXPECT_TRUE(saving.host.messages().empty());
    ASSERT_TRUE(std::filesystem::exists(path));

    Rig loaded;
    loaded.BeforeStart([&loaded, &path] { loaded.form.debugger().LoadState(path); });
    std::string waiting;
    std::int32_t pcInWait = -1;
    loaded.host.AtCall(6, [&] {  // a run from a state has no Start of its own
      waiting = loaded.host.Label1();
      pcInWait = loaded.m.InstructionAddress;
    });
    press(loaded, 10);
    loaded.Run(40);
    EXPECT_EQ(waiting, "Waiting for key...");
    EXPECT_EQ(pcInWait, kProgramStart + 2);
    EXPECT_EQ(loaded.m.rules.id, rules.id);
    EXPECT_EQ(loaded.m.Reg[0], whole.m.Reg[0]);
    EXPECT_EQ(loaded.m.ProgramCounter, kProgramStart + 6);
  }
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
  // The payload: the row's id ("pixelwren") and rules, memory, the stack, V0..VF, the key map, PC...
  constexpr std::size_t kPayload = 20, kRules = kPayload + 1 + 9, kPc = kRules + 4 + 1 + 7 + 8193 + 4 * 257 + 16 + 17;
  const struct {
    const char* what;
    std::vector<std::uint8_t> file;
    const char* why;
  } cases[] = {
      {"empty", {}, "is not a Pixelwren state"},
      {"a ROM", Asm(kCounting), "is not a Pixelwren state"},
      {"text", Bytes("PWSTATE"), "is not a Pixelwren state"},
      {"version 0", changed(8, 0, true), "is not a Pixelwren state"},
      {"newer", changed(8, kStateVersion + 1, true), "is a state of a newer Pixelwren (version 6; this one reads version 5)"},
      {"XO-CHIP's kind in a version 1 file", [&] {
         auto f = changed(8, 1, false);
         f[12] = 1;
         Reseal(f);
         return f;
       }(),
       "is a state of another kind of machine (1)"},
      {"another machine", changed(12, 4, true), "is a state of another kind of machine (4)"},
      {"the row's kind in a version 4 file", [&] {
         auto f = changed(8, 4, false);
         Reseal(f);
         return f;
       }(),
       "is a state of another kind of machine (3)"},
      {"a row this program does not know", changed(kPayload + 1, 'q', true), "is damaged: it holds what no machine can"},
      {"Pixelwren's own machine with a pace", changed(kRules, 1, true), "is damaged: it holds what no machine can"},
      {"Pixelwren's own machine with a rule changed", changed(kRules + 5, 1, true),
       "is damaged: it holds what no machine can"},
      {"a rule this program does not know", changed(kRules + 4, 8, true), "is damaged: it holds what no machine can"},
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

  // However long the file, a state with more after it is damaged, in the runner and the program.
  std::vector<std::uint8_t> longer = good;
  longer.resize(good.size() + kMaxStateBytes, 0x5A);
  const std::string tooLong = TempFile("too long.pwstate", longer);
  const ProcessResult q = RunPixelwren({"--headless", "--load-state", tooLong, "--state", out}, dir);
  EXPECT_EQ(q.status, 1);
  EXPECT_NE(q.err.find("' is damaged"), std::string::npos) << q.err;
  std::string longError;
  EXPECT_FALSE(LoadStateFile(r.m, tooLong, longError));
  EXPECT_NE(longError.find("\" is damaged"), std::string::npos) << longError;

  // In the program: the machine as it was.
  const auto memory = r.m.Memory;
  const std::int32_t pc = r.m.ProgramCounter;
  std::string error;
  EXPECT_FALSE(LoadStateFile(r.m, TempFile("damaged.pwstate", changed(kPayload + 5, 0x77, false)), error));
  EXPECT_NE(error.find("is damaged"), std::string::npos) << error;
  EXPECT_EQ(r.m.Memory, memory);
  EXPECT_EQ(r.m.ProgramCounter, pc);
}

// A state loaded while idle runs from it; a fault of that run, or the fault a state was taken at,
// is said as every fault is: in a box, in the debugger's status, on the runner's standard error.
// The fault's message may hold any bytes (a state is any file): the runner's --state is valid
// UTF-8 JSON all the same, and its standard error shows them escaped.
TEST(StateFile, AFaultOfALoadedStateIsSaidWhereverItIsLoaded) {
  const auto dir = TestFolder("", true);
  Rig taken;
  taken.Program(Asm({"loop: CALL loop"}));
  taken.Run(10);
  ASSERT_FALSE(taken.m.faulted);
  const std::string before = TempFile("before the fault.pwstate", EncodeState(taken.m));
  Rig faulted;
  faulted.Program(Asm({"loop: CALL loop"}));
  faulted.Run(1000);
  ASSERT_TRUE(faulted.m.faulted);
  const std::string message = faulted.m.faultMessage;
  faulted.m.faultMessage = "The program stopped: \xFF\xC3(\x1B[2J";
  const std::string forged = TempFile("forged fault.pwstate", EncodeState(faulted.m));

  for (const auto& [path, says] : {std::pair<std::string, std::string>{before, message},
                                   {forged, "The program stopped: \xFF\xC3(\x1B[2J"}}) {
    SCOPED_TRACE(path);
    Rig r;
    r.BeforeStart([&r, path = path] { r.form.debugger().LoadState(path); });
    r.Run(1000);
    ASSERT_EQ(r.host.messages().size(), 1u);
    EXPECT_EQ(r.host.messages()[0].text, says);
    EXPECT_EQ(r.form.debugger().Note(), says);
  }
  const std::string out = (dir / "state.json").string();
  ProcessResult p = RunPixelwren({"--headless", "--load-state", before, "--state", out}, dir);
  EXPECT_EQ(p.status, 2);
  EXPECT_EQ(p.err, "pixelwren: " + message + "\n");
  p = RunPixelwren({"--headless", "--load-state", forged, "--state", out}, dir);
  EXPECT_EQ(p.status, 2);
  EXPECT_EQ(p.err, "pixelwren: The program stopped: \\xFF\\xC3(\\x1B[2J\n");
  const nlohmann::json json = nlohmann::json::parse(ReadAll(out));  // throws on bytes that are not UTF-8
  EXPECT_EQ(json["fault"], "The program stopped: \u00FF\u00C3(\x1B[2J");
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
// whatever ROM was loaded before; the machine it was taken on comes back with it, whatever
// machine runs. A state of version 1 holds no ROM: nothing is said of one.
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
  EXPECT_EQ(s.romBytes, RulesProbe(5));

  const struct {
    const char* machine;  // chosen before the load
    const char* runsAs;   // after it
    const char* line;     // the window's line for the ROM
  } cases[] = {{"auto", "modernChip8", "Probe Five (1999)"},
               {"pixelwren", "modernChip8", "Probe Five (1999)"},
               {"schip", "modernChip8", "Probe Five (1999)"}};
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

  // Older versions of Pixelwren's own machine's kind 0: a state kept from version 3
  // (tests/data/states/), and the same cut by `bytes` before its check (version 2: without the
  // random generator's position; version 1: without the ROM's part too).
  SavedState fromOwn;
  const std::vector<std::uint8_t> savedOwn = KeptState("random-pixelwren", 3, 0, fromOwn);
  ASSERT_TRUE(fromOwn.randomPosition.has_value());
  const std::vector<std::uint8_t> ownRom = fromOwn.romBytes;
  ASSERT_FALSE(ownRom.empty());
  const auto older = [&savedOwn](std::uint8_t version, std::size_t bytes) {
    std::vector<std::uint8_t> old(savedOwn.begin(), savedOwn.end() - 4 - std::ptrdiff_t(bytes));
    old[8] = version;
    const std::uint32_t payload = std::uint32_t(old.size() - 20);
    for (int i = 0; i < 4; ++i) old[16 + std::size_t(i)] = std::uint8_t(payload >> (8 * i));
    old.resize(old.size() + 4);
    Reseal(old);
    return old;
  };
  ASSERT_TRUE(DecodeState(older(2, 8), s, why)) << why;
  EXPECT_EQ(s.romBytes, ownRom);
  EXPECT_FALSE(s.randomPosition.has_value());
  ASSERT_TRUE(DecodeState(older(1, 8 + 4 + ownRom.size()), s, why)) << why;
  EXPECT_TRUE(s.romBytes.empty());
  EXPECT_FALSE(s.randomPosition.has_value());
  Rig to;
  loaded(to, "auto", known);
  ASSERT_TRUE(to.m.romFacts.known);
  LoadState(to.m, s);
  EXPECT_FALSE(to.m.romFacts.known);
  EXPECT_EQ(to.m.romFacts.title, "");
  EXPECT_TRUE(to.m.romBytes.empty());
  EXPECT_EQ(RomLine(to.m), "");
  EXPECT_EQ(to.m.rules.id, "pixelwren");
  EXPECT_EQ(to.m.ProgramCounter, fromOwn.state.ProgramCounter);
}

// XO-CHIP's states: the whole 64 KB, the planes, the pattern and pitch, the flags and the rules.
// Cut where a frame ends, a run goes on from the state as the whole run does: the same screen,
// memory and machine, but for the timer. (A headless frame is its instructions, then one tick: a
// run stopped at a frame's end stops before that tick, which its state therefore lacks; the
// program here only waits on the delay timer, so the rest is one tick behind: DT and the register
// it reads DT into, V4, are not compared.)
// The state's JSON up to the counts, with DT and V4 left out, and from "machine" on.
std::string WithoutTheTimer(const std::string& json) {
  std::string t = MachinePart(json) + json.substr(json.find("\"machine\""));
  const std::size_t dt = t.find("\"DT\":");
  t.erase(dt, t.find(',', dt) - dt);
  std::size_t v4 = t.find("\"V\":[");
  for (int k = 0; k < 4; ++k) v4 = t.find(',', v4) + 1;
  t.erase(v4, t.find(',', v4) - v4);
  return t;
}

// The other frame-paced machines' states hold their row, pace, rules, flags and screen: a run
// cut in two ends as the whole run on the machine it was saved on, whatever the load names, and
// a state loaded while another machine runs brings its own back.
TEST(StateFile, AFramePacedRunCutInTwoEndsAsTheWholeRunOnItsOwnMachine) {
  const auto dir = TestFolder("", true);
  const std::string rom = TempFile("count8.ch8", Asm(kCounting));
  const auto path = [&](const std::string& name) { return (dir / name).string(); };
  constexpr int kWhole = 3000;
  for (const char* machine : {"chip8", "schip", "chip48"}) {
    SCOPED_TRACE(machine);
    ProcessResult r = RunPixelwren({"--headless", rom, "--machine", machine, "--ipf", "23", "--max-instructions",
                                    std::to_string(kWhole), "--screenshot", path("whole.png"), "--memory",
                                    path("whole.bin"), "--state", path("whole.json")},
                                   dir);
    ASSERT_EQ(r.status, 0) << r.err;
    for (int cut : {1, 1234, kWhole - 1}) {
      SCOPED_TRACE("cut after " + std::to_string(cut));
      r = RunPixelwren({"--headless", rom, "--machine", machine, "--ipf", "23", "--max-instructions",
                        std::to_string(cut), "--save-state", path("cut.pwstate")},
                       dir);
      ASSERT_EQ(r.status, 0) << r.err;
      r = RunPixelwren({"--headless", "--load-state", path("cut.pwstate"), "--max-instructions",
                        std::to_string(kWhole - cut), "--screenshot", path("rest.png"), "--memory", path("rest.bin"),
                        "--state", path("rest.json")},
                       dir);
      ASSERT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(ReadAll(path("rest.png")), ReadAll(path("whole.png")));
      EXPECT_EQ(ReadAll(path("rest.bin")), ReadAll(path("whole.bin")));
      EXPECT_EQ(WithoutTheTimer(ReadAll(path("rest.json"))), WithoutTheTimer(ReadAll(path("whole.json"))));
      EXPECT_NE(ReadAll(path("rest.json")).find(std::string("\"machine\":\"") + machine + "\""), std::string::npos)
          << ReadAll(path("rest.json"));
    }
  }
}

TEST(StateFile, AFramePacedStateLoadsBackToItsOwnMachineOnAnyMachine) {
  Rig r;
  r.BeforeStart([&r] {
    MachineRules rules = kSchipMachine;
    rules.instructionsPerFrame = 41;
    rules.wrap = true;
    ChooseMachine(r.m, rules);
    r.m.romBytes = Asm({"LD V0, 0x5A", "LD V1, 0x33", "DW 0xF175", "LD F, V0", "LD V3, 10", "DRW V3, V3, 5",
                        "end: JP end"});
  });
  r.Start();
  r.Run(400);
  ASSERT_FALSE(r.m.faulted) << r.m.faultMessage;
  ASSERT_EQ(r.m.classic.flags[1], 0x33);
  const std::vector<std::uint8_t> saved = EncodeState(r.m);
  for (const MachineRules& before : {kPixelwrenMachine, kChip8Machine, kXoChipMachine}) {
    SCOPED_TRACE(before.id);
    Rig other;
    other.BeforeStart([&] { ChooseMachine(other.m, before); });
    other.Program(Asm("LD V9, 9\nJP 0x202"));
    other.Run(10);
    SavedState s;
    std::string why;
    ASSERT_TRUE(DecodeState(saved, s, why)) << why;
    LoadState(other.m, s);
    EXPECT_EQ(other.m.rules.id, "schip");
    EXPECT_EQ(other.m.rules.instructionsPerFrame, 41);
    EXPECT_TRUE(other.m.rules.wrap);
    EXPECT_EQ(other.m.classic.flags[1], 0x33);
    EXPECT_EQ(Pixels(other.host.Picture1()), Pixels(r.host.Picture1()));
    EXPECT_EQ(EncodeState(other.m), saved);
  }
  // A state of Pixelwren's own machine, loaded while SUPER-CHIP runs, brings Pixelwren's back.
  Rig own;
  own.Program(Asm(kCounting));
  own.Run(300);
  const std::vector<std::uint8_t> ownSaved = EncodeState(own.m);
  SavedState s;
  std::string why;
  ASSERT_TRUE(DecodeState(ownSaved, s, why)) << why;
  LoadState(r.m, s);
  EXPECT_EQ(r.m.rules.id, "pixelwren");
  EXPECT_EQ(EncodeState(r.m), ownSaved);
}

TEST(StateFile, AnXoChipRunCutInTwoEndsAsTheWholeRun) {
  const auto dir = TestFolder("", true);
  const std::string rom = (std::filesystem::path(PIXELWREN_SOURCE_DIR) / "roms" / "wrenprism.ch8").string();
  const auto path = [&](const std::string& name) { return (dir / name).string(); };
  constexpr int kWhole = 3000;
  ProcessResult r = RunPixelwren({"--headless", rom, "--machine", "xochip", "--ipf", "50", "--max-instructions",
                                  std::to_string(kWhole), "--screenshot", path("whole.png"), "--memory",
                                  path("whole.bin"), "--state", path("whole.json")},
                                 dir);
  ASSERT_EQ(r.status, 0) << r.err;
  for (int cut : {50, 1500, kWhole - 50}) {
    SCOPED_TRACE("cut after " + std::to_string(cut));
    r = RunPixelwren({"--headless", rom, "--machine", "xochip", "--ipf", "50", "--max-instructions",
                      std::to_string(cut), "--save-state", path("cut.pwstate")},
                     dir);
    ASSERT_EQ(r.status, 0) << r.err;
    r = RunPixelwren({"--headless", "--load-state", path("cut.pwstate"), "--max-instructions",
                      std::to_string(kWhole - cut), "--screenshot", path("rest.png"), "--memory", path("rest.bin"),
                      "--state", path("rest.json")},
                     dir);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadAll(path("rest.png")), ReadAll(path("whole.png")));
    EXPECT_EQ(ReadAll(path("rest.bin")), ReadAll(path("whole.bin")));
    EXPECT_EQ(WithoutTheTimer(ReadAll(path("rest.json"))), WithoutTheTimer(ReadAll(path("whole.json"))));
    EXPECT_NE(ReadAll(path("rest.json")).find("\"machine\":\"xochip\",\"planes\":2,\"pitch\":"), std::string::npos)
        << ReadAll(path("rest.json"));
  }
}

TEST(StateFile, AnXoChipStateLoadsBackToTheSameMachineOnAnyMachine) {
  Rig r;
  const std::vector<std::uint8_t> rom =
      Asm({"DW 0xF000", "DW 0xC000", "LD V0, 0x5A", "LD VF, 7", "LD [I], V0", "DW 0xFF75", "LD I, pattern", "DW 0xF002",
           "LD V3, 90", "DW 0xF33A", "DW 0xF301", "HIGH", "LD I, pattern", "DRW V3, V3, 2", "end: JP end",
           "pattern: DB 0xC3, 0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81, 0xC3, 1, 2, 3, 4, 5, 6"});
  r.BeforeStart([&r, rom] {
    MachineRules rules = kXoChipMachine;
    rules.instructionsPerFrame = 37;
    ChooseMachine(r.m, rules);
    r.m.romBytes = rom;
  });
  r.Start();
  r.Run(100);
  ASSERT_FALSE(r.m.faulted) << r.m.faultMessage;
  const std::vector<std::uint8_t> saved = EncodeState(r.m);
  for (const MachineRules& before : {kPixelwrenMachine, kChip8Machine, kXoChipMachine}) {
    SCOPED_TRACE(before.id);
    Rig other;
    other.BeforeStart([&] { ChooseMachine(other.m, before); });
    other.Program(Asm("LD V9, 9\nJP 0x202"));
    other.Run(10);
    SavedState s;
    std::string why;
    ASSERT_TRUE(DecodeState(saved, s, why)) << why;
    LoadState(other.m, s);
    EXPECT_EQ(other.m.rules.id, "xochip");
    EXPECT_EQ(other.m.rules.instructionsPerFrame, 37);
    EXPECT_EQ(other.m.Memory[0xC000], 0x5A);
    EXPECT_EQ(other.m.classic.flags[15], 7);
    EXPECT_EQ(other.m.classic.pitch, 90);
    EXPECT_EQ(other.host.soundPitch(), 90);
    EXPECT_EQ(other.host.soundPattern(), r.m.classic.pattern);
    EXPECT_TRUE(other.m.classic.screen == r.m.classic.screen);
    EXPECT_EQ(Pixels(other.host.Picture1()), Pixels(r.host.Picture1()));
    EXPECT_EQ(other.m.romBytes, rom);
    EXPECT_EQ(EncodeState(other.m), saved);
  }
}

TEST(StateFile, WhatIsNoSoundXoChipStateIsRefused) {
  Rig r;
  r.BeforeStart([&r] {
    ChooseMachine(r.m, kXoChipMachine);
    r.m.romBytes = Asm("end: JP end");
  });
  r.Start();
  r.Run(5);
  const std::vector<std::uint8_t> good = EncodeState(r.m);
  ASSERT_EQ(good[8], 5);   // version 5
  ASSERT_EQ(good[12], 3);  // kind 3: the row named
  SavedState decoded;
  std::string why;
  ASSERT_TRUE(DecodeState(good, decoded, why)) << why;
  // The payload: the row's id ("xochip") and rules, 64 KB of memory, the stack, ... the fault's
  // message (empty), the flags and 00FD's end, then the planes selected, the pitch, the pattern and
  // the planes' pixels, then the ROM.
  constexpr std::size_t kPayload = 20, kRules = kPayload + 1 + 6, kStack = kRules + 4 + 1 + 7 + 65536;
  constexpr std::size_t kPc = kStack + 4 * 257 + 16 + 17;
  constexpr std::size_t kPlanes = kPc + 4 + 8 + 2 + 4 + 36 + 3 + 2 + 4 + 2 + 1 + 4 + 16 + 1;
  constexpr std::size_t kPixels = kPlanes + 1 + 1 + 16;
  const auto changed = [&](std::size_t at, std::uint8_t value) {
    std::vector<std::uint8_t> f = good;
    f[at] = value;
    Reseal(f);
    return f;
  };
  ASSERT_TRUE(DecodeState(changed(kPc, 0x34), decoded, why)) << "the layout above is as written";
  EXPECT_EQ(decoded.state.ProgramCounter, 0x234);
  ASSERT_TRUE(DecodeState(changed(kPlanes + 1, 99), decoded, why)) << why;
  EXPECT_EQ(decoded.classic.pitch, 99);
  const struct {
    const char* what;
    std::vector<std::uint8_t> file;
  } cases[] = {
      {"PC past 64 KB", changed(kPc + 2, 0x02)},
      {"a return address past 64 KB and a word", changed(kStack + 2, 0x02)},
      {"no instructions a frame", changed(kRules, 0)},
      {"a rule of 2", changed(kRules + 5, 2)},
      {"planes 4", changed(kPlanes, 4)},
      {"a pixel of 4", changed(kPixels + 100, 4)},
      {"a ROM longer than any", changed(kPixels + 8192 + 2, 0x10)},
      {"a row this program does not know", changed(kPayload + 1, 'y')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    why.clear();
    EXPECT_FALSE(DecodeState(c.file, decoded, why));
    EXPECT_EQ(why.rfind("is damaged", 0), 0u) << why;
  }
  ASSERT_TRUE(DecodeState(changed(kStack + 2, 0x01), decoded, why)) << why;
  EXPECT_EQ(decoded.state.Stack[0], 0x10000);  // the return of a call at 0xFFFE

  // A state written while the rules' list was shorter (six rules): the rule it lacks is the row's,
  // and the rest reads on from the right place.
  std::vector<std::uint8_t> fewer = good;
  fewer.erase(fewer.begin() + std::ptrdiff_t(kRules + 5 + 6));
  fewer[kRules + 4] = 6;
  const std::uint32_t fewerPayload = std::uint32_t(fewer.size() - 20 - 4);
  for (int i = 0; i < 4; ++i) fewer[16 + std::size_t(i)] = std::uint8_t(fewerPayload >> (8 * i));
  Reseal(fewer);
  ASSERT_TRUE(DecodeState(fewer, decoded, why)) << why;
  EXPECT_EQ(decoded.rules, kXoChipMachine);
  EXPECT_EQ(decoded.state.ProgramCounter, r.m.ProgramCounter);
  EXPECT_EQ(decoded.classic.pitch, r.m.classic.pitch);

  // Earlier versions of XO-CHIP's kind 1 (a state kept from version 4, tests/data/states/): four
  // bytes a return address in version 4; version 3, two bytes an entry, still loads, 0xF000 being
  // that address, not a number below 0.
  SavedState fromV4;
  const std::vector<std::uint8_t> v4 = KeptState("random-xochip", 4, 1, fromV4);
  constexpr std::size_t kV4Stack = kPayload + 65536;
  std::vector<std::uint8_t> old(v4.begin(), v4.begin() + std::ptrdiff_t(kV4Stack));
  for (int i = 0; i < 257; ++i) old.insert(old.end(), {0, std::uint8_t(i == 0 ? 0xF0 : 0)});
  old.insert(old.end(), v4.begin() + std::ptrdiff_t(kV4Stack + 4 * 257), v4.end());
  old[8] = 3;
  const std::uint32_t payload = std::uint32_t(old.size() - 20 - 4);
  for (int i = 0; i < 4; ++i) old[16 + std::size_t(i)] = std::uint8_t(payload >> (8 * i));
  Reseal(old);
  ASSERT_TRUE(DecodeState(old, decoded, why)) << why;
  EXPECT_EQ(decoded.state.Stack[0], 0xF000);
  EXPECT_EQ(decoded.state.ProgramCounter, fromV4.state.ProgramCounter);
  EXPECT_EQ(decoded.state.Memory, fromV4.state.Memory);
}

}  // namespace
}  // namespace pw::test
