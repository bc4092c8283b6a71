// The runner's and the debugger's features as a table over every machine row: each case runs on
// each row through the program's own process, so a feature made for one machine only fails here
// on the others.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/machine_rules.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/program.h"

namespace pw::test {
namespace {

bool Has(const std::string& json, const std::string& part) { return json.find(part) != std::string::npos; }

// An instruction every machine has: a call, a store and a loop.
//   200: LD I, 0x300     202: LD V0, 3      204: CALL 20A      206: LD [I], V0
//   208: JP 204          20A: ADD V0, 1     20C: RET
const std::vector<std::uint8_t> kProgram = {0xA3, 0x00, 0x60, 0x03, 0x22, 0x0A, 0xF0, 0x55,
                                            0x12, 0x04, 0x70, 0x01, 0x00, 0xEE};

std::string MachinePart(const std::string& json) { return json.substr(0, json.find("\"instructions\"")); }

class EveryMachine : public ::testing::TestWithParam<MachineRules> {
 protected:
  void SetUp() override {
    dir_ = TestFolder(std::string(GetParam().id), /*fresh=*/true);
    rom_ = TempFile(std::string(GetParam().id) + ".ch8", kProgram);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  // The run's --state JSON, with the row's --machine and the given options.
  std::string Run(const std::vector<std::string>& options, const std::vector<std::string>& start = {}) {
    std::vector<std::string> args = {"--headless"};
    args.insert(args.end(), start.begin(), start.end());
    args.insert(args.end(), {"--machine", std::string(GetParam().id), "--state", "-"});
    args.insert(args.end(), options.begin(), options.end());
    const ProcessResult r = RunPixelwren(args, dir_);
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
  }
  std::filesystem::path dir_;
  std::string rom_;
};

TEST_P(EveryMachine, TheDebuggersStopsAndStepsActTheSame) {
  const struct {
    std::vector<std::string> options;
    std::vector<std::string> expect;  // parts of the state
  } cases[] = {
      {{"--break", "0x20A"}, {"\"PC\":522,", "\"SP\":1,\"V\":[3,", "\"stop\":\"break\",\"stopAt\":522,"}},
      {{"--break", "0x20A", "--event", "10:step"}, {"\"V\":[4,", "\"stop\":\"step\",\"stopAt\":524,"}},
      {{"--break", "0x20A", "--event", "10:step", "--event", "20:stepout"},
       {"\"SP\":0,\"V\":[4,", "\"stop\":\"step\",\"stopAt\":518,"}},
      {{"--break", "0x20A", "--event", "10:step", "--event", "20:back"},
       {"\"SP\":1,\"V\":[3,", "\"instructions\":3,", "\"stop\":\"back\",\"stopAt\":522,"}},
      // A back asked while the step runs (at its clock, or the next) follows the step's stop.
      {{"--break", "0x20A", "--event", "10:step", "--event", "10:back"},
       {"\"SP\":1,\"V\":[3,", "\"instructions\":3,", "\"stop\":\"back\",\"stopAt\":522,"}},
      {{"--break", "0x20A", "--event", "10:step", "--event", "11:back"},
       {"\"SP\":1,\"V\":[3,", "\"instructions\":3,", "\"stop\":\"back\",\"stopAt\":522,"}},
      {{"--break", "0x20A", "--event", "10:continue", "--event", "20:runback"},
       {"\"V\":[3,", "\"stop\":\"back\",\"stopAt\":522,"}},
      // Watchpoints: memory, a register and I, each stopping after the instruction that changed it.
      {{"--watch", "0x300"},
       {"\"stop\":\"watch\",\"stopAt\":520,", "\"by\":518,\"changes\":[{\"what\":\"memory\",\"address\":768,\"from\":0,\"to\":4}]"}},
      {{"--watch", "V0"}, {"\"stop\":\"watch\",\"stopAt\":516,", "{\"what\":\"V0\",\"from\":0,\"to\":3}"}},
      {{"--watch", "I"}, {"\"stop\":\"watch\",\"stopAt\":514,", "{\"what\":\"I\",\"from\":0,\"to\":768}"}},
      // Pause: the run ends waiting, with nothing left to deliver.
      {{"--event", "5:pause"}, {"\"paused\":true", "\"instructions\":5,", "\"stop\":\"waiting\""}},
      // Reset: back at 0x200, then two instructions to a pause.
      {{"--event", "4:reset", "--event", "6:pause"}, {"\"PC\":516,", "\"V\":[3,", "\"stop\":\"waiting\""}},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const auto& o : c.options) shown += o + " ";
    SCOPED_TRACE(shown);
    const std::string json = Run(c.options, {rom_});
    for (const std::string& part : c.expect) EXPECT_TRUE(Has(json, part)) << part << " in " << json;
  }
}

// A run cut in two by --save-state and --load-state ends as the whole run: also a program that
// draws random numbers, whose second half draws where the first left off.
//   200: RND V0, 0xFF     202: ADD V1, V0     204: JP 200
TEST_P(EveryMachine, ARunCutInTwoEndsAsTheWholeRun) {
  const std::string random = TempFile(std::string(GetParam().id) + "-random.ch8", {0xC0, 0xFF, 0x81, 0x04, 0x12, 0x00});
  for (const std::string& rom : {rom_, random}) {
    const std::string whole = Run({"--max-instructions", "300"}, {rom});
    for (const int cut : {1, 3, 150}) {
      SCOPED_TRACE(rom + " cut at " + std::to_string(cut));
      Run({"--max-instructions", std::to_string(cut), "--save-state", Path("cut.pwstate")}, {rom});
      const std::string rest = Run({"--max-instructions", std::to_string(300 - cut)}, {"--load-state", Path("cut.pwstate")});
      EXPECT_EQ(MachinePart(rest), MachinePart(whole));
    }
  }
}

// A loaded state runs on the machine it holds, whatever --machine says, and the options of pacing
// are judged by that machine: --ipf paces a frame-paced machine's state over its saved pace, and
// --tick-every is refused for one (its timers tick once a frame) but taken for Pixelwren's own.
TEST_P(EveryMachine, APacingOptionOfALoadedStateIsJudgedByTheStatesMachine) {
  const MachineRules& row = GetParam();
  Run({"--max-instructions", "3", "--save-state", Path("cut.pwstate")}, {rom_});
  const std::string other = row.FramePaced() ? "pixelwren" : "chip8";
  const auto load = [&](const std::vector<std::string>& options) {
    std::vector<std::string> args = {"--headless", "--load-state", Path("cut.pwstate"), "--machine", other,
                                     "--max-instructions", "10", "--state", "-"};
    args.insert(args.end(), options.begin(), options.end());
    return RunPixelwren(args, dir_);
  };
  const ProcessResult paced = load({"--ipf", "7"});
  EXPECT_EQ(paced.status, 0) << paced.err;
  EXPECT_TRUE(Has(paced.out, "\"machine\":\"" + std::string(row.id) + "\"")) << paced.out;
  EXPECT_TRUE(Has(paced.out, std::string("\"ipf\":") + (row.FramePaced() ? "7" : "0") + ",")) << paced.out;
  const ProcessResult ticked = load({"--tick-every", "5"});
  if (row.FramePaced()) {
    EXPECT_EQ(ticked.status, 64);
    EXPECT_EQ(ticked.err, "pixelwren: --tick-every is not an option of the state of --load-state '" + Path("cut.pwstate") +
                              "', a state of " + std::string(row.name) +
                              ": its timers tick once a frame, and every run is the same\nTry 'pixelwren --help'.\n");
  } else {
    EXPECT_EQ(ticked.status, 0) << ticked.err;
    EXPECT_TRUE(Has(ticked.out, "\"machine\":\"pixelwren\"")) << ticked.out;
  }
}

// --ipf paces the frame-paced machines and never changes what runs: the same state at the limit.
TEST_P(EveryMachine, IpfNeverChangesWhatRuns) {
  const std::string plain = Run({"--max-instructions", "1000"}, {rom_});
  for (const char* ipf : {"1", "7", "100000"}) {
    SCOPED_TRACE(ipf);
    const std::string paced = Run({"--ipf", ipf, "--max-instructions", "1000"}, {rom_});
    EXPECT_EQ(MachinePart(paced), MachinePart(plain));
    EXPECT_TRUE(Has(paced, "\"stop\":\"limit\""));
    EXPECT_TRUE(Has(paced, std::string("\"ipf\":") + (GetParam().FramePaced() ? ipf : "0") + ",")) << paced;
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, EveryMachine, ::testing::ValuesIn(kMachines),
                         [](const ::testing::TestParamInfo<MachineRules>& row) { return std::string(row.param.id); });

}  // namespace
}  // namespace pw::test
