// The rules of the machines, each as a table over them: one program from the assembler, run
// through the headless runner on Pixelwren's own machine, on chip8, on schip and on xochip, and
// the state each leaves. Pixelwren's column is what that machine has always done.
#include <cmath>

#include <gtest/gtest.h>

#include "tests/support/machine_run.h"
#include "app/options.h"
#include "frontend/debugger.h"
#include "frontend/laptop_keys.h"
#include "frontend/machine_choice.h"
#include "core/snapshot.h"
#include "tests/support/program.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/rig.h"

namespace pw::test {
namespace {

struct MachineCase {
  const char* name;
  std::vector<std::string_view> program;  // assembler lines
  std::uint64_t steps;                    // --max-instructions
  const char* pixelwren;                  // the state words of the end (machine_run.h), per machine
  const char* chip8;
  const char* schip;
  const char* xochip;
  std::vector<std::string> args = {};     // further runner options (events)
  // The two rows of older interpreters: where nullptr, as schip (SUPER-CHIP 1.1 on the HP48) and as
  // chip8 (the COSMAC VIP's two-page CHIP-8).
  const char* legacySchip = nullptr;
  const char* twoPageChip8 = nullptr;
};

void RunTable(std::initializer_list<MachineCase> cases) {
  for (const MachineCase& c : cases) {
    std::string source;
    for (std::string_view line : c.program) (source += line) += '\n';
    const std::vector<std::uint8_t> rom = Asm(source);
    const std::pair<const char*, const char*> columns[] = {
        {"pixelwren", c.pixelwren},
        {"chip8", c.chip8},
        {"schip", c.schip},
        {"xochip", c.xochip},
        {"legacySchip", c.legacySchip != nullptr ? c.legacySchip : c.schip},
        {"twoPageChip8", c.twoPageChip8 != nullptr ? c.twoPageChip8 : c.chip8}};
    for (const auto& [machine, words] : columns) {
      SCOPED_TRACE(std::string(c.name) + " on " + machine);
      std::vector<std::string> args = {"--max-instructions", std::to_string(c.steps)};
      args.insert(args.end(), c.args.begin(), c.args.end());
      const RunResult run = RunOnMachine(rom, machine, args);
      ExpectRunState(run, std::string("machine=") + machine + " " + words);
    }
  }
}

TEST(Machines, ArithmeticWritesTheResultFirstAndTheFlagLast) {
  RunTable({
      {"8XY4 X = F", {"LD VF, 200", "LD V1, 100", "ADD VF, V1", "end: JP end"}, 3, "VF=101", "VF=1", "VF=1", "VF=1"},
      {"8XY4 Y = F", {"LD V1, 200", "LD VF, 100", "ADD V1, VF"}, 3, "V1=201 VF=1", "V1=44 VF=1", "V1=44 VF=1",
       "V1=44 VF=1"},
      {"8XY5 X = F", {"LD VF, 3", "LD V1, 10", "SUB VF, V1"}, 3, "VF=246", "VF=0", "VF=0", "VF=0"},
      {"8XY7 X = F", {"LD VF, 3", "LD V1, 10", "SUBN VF, V1"}, 3, "VF=9", "VF=1", "VF=1", "VF=1"},
      {"8XY6 X = F", {"LD VF, 7", "SHR VF, VF"}, 2, "VF=0", "VF=1", "VF=1", "VF=1"},
      {"8XYE X = F", {"LD VF, 0x81", "SHL VF, VF"}, 2, "VF=2", "VF=1", "VF=1", "VF=1"},
      {"8XY5 without a borrow", {"LD V1, 10", "LD V2, 3", "SUB V1, V2"}, 3, "V1=7 VF=1", "V1=7 VF=1", "V1=7 VF=1",
       "V1=7 VF=1"},
  });
}

TEST(Machines, TheShiftRuleShiftsVXInPlaceOrVYIntoVX) {
  RunTable({
      {"8XY6", {"LD V1, 0x10", "LD V2, 0x07", "SHR V1, V2"}, 3, "V1=8 V2=7 VF=0", "V1=3 V2=7 VF=1", "V1=8 V2=7 VF=0",
       "V1=3 V2=7 VF=1"},
      {"8XYE", {"LD V1, 0x01", "LD V2, 0xC0", "SHL V1, V2"}, 3, "V1=2 VF=0", "V1=0x80 VF=1", "V1=2 VF=0",
       "V1=0x80 VF=1"},
  });
}

TEST(Machines, TheLogicRuleClearsVF) {
  RunTable({
      {"8XY1", {"LD VF, 5", "LD V1, 3", "LD V2, 4", "OR V1, V2"}, 4, "V1=7 VF=5", "V1=7 VF=0", "V1=7 VF=5", "V1=7 VF=5"},
      {"8XY2", {"LD VF, 5", "LD V1, 6", "LD V2, 3", "AND V1, V2"}, 4, "V1=2 VF=5", "V1=2 VF=0", "V1=2 VF=5", "V1=2 VF=5"},
      {"8XY3", {"LD VF, 5", "LD V1, 6", "LD V2, 3", "XOR V1, V2"}, 4, "V1=5 VF=5", "V1=5 VF=0", "V1=5 VF=5", "V1=5 VF=5"},
  });
}

TEST(Machines, TheMemoryRulesSayWhereFX55AndFX65LeaveI) {
  RunTable({
      {"FX55", {"LD I, 0x300", "LD V0, 1", "LD V1, 2", "LD V2, 3", "LD [I], V2"}, 5,
       "I=0x300 M[0x300]=1,2,3,0", "I=0x303 M[0x300]=1,2,3,0", "I=0x300 M[0x300]=1,2,3,0", "I=0x303 M[0x300]=1,2,3,0"},
      {"FX65", {"LD I, 0x204", "LD V1, [I]", "DB 0x12, 0x34"}, 2, "I=0x204 V0=0x12 V1=0x34",
       "I=0x206 V0=0x12 V1=0x34", "I=0x204 V0=0x12 V1=0x34", "I=0x206 V0=0x12 V1=0x34"},
  });
}

TEST(Machines, TheJumpRuleAddsVXOrV0) {
  RunTable({
      {"B2NN", {"LD V0, 4", "LD V2, 8", "JP V0, 0x210"}, 3, "PC=0x214", "PC=0x214", "PC=0x218", "PC=0x214"},
  });
}

TEST(Machines, MemoryIsFourKilobytesWithTheDigitsAt0x050) {
  // XO-CHIP's memory goes on past 0xFFF (its own table is below); its digits lie where schip's do.
  RunTable({
      {"FX29 points at digit VX & 0xF", {"LD V0, 0x1A", "LD F, V0"}, 2, "I=0x1082", "I=0x82", "I=0x82", "I=0x82"},
      {"a write past 0xFFF", {"LD I, 0xFFF", "LD [I], V1"}, 2, "I=0xFFF fault=none",
       "fault=a_write_outside_memory_(address_1000)", "fault=a_write_outside_memory_(address_1000)",
       "I=0x1001 fault=none"},
      {"the digits' bytes", {"end: JP end"}, 1, "M[0x50]=0", "M[0x50]=0x60,0x90,0x90,0x90,0x60",
       "M[0x50]=0x60,0x90,0x90,0x90,0x60 M[0xA0]=0x3C,0x7E", "M[0x50]=0x60,0x90,0x90,0x90,0x60 M[0xA0]=0x3C,0x7E"},
      {"a fetch past 0xFFF", {"JP 0xFFF"}, 3, "fault=none", "fault=ran_past_the_end_of_memory",
       "fault=ran_past_the_end_of_memory", "fault=not_an_instruction_of_XO-CHIP_at_FFF:_0_0_0_0."},
  });
}

TEST(Machines, AWordThatIsNoInstructionStopsTheClassicMachines) {
  RunTable({
      {"8XY8", {"DW 0x8128", "LD V3, 1"}, 2, "V3=1 fault=none", "V3=0 fault=not_an_instruction_of_CHIP-8_at_200:_8_1_2_8.",
       "V3=0 fault=not_an_instruction_of_SUPER-CHIP", "V3=0 fault=not_an_instruction_of_XO-CHIP", {}, nullptr,
       "V3=0 fault=not_an_instruction_of_Two-page_CHIP-8_(64x64)_at_200:_8_1_2_8."},
      {"E19F", {"DW 0xE19F", "LD V3, 1"}, 2, "fault=none", "fault=not_an_instruction", "fault=not_an_instruction",
       "fault=not_an_instruction"},
      {"F128, beside F129", {"LD V1, 2", "DW 0xF128"}, 2, "I=0x100A", "fault=not_an_instruction",
       "fault=not_an_instruction", "fault=not_an_instruction"},
      {"0000", {"DW 0x0000", "LD V3, 1"}, 2, "V3=1", "fault=not_an_instruction", "fault=not_an_instruction",
       "fault=not_an_instruction"},
      {"F102, beside F002", {"DW 0xF102"}, 1, "fault=none", "fault=not_an_instruction", "fault=not_an_instruction",
       "fault=not_an_instruction"},
      {"5XY1, beside 5XY2", {"DW 0x5121"}, 1, "fault=none", "fault=not_an_instruction", "fault=not_an_instruction",
       "fault=not_an_instruction"},
  });
}

TEST(Machines, SuperChipInstructions) {
  RunTable({
      {"00FD ends the program", {"DW 0x00FD", "LD V3, 1"}, 5, "V3=1 stop=limit", "fault=not_an_instruction",
       "V3=0 stop=exit fault=none", "V3=0 stop=exit fault=none"},
      {"00FF switches to 128x64", {"HIGH"}, 1, "extended=true", "fault=not_an_instruction", "extended=true",
       "extended=true"},
      {"FX30 points at a big digit", {"LD V1, 0x13", "DW 0xF130"}, 2, "I=0 M[0]=0,1,9", "fault=not_an_instruction",
       "I=0xBE", "I=0xBE"},
      {"FX75 and FX85 keep V0..VX in the flags", {"LD V0, 7", "LD V1, 9", "DW 0xF175", "LD V0, 0", "LD V1, 0", "DW 0xF185"}, 6,
       "V0=0 V1=0", "fault=not_an_instruction", "V0=7 V1=9", "V0=7 V1=9"},
      {"FX75 with X above 7", {"DW 0xF875"}, 1, "fault=none", "fault=not_an_instruction", "fault=eight_flag_registers",
       "fault=none"},
      {"DXY0's 32 bytes", {"LD I, 0x20A", "DRW V0, V0, 0", "DRW V0, V0, 0", "end: JP end", "DB 0, 0, 0, 0",
                           "DB 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1"}, 3,
       "VF=0", "VF=0", "VF=1", "VF=1", {}, "VF=0"},  // the HP48's DXY0 in low resolution is 16 rows of 8
      {"00CN scrolls N rows down", {"LD I, 0x20C", "HIGH", "DRW V0, V0, 1", "SCD 3", "LD V1, 3", "DRW V0, V1, 1", "DB 0x80, 0"},
       6, "VF=1", "fault=not_an_instruction", "VF=1", "VF=1"},
      {"00FB scrolls 4 columns right", {"LD I, 0x20A", "DRW V0, V0, 1", "SCR", "LD V1, 4", "DRW V1, V0, 1", "DB 0x80, 0"},
       5, "VF=0", "fault=not_an_instruction", "VF=1", "VF=1", {}, "VF=0"},  // the HP48's: 2 columns in low resolution
  });
}

TEST(Machines, XoChipLoadsILongAndEverySkipPassesAllOfIt) {
  // F000 NNNN is four bytes; on the others F000 is no instruction and NNNN (here 1234) a jump.
  RunTable({
      {"F000 NNNN", {"DW 0xF000", "DW 0x1234", "LD V0, 1", "end: JP end"}, 3, "I=0 V0=0", "fault=not_an_instruction",
       "fault=not_an_instruction", "I=0x1234 V0=1 PC=0x206 fault=none"},
      {"a skip not taken runs it", {"LD V0, 1", "LD V1, 1", "SE V0, 2", "DW 0xF000", "DW 0x1234", "LD V2, 2", "end: JP end"},
       5, "V2=0", "fault=not_an_instruction", "fault=not_an_instruction", "I=0x1234 V2=2"},
  });
  // Only F000 is four bytes: a skip over another FX instruction passes two.
  RunTable({
      {"a skip over F015", {"LD V0, 1", "SE V0, 1", "LD DT, V0", "LD V2, 2", "end: JP end"}, 4, "V2=2 DT=0",
       "V2=2 DT=0", "V2=2 DT=0", "V2=2 DT=0"},
      {"a skip over F007", {"LD V0, 1", "SE V0, 1", "LD V0, DT", "LD V2, 2", "end: JP end"}, 4, "V0=1 V2=2",
       "V0=1 V2=2", "V0=1 V2=2", "V0=1 V2=2"},
  });
  for (const char* skip : {"SE V0, 1", "SNE V0, 2", "SE V0, V1", "SNE V0, V2", "SKNP V0"}) {
    RunTable({
        {skip, {"LD V0, 1", "LD V1, 1", skip, "DW 0xF000", "DW 0x1234", "LD V2, 2", "end: JP end"}, 4, "V2=0",
         "V2=0 PC=0x234 fault=none", "V2=0 PC=0x234 fault=none", "V2=2 I=0 PC=0x20C fault=none"},
    });
  }
}

TEST(Machines, XoChipStoresAndLoadsARangeOfRegistersAtI) {
  // Pixelwren's own machine takes 5XYN for 5XY0 (VX = VY: a skip).
  RunTable({
      {"5XY2 ascending", {"LD I, 0x300", "LD V1, 1", "LD V2, 2", "LD V3, 3", "DW 0x5132"}, 5, "I=0x300 M[0x300]=0",
       "fault=not_an_instruction", "fault=not_an_instruction", "I=0x300 M[0x300]=1,2,3,0"},
      {"5XY2 descending", {"LD I, 0x300", "LD V1, 1", "LD V2, 2", "LD V3, 3", "DW 0x5312"}, 5, "I=0x300 M[0x300]=0",
       "fault=not_an_instruction", "fault=not_an_instruction", "I=0x300 M[0x300]=3,2,1,0"},
      {"5XY2 with X = Y", {"LD I, 0x300", "LD V2, 2", "DW 0x5222"}, 3, "M[0x300]=0", "fault=not_an_instruction",
       "fault=not_an_instruction", "I=0x300 M[0x300]=2,0"},
      {"5XY3 ascending", {"LD I, 0x206", "DW 0x5133", "end: JP end", "DB 7, 8, 9"}, 2, "V1=0",
       "fault=not_an_instruction", "fault=not_an_instruction", "I=0x206 V0=0 V1=7 V2=8 V3=9 V4=0"},
      {"5XY3 descending", {"LD I, 0x206", "DW 0x5313", "end: JP end", "DB 7, 8, 9"}, 2, "V1=0",
       "fault=not_an_instruction", "fault=not_an_instruction", "I=0x206 V1=9 V2=8 V3=7"},
      {"5XY2 past the end of memory", {"DW 0xF000", "DW 0xFFFF", "DW 0x5012"}, 2, "fault=none",
       "fault=not_an_instruction", "fault=not_an_instruction", "fault=a_write_outside_memory_(address_10000)"},
      {"FX75 and FX85 keep all sixteen", {"LD VE, 6", "LD VF, 5", "DW 0xFF75", "LD VE, 0", "LD VF, 0", "DW 0xFF85"}, 6,
       "fault=none", "fault=not_an_instruction", "fault=eight_flag_registers", "VE=6 VF=5"},
  });
}

TEST(Machines, XoChipHas64KilobytesOfMemory) {
  RunTable({
      {"bytes up to 0xFFFF", {"DW 0xF000", "DW 0xFFFE", "LD V0, 5", "LD V1, 6", "LD [I], V1", "end: JP end"}, 5,
       "fault=none", "fault=not_an_instruction", "fault=not_an_instruction", "I=0x10000 M[0xFFFE]=5,6 fault=none"},
      {"a read past 0xFFFF", {"DW 0xF000", "DW 0xFFFF", "LD V1, [I]"}, 2, "fault=none", "fault=not_an_instruction",
       "fault=not_an_instruction", "fault=a_read_outside_memory_(address_10000)"},
      {"a sprite read past 0xFFFF", {"DW 0xF000", "DW 0xFFFF", "DRW V0, V0, 2"}, 2, "fault=none",
       "fault=not_an_instruction", "fault=not_an_instruction", "fault=a_read_outside_memory_(address_10000)"},
  });
}

// A skip over the last word of XO-CHIP's 64 KB: the fault names the instruction that left memory.
// The ROM walks there: a jump over a return, then loads to 0xFFFE.
TEST(Machines, XoChipsFaultPastTheEndOfMemoryNamesTheInstructionThatLeftIt) {
  const auto dir = TestFolder("", true);
  const struct {
    std::uint8_t last[2];  // the instruction in the last word, at 0xFFFE
    const char* fault;
  } cases[] = {
      {{0x30, 0x00}, "an instruction fetch at 10002) after the instruction at FFFE: 3 0 0 0."},  // SE V0, 0, taken
      // CALL 0x202, whose RET returns to the whole address after the call.
      {{0x22, 0x02}, "an instruction fetch at 10000) after the instruction at 202: 0 0 E E."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    std::vector<std::uint8_t> rom = {0x12, 0x06, 0x00, 0xEE, 0x00, 0x00};
    while (0x200 + rom.size() < 0xFFFE) rom.insert(rom.end(), {0x60, 0x00});
    rom.insert(rom.end(), {c.last[0], c.last[1]});
    const std::string path = TempFile("far end.xo8", rom);
    ProcessResult r = RunPixelwren({"--headless", path, "--machine", "xochip", "--max-instructions", "100000"}, dir);
    EXPECT_EQ(r.status, 2);
    const std::string fault = std::string("pixelwren: The program stopped: it ran past the end of memory (") + c.fault + "\n";
    EXPECT_EQ(r.err, fault);
    if (c.last[0] != 0x22) continue;
    // A state taken after the call holds the return address whole: its run returns to the same fault.
    const std::string saved = (dir / "called.pwstate").string();
    r = RunPixelwren({"--headless", path, "--machine", "xochip", "--max-instructions", "32510", "--save-state", saved,
                      "--state", "-"},
                     dir);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"PC\":514,\"I\":0,\"SP\":1,\"V\":[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0],\"stack\":[65536]"),
              std::string::npos)
        << r.out;
    r = RunPixelwren({"--headless", "--load-state", saved}, dir);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, fault);
  }
}

TEST(Machines, XoChipDrawsOnThePlanesFN01Selects) {
  RunTable({
      // Both planes drawn from two bytes (0x80 for plane 1, 0 for plane 2): plane 2 is still
      // unlit at (0, 0), plane 1 lit.
      {"DXYN on both planes", {"DW 0xF301", "LD I, 0x210", "DRW V0, V0, 1", "DW 0xF201", "DRW V0, V0, 1", "LD V5, VF",
                               "DW 0xF101", "DRW V0, V0, 1", "DB 0x80, 0x00"},
       8, "fault=none", "fault=not_an_instruction", "fault=not_an_instruction", "V5=0 VF=1 planes=1"},
      {"FN01 with N = 0 draws on none", {"DW 0xF001", "LD I, 0x20A", "DRW V0, V0, 1", "DW 0xF101", "DRW V0, V0, 1", "DB 0x80"},
       5, "fault=none", "fault=not_an_instruction", "fault=not_an_instruction", "VF=0 planes=1"},
      {"00FF clears the screen", {"LD I, 0x20A", "DRW V0, V0, 1", "HIGH", "DRW V0, V0, 1", "end: JP end", "DB 0x80"}, 4,
       "fault=none", "fault=not_an_instruction", "VF=1", "VF=0 extended=true"},
      {"00DN scrolls N rows up", {"LD I, 0x20C", "HIGH", "LD V1, 3", "DRW V0, V1, 1", "DW 0x00D3", "DRW V0, V0, 1", "DB 0x80, 0"},
       6, "fault=none", "fault=not_an_instruction", "fault=not_an_instruction", "VF=1"},
  });
}

TEST(Machines, XoChipKeepsASoundPatternAndItsPitch) {
  RunTable({
      {"the ordinary tone after a Reset", {"end: JP end"}, 1, "fault=none", "fault=none", "fault=none",
       "planes=1 pitch=64 pattern=240,240,240,240,240,240,240,240,240,240,240,240,240,240,240,240"},
      {"F002 and FX3A", {"LD I, 0x20A", "DW 0xF002", "LD V3, 100", "DW 0xF33A", "end: JP end",
                         "DB 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16"},
       5, "fault=none", "fault=not_an_instruction", "fault=not_an_instruction",
       "I=0x20A pitch=100 pattern=1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16"},
  });
}

TEST(Machines, SpritesWrapTheirStartAndClipAtTheEdges) {
  // XO-CHIP wraps the pixels past an edge too.
  RunTable({
      {"X 70 starts at 6", {"LD I, 0x20A", "LD V1, 70", "DRW V1, V0, 1", "LD V1, 6", "DRW V1, V0, 1", "DB 0x80, 0"}, 5,
       "VF=0", "VF=1", "VF=1", "VF=1"},
      {"a sprite past the right edge is clipped", {"LD I, 0x20A", "LD V1, 60", "DRW V1, V0, 1", "LD V1, 0", "DRW V1, V0, 1", "DB 0xFF, 0"},
       5, "VF=0", "VF=0", "VF=0", "VF=1"},
      {"a sprite past the bottom edge is clipped", {"LD I, 0x20A", "LD V1, 30", "DRW V0, V1, 3", "LD V1, 0", "DRW V0, V1, 1", "DB 0x80, 0x80, 0x80"},
       5, "VF=0", "VF=0", "VF=0", "VF=1"},
      {"VF = 1 when a pixel goes out", {"LD I, 0x208", "LD V1, 63", "DRW V1, V0, 1", "DRW V1, V0, 1", "DB 0xFF, 0"}, 4,
       "VF=1", "VF=1", "VF=1", "VF=1"},
      {"VF = 0 when nothing goes out, whatever it held", {"LD VF, 1", "LD I, 0x206", "DRW V0, V0, 1", "DB 0x80, 0"}, 3,
       "VF=0", "VF=0", "VF=0", "VF=0"},
  });
}

TEST(Machines, TimersCountDownOnceAFrame) {
  RunTable({
      {"DT after 32 instructions", {"LD V0, 20", "LD DT, V0", "end: JP end"}, 32, "DT=1", "DT=18", "DT=19", "DT=20"},
      {"DT after 250 instructions", {"LD V0, 20", "LD DT, V0", "end: JP end"}, 250, "DT=1", "DT=4", "DT=12", "DT=18"},
      {"ST after 32 instructions", {"LD V0, 3", "LD ST, V0", "end: JP end"}, 32, "ST=3", "ST=1", "ST=2", "ST=3"},
      {"Speed 250: frames of twice the instructions", {"LD V0, 20", "LD DT, V0", "end: JP end"}, 32, "DT=1", "DT=19",
       "DT=20", "DT=20", {"--speed", "250"}},
      {"Speed 0: the bar's step 1", {"LD V0, 20", "LD DT, V0", "end: JP end"}, 7600, "DT=1", "DT=19", "DT=20", "DT=20",
       {"--speed", "0"}},
      {"the vblank rule: one sprite a frame",
       {"LD V0, 10", "LD DT, V0", "DRW V1, V1, 1", "DRW V1, V1, 1", "DRW V1, V1, 1", "LD V2, DT"}, 6, "V2=6", "V2=8",
       "V2=10", "V2=10", {}, "V2=8"},
  });
}

TEST(Machines, KeysHaveTheValuesOfTheirCaptions) {
  // Keypad 0 is 96, keypad 1 97, keypad 3 99, keypad / 111.
  RunTable({
      {"no key held is no key", {"LD V1, 0", "wait: SKP V1", "JP wait", "LD V2, 1", "end: JP end"}, 40, "V2=1", "V2=0",
       "V2=0", "V2=0"},
      {"keypad 0 gives 0", {"LD V1, 0", "wait: SKP V1", "JP wait", "LD V2, 1", "end: JP end"}, 40, "V2=1", "V2=1", "V2=1",
       "V2=1", {"--event", "10:keydown:96"}},
      {"keypad / gives A", {"LD V1, 0xA", "wait: SKP V1", "JP wait", "LD V2, 1", "end: JP end"}, 40, "V2=0", "V2=1",
       "V2=1", "V2=1", {"--event", "10:keydown:111"}},
      {"two keys held at once", {"LD V1, 0", "LD V3, 1", "wait: SKP V1", "JP wait", "SKP V3", "JP wait", "LD V2, 1", "end: JP end"},
       60, "V2=0", "V2=1", "V2=1", "V2=1", {"--event", "5:keydown:96", "--event", "6:keydown:97"}},
      {"a key released", {"LD V1, 0", "held: SKP V1", "JP held", "free: SKNP V1", "JP free", "LD V2, 1", "end: JP end"},
       60, "V2=1", "V2=1", "V2=1", "V2=1", {"--event", "5:keydown:96", "--event", "20:keyup:96"}},
      {"a key held", {"LD V1, 0", "held: SKP V1", "JP held", "free: SKNP V1", "JP free", "LD V2, 1", "end: JP end"}, 60,
       "V2=1", "V2=0", "V2=0", "V2=0", {"--event", "5:keydown:96"}},
      {"FX0A takes a key pressed and released", {"LD V5, K", "LD V6, 1", "end: JP end"}, 20, "V5=9 V6=1", "V5=3 V6=1",
       "V5=3 V6=1", "V5=3 V6=1", {"--event", "3:keydown:99", "--event", "8:keyup:99"}},
      {"FX0A waits on while the key is held", {"LD V5, K", "LD V6, 1", "end: JP end"}, 20, "V5=9 V6=1",
       "V5=0 V6=0 stop=waiting", "V5=0 V6=0 stop=waiting", "V5=0 V6=0 stop=waiting", {"--event", "3:keydown:99"}},
  });
}

TEST(Machines, ResetIsAFreshStartOnTheClassicMachines) {
  RunTable({
      {"memory and registers", {"LD I, 0x300", "LD V0, [I]", "ADD V0, 1", "LD I, 0x300", "LD [I], V0", "end: JP end"}, 20,
       "V0=2 M[0x300]=2", "V0=1 M[0x300]=1", "V0=1 M[0x300]=1", "V0=1 M[0x300]=1", {"--event", "10:reset"}},
      // Pixelwren's own Reset keeps the stack (only a fault's clears it); the classic machines' empties it.
      {"the stack", {"CALL sub", "end: JP end", "sub: JP sub"}, 20, "SP=2 PC=0x204", "SP=1 PC=0x204",
       "SP=1 PC=0x204", "SP=1 PC=0x204", {"--event", "10:reset"}},
  });
}

}  // namespace
}  // namespace pw::test

namespace pw::test {
namespace {

TEST(Machines, TheRunnersOptionsOfTheFramePacedMachines) {
  const std::vector<std::uint8_t> rom = Asm({"LD V0, 20", "LD DT, V0", "end: JP end"});
  // --ipf sets the frame's instructions at Speed 500: 32 instructions are six frames of five and two more.
  ExpectRunState(RunOnMachine(rom, "chip8", {"--max-instructions", "32", "--ipf", "5"}), "DT=14");
  ExpectRunState(RunOnMachine(rom, "schip", {"--max-instructions", "32", "--ipf", "5", "--speed", "1000"}), "DT=10");  // 2.5 a frame: 3
  struct Refused {
    std::vector<std::string> args;
    const char* error;
  };
  const Refused refused[] = {
      {{"--machine", "chip9"},
       "--machine needs pixelwren, chip8, schip, modernChip8, chip48, superchip1, xochip, legacySchip, "
       "twoPageChip8, originalChip8, hybridVIP, superchip or auto, not 'chip9'"},
      {{"--machine", "chip8", "--ipf", "0"}, "--ipf needs a whole number from 1 to 100000"},
      {{"--machine", "schip", "--tick-every", "3"}, "--tick-every is not an option of --machine schip"},
      {{"--machine", "twoPageChip8", "--tick-every", "3"}, "--tick-every is not an option of --machine twoPageChip8"},
  };
  for (const Refused& r : refused) {
    std::vector<std::string> all = {"pixelwren", "--headless", "a.ch8"};
    all.insert(all.end(), r.args.begin(), r.args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    Options options;
    std::string error;
    EXPECT_FALSE(ParseOptions(int(argv.size()), argv.data(), options, error));
    EXPECT_NE(error.find(r.error), std::string::npos) << error;
  }
}

TEST(Machines, AClassicRomIsAtMost3584BytesLong) {
  const std::vector<std::uint8_t> fits(3584, 0x12), tooLong(3585, 0x12);
  EXPECT_EQ(RunOnMachine(fits, "chip8", {"--max-instructions", "10"}).status, 0);
  const RunResult refused = RunOnMachine(tooLong, "chip8", {"--max-instructions", "10"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(RunOnMachine(tooLong, "pixelwren", {"--max-instructions", "10"}).status, 0);
}

TEST(Machines, AnXoChipRomIsAtMost65024BytesLong) {
  // A ROM that fills memory to 0xFFFF: its last byte is there.
  std::vector<std::uint8_t> fits(65024, 0x12), tooLong(65025, 0x12);
  fits.back() = 0x77;
  const RunResult full = RunOnMachine(fits, "xochip", {"--max-instructions", "10"});
  EXPECT_EQ(full.status, 0);
  ASSERT_EQ(full.memory.size(), 65536u);
  EXPECT_EQ(full.memory[0xFFFF], 0x77);
  EXPECT_EQ(RunOnMachine(tooLong, "xochip", {"--max-instructions", "10"}).status, 1);
  EXPECT_EQ(RunOnMachine(fits, "pixelwren", {"--max-instructions", "10"}).status, 1);
  EXPECT_EQ(RunOnMachine(fits, "pixelwren", {"--max-instructions", "10"}).memory.size(), 0u);
}

// A machine is its row of rules: a row with one rule changed runs that rule, the rest as before.
// Starts a program on a frame-paced machine in the rig: its Reset loads the ROM's bytes afresh.
void StartOn(Rig& r, const MachineRules& rules, const std::vector<std::uint8_t>& rom, bool laptop = false) {
  r.BeforeStart([&r, rules, rom, laptop] {
    ChooseMachine(r.m, rules);
    if (laptop) BindLaptopKeys(r.m);
    r.m.romBytes = rom;
  });
  r.Start();
}

// The window's label says the machine's notice, on both kinds: a wait for a key while it runs,
// and the end by 00FD.
TEST(Machines, TheLabelSaysTheMachinesNotice) {
  const struct {
    const MachineRules& rules;
    const char* program;
    Notice notice;
    const char* label;
  } cases[] = {
      {kPixelwrenMachine, "LD V3, K\nend: JP end", Notice::WaitingForKey, "Waiting for key..."},
      {kChip8Machine, "LD V3, K\nend: JP end", Notice::WaitingForKey, "Waiting for key..."},
      {kXoChipMachine, "LD V3, K\nend: JP end", Notice::WaitingForKey, "Waiting for key..."},
      {kSchipMachine, "LD V3, 1\nEXIT", Notice::EndedBy00FD, "Ended by 00FD."},
      {kLegacySchipMachine, "EXIT", Notice::EndedBy00FD, "Ended by 00FD."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.rules.id) + " " + c.label);
    Rig r;
    if (&c.rules == &kPixelwrenMachine) {
      r.Program(Asm(c.program));
    } else {
      StartOn(r, c.rules, Asm(c.program));
    }
    r.Run(20);
    EXPECT_EQ(r.m.notice, c.notice);
    EXPECT_EQ(TakeSnapshot(r.m).notice, c.notice);
    EXPECT_EQ(r.host.Label1(), c.label);
  }
}

// CXNN on a frame-paced machine: one draw each, masked by NN, a host number outside [0, 1) or NaN
// kept in range, as on Pixelwren's own machine.
TEST(Machines, ARandomNumberIsOneDrawKeptInRange) {
  for (const MachineRules& rules : {kChip8Machine, kXoChipMachine}) {
    SCOPED_TRACE(rules.id);
    Rig r;
    r.host.SetRandomSequence({0.5, 1.0, std::nan(""), -0.25, 0.9999999});
    StartOn(r, rules, Asm({"RND V1, 0xFF", "RND V2, 0xFF", "RND V3, 0xFF", "RND V4, 0xFF", "RND V5, 0x0F", "end: JP end"}));
    r.Run(6);
    EXPECT_EQ(r.m.Reg[1], 128);
    EXPECT_EQ(r.m.Reg[2], 255);
    EXPECT_EQ(r.m.Reg[3], 0);
    EXPECT_EQ(r.m.Reg[4], 0);
    EXPECT_EQ(r.m.Reg[5], 0x0F);
  }
}

TEST(Machines, ARowWithTheWrapRuleWrapsSprites) {
  for (const bool wrap : {false, true}) {
    Rig r;
    MachineRules rules = kChip8Machine;
    rules.wrap = wrap;
    StartOn(r, rules, Asm({"LD I, 0x20A", "LD V1, 60", "DRW V1, V0, 1", "LD V1, 0", "DRW V1, V0, 1", "DB 0xFF"}));
    r.Run(5);
    EXPECT_EQ(r.m.Reg[15], wrap ? 1 : 0) << wrap;
  }
}

TEST(Machines, TheToneSoundsWhileTheSoundTimerRunsAndNeverStopsTheMachine) {
  Rig r;
  StartOn(r, kChip8Machine, Asm({"LD V0, 3", "LD ST, V0", "end: JP end"}));
  r.Run(100);
  // Frames of 15 instructions: on at the end of the first (ST 2), off at the end of the third.
  ASSERT_EQ(r.host.toneSwitches().size(), 2u);
  EXPECT_TRUE(r.host.toneSwitches()[0].on);
  EXPECT_EQ(r.host.toneSwitches()[0].clock, 15u);
  EXPECT_FALSE(r.host.toneSwitches()[1].on);
  EXPECT_EQ(r.host.toneSwitches()[1].clock, 45u);
  EXPECT_EQ(r.host.toneCount(), 0u);  // no blocking tone
  EXPECT_EQ(r.m.gate.executed, 100u);
}

TEST(Machines, TheLaptopBindingGivesTheCosmacKeypadsValues) {
  // Main keyboard keys by their character codes, and the value each gives.
  const std::pair<char, int> keys[] = {{'1', 1}, {'4', 0xC}, {'Q', 4}, {'R', 0xD}, {'F', 0xE}, {'Z', 0xA}, {'X', 0}, {'V', 0xF}};
  for (const auto& [key, value] : keys) {
    Rig r;
    StartOn(r, kChip8Machine, Asm({"LD V5, K", "end: JP end"}), /*laptop=*/true);
    r.AfterInstructions(2, Kind::KeyDown, key);
    r.AfterInstructions(3, Kind::KeyUp, key);
    r.Run(10);
    EXPECT_EQ(r.m.Reg[5], value) << key;
  }
}

}  // namespace
}  // namespace pw::test

namespace pw::test {
namespace {

// Wrenball for CHIP-8, played under chip8's rules: keypad 6 (key 6) held takes the paddle to
// the right edge, two pixels a game frame; keypad 4 (key 4) back to the left one.
TEST(Machines, TheDebuggerStopsStepsAndNamesTheClassicInstructions) {
  Rig r;
  Debugger& dbg = r.form.debugger();
  dbg.SetBreakpoint(0x204, true);
  std::vector<std::int32_t> stops;
  std::string status;
  dbg.SetStopListener([&] {
    stops.push_back(r.m.ProgramCounter);
    status = dbg.Status();
  });
  bool stepped = false;
  r.host.SetPumpHook([&](PumpKind kind) {
    if (kind == PumpKind::Wait && r.m.Paused && stops.size() == 1 && !stepped) {
      stepped = true;
      dbg.Step();
    } else if (kind == PumpKind::Wait && stops.size() == 2) {
      r.form.Handle(Kind::Exit);  // stopped after the step: done
    }
  });
  StartOn(r, kSchipMachine, Asm({"LD V0, 1", "LD V1, 2", "ADD V0, V1", "DW 0x00FD"}));
  r.host.At(HeadlessHost::kNever, Kind::Exit);  // no stall while paused: the hook ends the run
  r.Run(100);
  EXPECT_EQ(stops, (std::vector<std::int32_t>{0x204, 0x206}));
  EXPECT_EQ(r.m.Reg[0], 3);
  EXPECT_EQ(status, "Stopped after a step, at 0x206 (SUPER-CHIP)");
  EXPECT_EQ(dbg.HandlerName(0x00FD), "ExitProgram");
  EXPECT_EQ(dbg.HandlerName(0xF130), "PointIndexToBigFont");
  EXPECT_EQ(dbg.HandlerName(0x8128), "");
}

TEST(Machines, WrenballForChip8PlaysUnderChip8) {
  Rig r;
  r.host.SetTickEvery(HeadlessHost::kNever);
  const std::vector<std::uint8_t> rom = ReadBytes(std::string(PIXELWREN_SOURCE_DIR) + "/roms/wrenball8.ch8");
  ASSERT_FALSE(rom.empty());
  StartOn(r, kChip8Machine, rom);
  const auto paddleAt = [&r](int x) {
    for (int c = 0; c < 64; ++c) {
      if (Lit(r.m, c, 31) != (c >= x && c < x + 8)) return false;
    }
    return true;
  };
  bool startsInTheMiddle = false, reachesTheRight = false, reachesTheLeft = false;
  // Sampled now and then (the ball may pass over the paddle's rows).
  r.AfterInstructions(400, [&] { startsInTheMiddle = paddleAt(28); });
  r.AfterInstructions(500, Kind::KeyDown, 102);
  for (std::uint64_t at = 2000; at <= 3000; at += 100) r.AfterInstructions(at, [&] { reachesTheRight |= paddleAt(56); });
  r.AfterInstructions(3000, Kind::KeyUp, 102);
  r.AfterInstructions(3000, Kind::KeyDown, 100);
  for (std::uint64_t at = 6000; at <= 7000; at += 100) r.AfterInstructions(at, [&] { reachesTheLeft |= paddleAt(0); });
  r.Run(7001);
  EXPECT_TRUE(r.host.messages().empty());
  EXPECT_TRUE(startsInTheMiddle);
  EXPECT_TRUE(reachesTheRight);
  EXPECT_TRUE(reachesTheLeft);
}

}  // namespace
}  // namespace pw::test

namespace pw::test {
namespace {

TEST(Machines, AScreenshotSaysWhichClassicMachineDrewIt) {
  const std::vector<std::uint8_t> rom = Asm({"LD F, V0", "DRW V0, V0, 5", "end: JP end"});
  for (const std::string machine : {"pixelwren", "chip8", "schip"}) {
    const std::string shot = (TestFolder("shot-" + machine, true) / "screen.png").string();
    const RunResult run = RunOnMachine(rom, machine, {"--max-instructions", "10", "--screenshot", shot});
    EXPECT_EQ(run.status, 0);
    const std::string png = ReadAll(shot);
    ASSERT_FALSE(png.empty());
    const std::string chunk = std::string("tEXtMachine") + '\0' + machine;
    EXPECT_EQ(png.find(chunk) != std::string::npos, machine != "pixelwren") << machine;
  }
}

// --memory and the debugger's memory hold the running machine's memory, no more: a classic
// machine's 4 KB, with the bytes it wrote, and no byte past them to look at or edit.
TEST(Machines, TheMemoryOutputAndTheDebuggersMemoryAreTheMachinesOwn) {
  const std::vector<std::uint8_t> rom = Asm({"LD V0, 0xAB", "LD I, 0xFFF", "LD [I], V0", "end: JP end"});
  const struct {
    const MachineRules& rules;
    std::size_t size;
  } cases[] = {{kPixelwrenMachine, 8193}, {kChip8Machine, 4096}, {kSchipMachine, 4096}, {kXoChipMachine, 65536}};
  for (const auto& c : cases) {
    const std::string machine(c.rules.id);
    SCOPED_TRACE(machine);
    const RunResult run = RunOnMachine(rom, machine, {"--max-instructions", "10"});
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(run.memory.size(), c.size);
    EXPECT_EQ(run.memory[0xFFF], 0xAB);
    Rig r;
    if (c.rules.Described()) {
      r.Program(rom);  // the bytes at 0x200, then the Reset
    } else {
      StartOn(r, c.rules, rom);
    }
    r.Run(10);
    const Debugger& dbg = r.form.debugger();
    ASSERT_EQ(dbg.MemoryBytes().size(), c.size);
    EXPECT_EQ(dbg.MemoryBytes()[0xFFF], 0xAB);
    EXPECT_EQ(dbg.CheckEdit("MFFF", "1"), "");
    EXPECT_EQ(dbg.CheckEdit("M1000", "1"), c.size > 0x1000 ? "" : "there is no byte 1000 in memory");
  }
}

}  // namespace
}  // namespace pw::test
