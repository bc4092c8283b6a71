// A session in the window recorded (--record) and replayed by the headless runner: the same
// machine and the same screen at the end.
#include <QCheckBox>
#include <QPushButton>

#include <string>

#include "app/png_writer.h"
#include "app/record_window.h"
#include "app/run_outputs.h"
#include "app/script.h"
#include "common/replace_file.h"
#include "core/machine.h"
#include "tests/gui/window_rig.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/program.h"

namespace pw::test {
namespace {

#ifdef PIXELWREN_BINARY

// Waits for a key, draws its digit at a random place, waits on the delay timer (which only a
// tick takes from 1 to 0), and keeps count and the registers in memory: every input matters.
const char* const kProgram = R"(
start:
  LD V0, K
  RND V1, 0x3F
  RND V2, 0x1F
  LD F, V0
  DRW V1, V2, 5
  LD V3, 3
  LD DT, V3
wait:
  LD V4, DT
  SE V4, 0
  JP wait
  ADD V5, 1
  LD I, 0x300
  LD [I], V5
  JP start
)";

// The machine's state as the runner writes it, up to the run's own fields (clock, stop).
std::string MachineFields(const std::string& json) { return json.substr(0, json.find(",\"clock\"")); }

// At every Speed: above 0 a pass ends with Speed pump calls at one clock, and the recording says
// in which of them each input came (a Pause in the middle of a pass makes the rest of it waits).
class Recording : public ::testing::TestWithParam<int> {};

TEST_P(Recording, ASessionInTheWindowReplaysHeadlessToTheSameMachineAndScreen) {
  const int speed = GetParam();
  const std::string rom = TempFile("record.ch8", Asm(kProgram));
  const std::string script = (TestFolder() / "session.txt").string();
  pw::Recording recording;
  std::string state, screen;
  std::vector<std::uint8_t> memory;
  {
    WindowRig r;
    r.form.Handle({UserEvent::Kind::Speed, speed, {}});
    r.form.Handle({UserEvent::Kind::Debug, 0, {}});
    RecordWindow(r.form, r.host, recording);
    std::vector<WindowRig::Step> steps = {Do([&] { r.host.DeliverQueued({UserEvent::Kind::File, 0, rom}); })};
    // A key down and up in one turn would come in one pump call: the key wait would not see it.
    const auto key = [&](int qtKey) {
      steps.push_back(Do([&r, qtKey] { r.Press(qtKey, Qt::KeypadModifier); }));
      steps.push_back(Do([&r, qtKey] { r.Release(qtKey, Qt::KeypadModifier); }));
    };
    for (int round = 0; round < 4; ++round) {
      // Above Speed 0 the machine runs slowly beside the script: each round starts at the key wait.
      steps.push_back([&r] { return r.host.Label1() == "Waiting for key..."; });
      key(Qt::Key_7);
      key(Qt::Key_3);
      steps.push_back(Do([&] { r.w.pausex()->trigger(); }));
      key(Qt::Key_9);
      steps.push_back(Do([&] { r.w.pausex()->trigger(); }));
      steps.push_back(Do([&] { r.w.check1()->click(); }));  // Debug on, then off again
      steps.push_back(Do([&] { r.w.command1(2)->click(); }));  // a rebinding, ended by the next key
      key(Qt::Key_1);
      key(Qt::Key_1);
    }
    if (speed > 0) {
      // A Pause that comes in a handler's own pump call, past the pass's Speed calls at its clock:
      // the instruction ends before the machine stops. Then the session ends with the program running.
      steps.push_back([&r, speed] {
        if (r.host.pumpAtClock() < std::uint64_t(speed) || r.host.Label1() == "Waiting for key...") return false;
        r.form.Handle({UserEvent::Kind::Pause, 0, {}});
        return true;
      });
      steps.push_back(Do([&] { r.w.pausex()->trigger(); }));
    }
    r.Run(steps);
    state = MachineFields(StateJson(r.m, {}));
    std::string error;
    ASSERT_TRUE(EncodePng(r.host.Picture1(), screen, error)) << error;
    memory.assign(r.m.Memory.begin(), r.m.Memory.begin() + kMemorySize);  // Pixelwren's own machine's
    EXPECT_GT(r.m.Reg[5], 0) << "the program went round at least once: " << state;
  }
  const std::string text = recording.Text();
  std::string error;
  ASSERT_TRUE(ReplaceFile(script, text, error)) << error;
  for (const char* word : {":keydown:", ":keyup:", ":tick", ":random:", ":pause", ":debug", ":button:2", ":close"}) {
    EXPECT_NE(text.find(word), std::string::npos) << word << " in\n" << text.substr(0, 4000);
  }

  const std::string out = TestFolder().string();
  const ProcessResult run = RunPixelwren({"--headless", rom, "--script", script, "--max-instructions",
                                          "1000000000000", "--state", out + "/state.json", "--screenshot",
                                          out + "/screen.png", "--memory", out + "/memory.bin"},
                                         TestFolder());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(MachineFields(ReadAll(out + "/state.json")), state);
  EXPECT_TRUE(ReadAll(out + "/screen.png") == screen) << "the screens differ";
  EXPECT_EQ(ReadBytes(out + "/memory.bin"), memory);
}

INSTANTIATE_TEST_SUITE_P(AtSpeeds, Recording, ::testing::Values(0, 5, 200),
                         [](const ::testing::TestParamInfo<int>& speedCase) { return "Speed" + std::to_string(speedCase.param); });

#endif

}  // namespace
}  // namespace pw::test
