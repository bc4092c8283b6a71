// --machine auto: at each load the ROM's SHA-1 chooses the machine, its pace and its rules from
// the CHIP-8 database (here the tests' own table, tests/data/rom_table_test.json, whose hashes are
// those of the assembler's probes); a ROM it does not know runs as what its code holds, and one
// of a platform no machine here runs (MEGA-CHIP, CHIP-8X) is refused.
#include <algorithm>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "core/machine.h"
#include "frontend/auto_machine.h"
#include "frontend/machine_choice.h"
#include "frontend/rom_loading.h"
#include "host/surface.h"
#include "romdb/sha1.h"
#include "tests/support/files.h"
#include "tests/support/machine_run.h"
#include "tests/support/png_file.h"
#include "tests/support/program.h"
#include "tests/support/rig.h"
#include "tests/support/rom_table.h"

namespace pw::test {
namespace {

// The tests' own table while a test runs, the built-in one after.
class AutoMachine : public ::testing::Test {
 protected:
  void SetUp() override { UseRomDatabase(&kTestRomDatabase); }
  void TearDown() override { UseRomDatabase(nullptr); }
};

// The text of a field of the runner's --state, as it stands there ("superchip" with its quotes).
std::string StateField(const std::string& json, const std::string& name) {
  const std::string key = "\"" + name + "\":";
  const std::size_t at = json.find(key);
  if (at == std::string::npos) return "(none)";
  const std::size_t from = at + key.size();
  std::size_t end = json[from] == '"' ? json.find('"', from + 1) + 1 : json.find_first_of(",}", from);
  return json.substr(from, end - from);
}

TEST_F(AutoMachine, EachPlatformsProbeRunsUnderItsMachinePaceAndRules) {
  const struct {
    int tag;
    const char* words;     // the end state (tests/support/machine_run.h)
    const char* ipf;
    const char* platform;  // as --state gives it
  } cases[] = {
      // originalChip8: VF reset by OR, VY shifted, I + X + 1.
      {1, "machine=chip8 V0=7 V4=0 V2=0x40 VF=1 I=0x302", "15", "\"originalChip8\""},
      // megachip8 listed first is passed over for superchip; the ROM's own tickrate.
      {2, "machine=schip V0=7 V4=7 V2=8 VF=0 I=0x300", "45", "\"superchip\""},
      // xochip: VF kept by OR, VY shifted, I + X + 1; its own tickrate of thousands.
      {4, "machine=xochip V0=7 V4=7 V2=0x40 VF=1 I=0x302", "1000", "\"xochip\""},
      // superchip1 with the ROM's own shift off (and a display wait on).
      {3, "machine=superchip1 V0=7 V4=7 V2=0x40 VF=1 I=0x301", "30", "\"superchip1\""},
      {5, "machine=modernChip8 V0=7 V4=7 V2=0x40 VF=1 I=0x302", "12", "\"modernChip8\""},
      {6, "machine=chip48 V0=7 V4=7 V2=8 VF=0 I=0x301", "30", "\"chip48\""},
      {7, "machine=chip8 V0=7 V4=0 V2=0x40 VF=1 I=0x302", "7", "\"hybridVIP\""},
      // No platform listed: superchip, by its overrides, with memoryLeaveIUnchanged off.
      {9, "machine=schip V0=7 V4=7 V2=8 VF=0 I=0x302", "30", "\"superchip\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("probe " + std::to_string(c.tag));
    const RunResult run = RunOnMachine(RulesProbe(c.tag), "auto", {"--max-instructions", "40"});
    EXPECT_EQ(run.status, 0);
    ExpectRunState(run, std::string(c.words) + " PC=0x216");
    EXPECT_EQ(StateField(run.state, "automatic"), "true");
    EXPECT_EQ(StateField(run.state, "known"), "true");
    EXPECT_EQ(StateField(run.state, "ipf"), c.ipf);
    EXPECT_EQ(StateField(run.state, "platform"), c.platform);
  }
  // The title, authors and year of the ROM are in --state too.
  const RunResult two = RunOnMachine(RulesProbe(2), "auto", {"--max-instructions", "40"});
  EXPECT_EQ(StateField(two.state, "title"), "\"Probe Two\"");
  EXPECT_EQ(StateField(two.state, "authors"), "\"Ann, Bo\"");
  EXPECT_EQ(StateField(two.state, "release"), "\"2024-05-06\"");
  // --ipf is the user's pace over the database's.
  EXPECT_EQ(StateField(RunOnMachine(RulesProbe(2), "auto", {"--max-instructions", "40", "--ipf", "9"}).state, "ipf"), "9");
}

TEST_F(AutoMachine, AnUnknownRomRunsAsItsInstructionsSayAndSaysSo) {
  std::vector<std::uint8_t> longRom = Asm({"LD V0, 5", "end: JP end"});
  longRom.resize(3585);
  std::vector<std::uint8_t> longTwoPage = Asm({"JP 0x260"});
  longTwoPage.resize(3585);
  const struct {
    const char* what;
    std::vector<std::uint8_t> rom;
    const char* machine;
    const char* line;
  } cases[] = {  // --state's "recognised" is the word in the line's brackets
      {"CHIP-8's instructions alone", Asm({"LD V0, 5", "end: JP end"}), "chip8",
       "unknown ROM: runs as CHIP-8 (from its instructions)"},
      {"a SUPER-CHIP instruction in a subroutine", Asm({"LD V0, 5", "CALL sub", "end: JP end", "sub: HIGH", "RET"}),
       "schip", "unknown ROM: runs as SUPER-CHIP (from its instructions)"},
      {"a SUPER-CHIP instruction past a skip", Asm({"LD V0, 5", "SE V0, 5", "LD R, V1", "end: JP end"}), "schip",
       "unknown ROM: runs as SUPER-CHIP (from its instructions)"},
      {"an XO-CHIP instruction", Asm({"LD V0, 5", "HIGH", "PLANE 2", "end: JP end"}), "xochip",
       "unknown ROM: runs as XO-CHIP (from its instructions)"},
      {"XO-CHIP's words only as data", Asm({"LD V0, 5", "end: JP end", "DB 0xF0, 0x00, 0xF2, 0x01"}), "chip8",
       "unknown ROM: runs as CHIP-8 (from its instructions)"},
      {"longer than 3584 bytes", longRom, "xochip", "unknown ROM: runs as XO-CHIP (from its length)"},
      {"a 1260 start, too long for 4 KB", longTwoPage, "xochip", "unknown ROM: runs as XO-CHIP (from its length)"},
      {"a 1260 start", Asm({"JP 0x260", "DB 0x00, 0x00"}), "twoPageChip8",
       "unknown ROM: runs as Two-page CHIP-8 (64x64) (from its 1260 start)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const RunResult run = RunOnMachine(c.rom, "auto", {"--max-instructions", "10"});
    EXPECT_EQ(StateField(run.state, "machine"), "\"" + std::string(c.machine) + "\"");
    EXPECT_EQ(StateField(run.state, "known"), "false");
    EXPECT_EQ(StateField(run.state, "title"), "(none)");
    const std::string line = c.line;
    const std::string by = line.substr(line.rfind(' ') + 1, line.size() - line.rfind(' ') - 2);
    EXPECT_EQ(StateField(run.state, "recognised"), "\"" + by + "\"");
    // The window's line says so.
    Rig rig;
    int checks = 0;
    rig.BeforeStart([&] { StartMachine(rig.m, "auto", 0); })
        .BeforeStart(UserEvent{Kind::File, 0, TempFile("unknown.ch8", c.rom)})
        .Start()
        .AfterInstructions(3, [&] {
          EXPECT_EQ(RomLine(rig.m), c.line);
          ++checks;
        });
    rig.Run(5);
    EXPECT_EQ(checks, 1);
  }
  // The first case runs as chip8 would run it.
  ExpectRunState(RunOnMachine(cases[0].rom, "auto", {"--max-instructions", "10"}), "machine=chip8 V0=5");
  // Without auto a known ROM runs as the user chose, and the database still names it.
  const RunResult chosen = RunOnMachine(RulesProbe(1), "schip", {"--max-instructions", "40"});
  ExpectRunState(chosen, "machine=schip V4=7 I=0x300");
  EXPECT_EQ(StateField(chosen.state, "automatic"), "false");
  EXPECT_EQ(StateField(chosen.state, "known"), "true");
  EXPECT_EQ(StateField(chosen.state, "ipf"), "30");
}

TEST_F(AutoMachine, ARomOfAPlatformNoMachineRunsIsRefusedClearly) {
  // Under auto and the classic machines; Pixelwren's own, chosen by the user, runs whatever it is
  // given. An XO-CHIP ROM (probe 4) is refused by none.
  const struct {
    int tag;
    const char* machine;
    bool refused;
  } cases[] = {{4, "auto", false},  {8, "auto", true},  {4, "chip8", false},    {8, "chip8", true},
               {8, "schip", true},  {8, "xochip", true}, {4, "pixelwren", false}, {8, "pixelwren", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.machine) + " probe " + std::to_string(c.tag));
    Rig rig;
    const std::string path = TempFile("probe.ch8", RulesProbe(c.tag));
    rig.BeforeStart([&] { StartMachine(rig.m, c.machine, 0); });
    rig.BeforeStart(UserEvent{Kind::File, 0, path});
    rig.Run(40);
    const std::string platform = c.tag == 4 ? "XO-CHIP" : "MEGA-CHIP";
    const std::string title = c.tag == 4 ? "Probe Four (Pixelwren tests)" : "Probe Eight";
    const std::string box = "The ROM file \"" + path + "\" is " + title + ", a program for " + platform +
                            ", and Pixelwren does not run " + platform + " programs yet.";
    ASSERT_EQ(rig.host.messages().size(), c.refused ? 1u : 0u);
    if (c.refused) {
      EXPECT_EQ(rig.host.messages()[0].text, box);
    }
    EXPECT_EQ(rig.m.romBytes.empty(), c.refused);
    EXPECT_EQ(rig.m.gate.executed, c.refused ? 0u : 40u);
  }
}

// XO-CHIP paints its four colours itself: under auto the ROM's own from the database, chosen by
// the user the default ones.
TEST_F(AutoMachine, AnXoChipRomIsShownInTheDatabasesFourColoursUnderAuto) {
  const struct {
    const char* machine;
    Colour colours[4];
  } cases[] = {
      {"auto", {0x101820, 0x40C0FF, 0xFF6040, 0xF0F0A0}},
      {"xochip", {0x000000, 0x00C8FF, 0xFFAA00, 0xFFFFFF}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.machine);
    Rig rig;
    rig.BeforeStart([&] { StartMachine(rig.m, c.machine, 0); });
    rig.BeforeStart(UserEvent{Kind::File, 0, TempFile("colours.xo8", ColoursProbe())});
    rig.Run(10);
    ASSERT_EQ(rig.m.rules.id, "xochip");
    const Surface& screen = rig.host.Picture1();
    for (int v = 0; v < 4; ++v) {
      // Machine pixels (0, 0) to (3, 0): the values 1, 2, 3, then an unlit one.
      const int x = v < 3 ? v : 3;
      const int value = v < 3 ? v + 1 : 0;
      EXPECT_EQ(screen.ReadPixel(1 + 4 * x, 0), c.colours[value]) << "value " << value;
    }
    EXPECT_EQ(screen.ReadPixel(1 + 4 * 10, 4 * 10), c.colours[0]);  // the background, away from them
  }
}

// Pixelwren's own ROMs run under auto on the machine each is written for: the one its source's
// opening lines name with --machine, else Pixelwren's own.
TEST_F(AutoMachine, PixelwrensOwnRomsRunOnTheirMachinesUnderAuto) {
  const std::filesystem::path roms = std::filesystem::path(PIXELWREN_SOURCE_DIR) / "roms";
  int seen = 0;
  for (const auto& entry : std::filesystem::directory_iterator(roms)) {
    if (entry.path().extension() != ".ch8") continue;
    SCOPED_TRACE(entry.path().filename().string());
    ++seen;
    std::filesystem::path source = entry.path();
    source.replace_extension(".asm");
    std::string head;
    for (const std::uint8_t b : ReadBytes(source)) {
      if (head.size() > 600) break;
      head += char(b);
    }
    const std::size_t named = head.find("--machine ");
    std::string machine = "pixelwren";
    if (named != std::string::npos) {
      machine = head.substr(named + 10, head.find_first_of(" )\n", named + 10) - named - 10);
    }
    const RunResult run = RunOnMachine(ReadBytes(entry.path()), "auto", {"--max-instructions", "100000"});
    EXPECT_EQ(StateField(run.state, "machine"), "\"" + machine + "\"");
    EXPECT_EQ(StateField(run.state, "automatic"), "true");
    // Every run the same, Pixelwren's own machine too: its timer ticks by the clock.
    EXPECT_EQ(RunOnMachine(ReadBytes(entry.path()), "auto", {"--max-instructions", "100000"}).state, run.state);
  }
  EXPECT_GE(seen, 5);
}

TEST_F(AutoMachine, AutomaticRecognisesAnUnknownRomWhateverRanBefore) {
  Rig rig;
  const std::string unknown = TempFile("unknown.ch8", Asm({"LD V0, 5", "end: JP end"}));
  const std::string known = TempFile("known.ch8", RulesProbe(2));
  int checks = 0;  // the checks below that ran
  rig.BeforeStart([&] { StartMachine(rig.m, "xochip", 0); })
      .BeforeStart(UserEvent{Kind::File, 0, unknown})
      .Start()  // a Reset of it at once
      .AfterInstructions(5, Kind::Machine, int(kAutomaticMachineRow))
      .AfterInstructions(10, [&] {
        EXPECT_TRUE(rig.m.romFacts.automatic);
        EXPECT_EQ(rig.m.rules, kChip8Machine);
        EXPECT_EQ(RomLine(rig.m), "unknown ROM: runs as CHIP-8 (from its instructions)");
        ++checks;
      })
      .AfterInstructions(15, UserEvent{Kind::File, 0, known})
      .AfterInstructions(20, [&] {
        EXPECT_EQ(rig.m.rules.id, "schip");
        EXPECT_EQ(rig.m.rules.instructionsPerFrame, 45);
        EXPECT_EQ(RomLine(rig.m), "Probe Two (Ann, Bo, 2024)");
        ++checks;
      })
      .AfterInstructions(25, UserEvent{Kind::File, 0, unknown})
      .AfterInstructions(30, [&] {
        EXPECT_EQ(rig.m.rules, kChip8Machine);
        ++checks;
      })
      .AfterInstructions(35, UserEvent{Kind::File, 0, known})
      // A row chosen again ends auto: that row's own rules, not the last ROM's.
      .AfterInstructions(40, Kind::Machine, 2)
      .AfterInstructions(45, [&] {
        EXPECT_FALSE(rig.m.romFacts.automatic);
        EXPECT_EQ(rig.m.rules, kSchipMachine);
        EXPECT_EQ(RomLine(rig.m), "Probe Two (Ann, Bo, 2024)");
        ++checks;
      })
      .AfterInstructions(50, Kind::Machine, 0)
      .AfterInstructions(55, [&] {
        EXPECT_TRUE(rig.m.rules.Described());
        EXPECT_EQ(RomLine(rig.m), "");
        ++checks;
      });
  rig.Run(60);
  EXPECT_EQ(checks, 5);
  EXPECT_TRUE(rig.host.messages().empty());
  EXPECT_EQ(std::string(kMachines[2].id), "schip");
}

TEST_F(AutoMachine, TheArrowKeysZAndXDriveTheControlsTheDatabaseNames) {
  // Up (38) gives 5, Z (90) the "a" key 6, right (39) 9; F (70) is no control and no key.
  const RunResult run = RunOnMachine(KeysProbe(), "auto",
                                     {"--max-instructions", "100", "--event", "5:keydown:70", "--event", "10:keyup:70",
                                      "--event", "20:keydown:38", "--event", "30:keyup:38", "--event", "40:keydown:90",
                                      "--event", "50:keyup:90", "--event", "60:keydown:39", "--event", "70:keyup:39"});
  ExpectRunState(run, "machine=modernChip8 V0=5 V1=6 V2=9 PC=0x206");
  // Keypad 5 (101) still gives 5: the ordinary binding stays.
  const RunResult keypad = RunOnMachine(KeysProbe(), "auto",
                                        {"--max-instructions", "100", "--event", "5:keydown:101", "--event", "10:keyup:101",
                                         "--event", "20:keydown:40", "--event", "30:keyup:40", "--event", "40:keydown:88",
                                         "--event", "50:keyup:88"});
  ExpectRunState(keypad, "V0=5 V1=8 V2=4");
}

// --screenshot shows the screen as the window does: in the ROM's colours under auto, pixel for
// pixel where the same machine chosen by the user shows light blue on black.
TEST_F(AutoMachine, TheScreenshotTakesTheRomsColoursUnderAuto) {
  const std::string folder = TestFolder("screenshot-colours", /*fresh=*/true).string();
  const auto shot = [&](const std::string& machine) {
    const std::string path = folder + "/" + machine + ".png";
    const RunResult run = RunOnMachine(TwoColoursProbe(), machine, {"--max-instructions", "20", "--screenshot", path});
    EXPECT_EQ(run.status, 0) << machine;
    ExpectRunState(run, "machine=modernChip8 PC=0x206");
    return ReadPng(path);
  };
  const PngPicture own = shot("auto"), plain = shot("modernChip8");
  ASSERT_TRUE(own.ok()) << own.error;
  ASSERT_TRUE(plain.ok()) << plain.error;
  ASSERT_EQ(own.rgb.size(), plain.rgb.size());
  std::size_t lit = 0, wrong = 0, firstWrong = 0;
  for (std::size_t i = 0; i < plain.rgb.size(); ++i) {
    ASSERT_TRUE(plain.rgb[i] == 0 || plain.rgb[i] == 0x00C8FF) << i;
    lit += plain.rgb[i] != 0;
    if (own.rgb[i] != (plain.rgb[i] == 0 ? 0x102030u : 0xF0E0D0u) && wrong++ == 0) firstWrong = i;
  }
  EXPECT_GT(lit, 0u);  // the digit is there to be coloured
  EXPECT_EQ(wrong, 0u) << "the first at pixel " << firstWrong << ": " << std::hex << own.rgb[firstWrong];
}

// A palette chosen (--palette, --colors) wins over the ROM's own colours in the screenshot, as in
// the window; the default palette leaves them.
TEST_F(AutoMachine, AChosenPaletteWinsOverTheRomsColours) {
  const std::string folder = TestFolder("screenshot-palette", /*fresh=*/true).string();
  const auto shot = [&](const std::string& name, const std::string& machine, std::vector<std::string> options) {
    const std::string path = folder + "/" + name + ".png";
    options.insert(options.end(), {"--max-instructions", "20", "--screenshot", path});
    EXPECT_EQ(RunOnMachine(TwoColoursProbe(), machine, options).status, 0) << name;
    return ReadPng(path);
  };
  const PngPicture plain = shot("plain", "modernChip8", {});
  ASSERT_TRUE(plain.ok()) << plain.error;
  const struct {
    const char* name;
    std::vector<std::string> options;
    std::uint32_t unlit, lit;
  } cases[] = {
      {"amber", {"--palette", "amber"}, 0x000000, 0xFFB000},
      {"colors", {"--colors", "112233,AABBCC"}, 0x112233, 0xAABBCC},
      {"default", {"--palette", "pixelwren"}, 0x102030, 0xF0E0D0},  // the ROM's own
  };
  for (const auto& c : cases) {
    const PngPicture got = shot(c.name, "auto", c.options);
    ASSERT_TRUE(got.ok()) << got.error;
    ASSERT_EQ(got.rgb.size(), plain.rgb.size());
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < plain.rgb.size(); ++i) wrong += got.rgb[i] != (plain.rgb[i] == 0 ? c.unlit : c.lit);
    EXPECT_EQ(wrong, 0u) << c.name;
  }
}

// The rows agree with the database: each platform Pixelwren runs has a row with its seven rules
// and its pace, and some of the database's own entries, by their hashes, get their rows.
TEST(AutoMachineRows, EachRunnablePlatformsRowHasItsRulesAndPace) {
  const romdb::RomDatabase& db = romdb::kBuiltInRomDatabase;
  for (const romdb::PlatformInfo& p : db.platforms) {
    SCOPED_TRACE(p.id);
    const MachineRules* row = RowOfPlatform(p.platform);
    ASSERT_EQ(row != nullptr, romdb::PixelwrenRuns(db, p.platform));
    if (row == nullptr) continue;
    using R = romdb::Rule;
    const auto rule = [&](R r) { return p.rules.Gives(r) && p.rules.Value(r); };
    for (std::size_t i = 0; i < std::size(kDatabaseRules); ++i) {
      EXPECT_EQ(row->*kDatabaseRules[i].field, rule(R(i))) << kDatabaseRules[i].name;
    }
    EXPECT_EQ(row->instructionsPerFrame, p.defaultTickrate);
    EXPECT_EQ(row->instructions == InstructionSet::SuperChip || row->instructions == InstructionSet::XoChip, p.hires);
    EXPECT_EQ(FindMachine(p.id), *row);
  }
  const struct {
    const char* sha1;
    MachineRules rules;
  } known[] = {
      {"5c28a5f85289c9d859f95fd5eadbdcb1c30bb08b", kSchipMachine},        // Space Invaders
      {"5f518084744bf3cb8733f6e5454dfd1634320563", kChip48Machine},       // Tetris: chip48 listed first
      {"6f6509f38220e057a7e32ebb22dd353c1078e3e7", kChip8Machine},        // Blitz
      {"016345d75eef34448840845a9590d41e6bfdf46a", kChip8Machine},        // Clock Program (hybridVIP)
      {"0068ff5421f5d62a1ae1c814c68716ddb65cec5b", kXoChipMachine},       // Master B8
  };
  for (const auto& k : known) {
    romdb::Sha1 sha1{};
    ASSERT_TRUE(romdb::ParseSha1(k.sha1, sha1));
    EXPECT_EQ(RulesFor(romdb::Choose(db, sha1)), k.rules) << k.sha1;
  }
  // 1D Cellular Automata: modernChip8 at its own 1000 a frame; Horsey Jump: schip without shift and I kept.
  romdb::Sha1 sha1{};
  ASSERT_TRUE(romdb::ParseSha1("018442698067c95d67e27a94e6642c11f049f108", sha1));
  MachineRules cellular = kModernChip8Machine;
  cellular.instructionsPerFrame = 1000;
  EXPECT_EQ(RulesFor(romdb::Choose(db, sha1)), cellular);
  ASSERT_TRUE(romdb::ParseSha1("45f7c33b284b0f3e1393f0dd97e4b3b9fd9c63c9", sha1));
  MachineRules horsey = kSchipMachine;
  horsey.shift = false;
  horsey.memoryLeaveIUnchanged = false;
  EXPECT_EQ(RulesFor(romdb::Choose(db, sha1)), horsey);
}

}  // namespace
}  // namespace pw::test

namespace pw::test {
namespace {

// Every pixel of a screenshot beyond the machine's screen (column 0, the columns right of 256, the
// rows below 127) that is not `unlit`; -1 for none.
long FirstNotUnlitOutside(const PngPicture& shot, std::uint32_t unlit) {
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      const bool outside = x == 0 || x > 256 || y > 127;
      if (outside && shot.at(x, y) != unlit) return long(y) * shot.width + x;
    }
  }
  return -1;
}

TEST_F(AutoMachine, TheUnlitColourFillsEveryScreenshotOnEveryMachineAndPalette) {
  const std::string folder = TestFolder("unlit-everywhere", /*fresh=*/true).string();
  const std::vector<std::uint8_t> dot = Asm({"LD I, dot", "DRW V0, V0, 1", "end: JP end", "dot: DB 0x80"});
  struct Case {
    std::string machine;
    std::vector<std::uint8_t> rom;
    std::uint32_t unlit;
  };
  std::vector<Case> cases;
  for (const MachineRules& row : kMachines) cases.push_back({std::string(row.id), dot, 0x000000});
  cases.push_back({"auto", TwoColoursProbe(), 0x102030});  // a ROM's own two colours
  cases.push_back({"auto", ColoursProbe(), 0x101820});     // and XO-CHIP's four
  for (const Case& c : cases) {
    SCOPED_TRACE(c.machine + " unlit " + std::to_string(c.unlit));
    const std::string path = folder + "/" + c.machine + std::to_string(c.unlit) + ".png";
    ASSERT_EQ(RunOnMachine(c.rom, c.machine, {"--max-instructions", "10", "--screenshot", path}).status, 0);
    const PngPicture shot = ReadPng(path);
    ASSERT_TRUE(shot.ok()) << shot.error;
    if (c.machine == "twoPageChip8") {
      // Its screenshot is the square of its 64x64 cells: the dot, and unlit beside it.
      EXPECT_EQ(shot.width, shot.height);
      EXPECT_EQ(shot.at(2, 0), c.unlit);
      EXPECT_EQ(shot.at(shot.width - 1, shot.height - 1), c.unlit);
      continue;
    }
    EXPECT_EQ(FirstNotUnlitOutside(shot, c.unlit), -1);
    EXPECT_NE(std::count_if(shot.rgb.begin(), shot.rgb.end(), [&](std::uint32_t p) { return p != c.unlit; }), 0);
  }
}

}  // namespace
}  // namespace pw::test
