// Under --machine auto, a known ROM that stops on a word that is no instruction of its platform
// runs again on the next platform the database lists that Pixelwren runs; and a ROM that calls
// COSMAC VIP machine code is told so at its load and at the call.
#include <string>

#include <gtest/gtest.h>

#include "core/machine.h"
#include "frontend/auto_machine.h"
#include "tests/support/files.h"
#include "tests/support/machine_run.h"
#include "tests/support/program.h"
#include "tests/support/rig.h"
#include "tests/support/rom_table.h"

namespace pw::test {
namespace {

class AutoFallback : public ::testing::Test {
 protected:
  void SetUp() override { UseRomDatabase(&kTestRomDatabase); }
  void TearDown() override { UseRomDatabase(nullptr); }
};

std::string Field(const std::string& json, const std::string& name) {
  const std::string key = "\"" + name + "\":";
  const std::size_t at = json.find(key);
  if (at == std::string::npos) return "(none)";
  const std::size_t from = at + key.size();
  const std::size_t end = json[from] == '"' ? json.find('"', from + 1) + 1 : json.find_first_of(",}", from);
  return json.substr(from, end - from);
}

TEST_F(AutoFallback, AFaultOnTheFirstPlatformRunsTheRomOnTheNextTheRunnerToo) {
  // Listed superchip, megachip8 (not run here), xochip: PLANE 1 is no instruction of SUPER-CHIP.
  const RunResult run = RunOnMachine(FallbackProbe(1), "auto", {"--max-instructions", "40"});
  EXPECT_EQ(run.status, 0);
  ExpectRunState(run, "machine=xochip V0=5 V1=6 VE=1 PC=0x208 fault=none");
  EXPECT_EQ(Field(run.state, "platform"), "\"xochip\"");
  EXPECT_EQ(Field(run.state, "fellBack"), "\"faulted as SUPER-CHIP: running it as XO-CHIP\"");
  // The same run every time.
  EXPECT_EQ(RunOnMachine(FallbackProbe(1), "auto", {"--max-instructions", "40"}).state, run.state);
  // Chosen by the user, the platform's row stays faulted.
  ExpectRunState(RunOnMachine(FallbackProbe(1), "schip", {"--max-instructions", "40"}),
                 "machine=schip stop=fault fault=not_an_instruction_of_SUPER-CHIP");
  // With no further platform Pixelwren runs the fault stands.
  const RunResult alone = RunOnMachine(FallbackProbe(2), "auto", {"--max-instructions", "40"});
  EXPECT_EQ(alone.status, 2);
  ExpectRunState(alone, "machine=schip stop=fault fault=not_an_instruction_of_SUPER-CHIP V0=5");
}

TEST_F(AutoFallback, TheWindowSaysWhichPlatformFaultedAndWhichRunsNow) {
  Rig rig;
  rig.BeforeStart([&] { StartMachine(rig.m, "auto", 0); })
      .BeforeStart(UserEvent{Kind::File, 0, TempFile("fallback.ch8", FallbackProbe(1))});
  rig.Run(20);
  EXPECT_EQ(rig.m.rules.id, "xochip");
  EXPECT_FALSE(rig.m.faulted);
  EXPECT_EQ(RomLine(rig.m), "Fallback Probe - faulted as SUPER-CHIP: running it as XO-CHIP");
  ASSERT_EQ(rig.host.messages().size(), 1u);
  EXPECT_EQ(rig.host.messages()[0].text,
            "The program stopped: not an instruction of SUPER-CHIP at 204: F 1 0 1.\n"
            "Fallback Probe faulted as SUPER-CHIP: running it as XO-CHIP.");
  // A Reset keeps the platform it runs on; loading the ROM again starts from the first.
  EXPECT_EQ(rig.m.Reg[1], 6);
}

TEST_F(AutoFallback, CosmacVipMachineCodeIsNamedAtTheLoadAndAtTheCall) {
  const struct {
    const char* what;
    std::vector<std::uint8_t> rom;
    const char* machine;
  } cases[] = {
      {"known, hybridVIP", MachineCodeProbe(), "auto"},
      {"unknown", Asm({"LD V0, 2", "DB 0x03, 0x45", "end: JP end"}), "auto"},
      {"chosen by the user", Asm({"LD V0, 3", "DB 0x03, 0x45", "end: JP end"}), "chip8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Rig rig;
    const std::string path = TempFile("clock.ch8", c.rom);
    rig.BeforeStart([&] { StartMachine(rig.m, c.machine, 0); }).BeforeStart(UserEvent{Kind::File, 0, path});
    rig.Run(20);
    ASSERT_EQ(rig.host.messages().size(), 2u);
    EXPECT_EQ(rig.host.messages()[0].text,
              "The ROM file \"" + path +
                  "\" calls COSMAC VIP machine code (its instruction at 202), and Pixelwren does not run COSMAC "
                  "VIP machine code: the program will stop there.");
    EXPECT_EQ(rig.host.messages()[1].text,
              "The program stopped: a call of COSMAC VIP machine code, and Pixelwren does not run COSMAC VIP "
              "machine code at 202: 0 3 4 5.");
    EXPECT_TRUE(rig.m.faulted);
  }
  // A program whose code reaches no such call hears nothing of it, even with the word as data.
  Rig quiet;
  quiet.BeforeStart([&] { StartMachine(quiet.m, "auto", 0); })
      .BeforeStart(UserEvent{Kind::File, 0, TempFile("data.ch8", Asm({"end: JP end", "DB 0x03, 0x45"}))});
  quiet.Run(20);
  EXPECT_TRUE(quiet.host.messages().empty());
  EXPECT_EQ(quiet.m.rules.id, "chip8");
}

}  // namespace
}  // namespace pw::test
