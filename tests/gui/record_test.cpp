// A session in the window recorded (--record) and replayed by the command on the recording's
// second line: the same machine, memory and screen at the end, on every machine at every Speed.
#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "app/png_writer.h"
#include "app/record_window.h"
#include "app/run_outputs.h"
#include "app/window_outputs.h"
#include "common/machine_rules.h"
#include "core/machine.h"
#include "frontend/laptop_keys.h"
#include "frontend/auto_machine.h"
#include "tests/gui/window_rig.h"
#include "tests/support/files.h"
#include "tests/support/memory_in_use.h"
#include "tests/support/process.h"
#include "tests/support/program.h"

namespace pw::test {
namespace {

#ifdef PIXELWREN_BINARY

// Waits for a key, draws its digit at a random place, waits on the delay timer (which only a
// tick or a frame takes to 0), and keeps count and the registers in memory: every input matters.
const char* const kBody = R"(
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
// The second ROM of a session: the same with a mark of its own.
std::string SecondRom() { return std::string("  LD V7, 7\n") + kBody; }

// The machine's state as the runner writes it, up to the run's own fields (clock, stop).
std::string MachineFields(const std::string& json) { return json.substr(0, json.find(",\"clock\"")); }

// The words of a shell's command line: blanks apart, '...' quoted ('\'' a quote).
std::vector<std::string> ShellWords(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false, quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c == '\'') {
        quoted = false;
      } else {
        word += c;
      }
    } else if (c == '\'') {
      quoted = inWord = true;
    } else if (c == '\\' && i + 1 < line.size()) {
      word += line[++i];
      inWord = true;
    } else if (c == ' ') {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

// The window at its end: its machine, screen, memory and clock, and what it wrote itself.
struct WindowEnd {
  std::string state, screen;
  std::vector<std::uint8_t> memory;
  std::uint64_t clock = 0;
  std::string statePath, saveStatePath;
};

WindowEnd EndOf(WindowRig& r, const std::string& statePath, const std::string& saveStatePath) {
  WindowEnd end{MachineFields(StateJson(r.m, {})), "", {}, r.host.clock(), statePath, saveStatePath};
  std::string error;
  EXPECT_TRUE(MachineScreenPng(r.m, r.host.Picture1(), end.screen, error)) << error;
  end.memory.assign(r.m.Memory.begin(), r.m.Memory.begin() + r.m.rules.memorySize);
  return end;
}

// Runs the recording's own command (its second line, paths and all) with outputs of its own: the
// same machine, memory and screen as the window's, and the window's own --state and --save-state
// are the replay's, byte for byte; `stops`: the faults the session had.
void ExpectTheReplayAlike(const std::string& text, const WindowEnd& window, int stops = 0) {
  const std::size_t lineEnd = text.find('\n');
  const std::string command = text.substr(lineEnd + 1, text.find('\n', lineEnd + 1) - lineEnd - 1);
  std::vector<std::string> args = ShellWords(command);
  ASSERT_GE(args.size(), 3u) << command;
  ASSERT_EQ(args[0], "#");
  ASSERT_EQ(args[1], "pixelwren");
  args.erase(args.begin(), args.begin() + 2);
  const std::string out = TestFolder().string();
  for (const std::string& output :
       std::vector<std::string>{"--state", out + "/state.json", "--screenshot", out + "/screen.png", "--memory",
                                out + "/memory.bin", "--save-state", out + "/replay.pwstate"}) {
    args.push_back(output);
  }
  const ProcessResult run = RunPixelwren(args, TestFolder());
  ASSERT_EQ(run.status, 0) << command << "\n" << run.err;
  // Nothing on standard error but each fault's message, as the window's box showed it.
  std::size_t messages = 0;
  for (std::size_t at = 0; (at = run.err.find("pixelwren: The program stopped: ", at)) != std::string::npos; ++at) {
    ++messages;
  }
  EXPECT_EQ(messages, std::size_t(stops)) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), stops) << run.err;
  const std::string replayed = ReadAll(out + "/state.json");
  EXPECT_EQ(MachineFields(replayed), window.state) << command;
  EXPECT_NE(replayed.find(",\"clock\":" + std::to_string(window.clock) + ","), std::string::npos) << replayed;
  EXPECT_TRUE(ReadAll(out + "/screen.png") == window.screen) << "the screens differ";
  EXPECT_EQ(ReadBytes(out + "/memory.bin"), window.memory);
  EXPECT_EQ(ReadAll(window.statePath), replayed);
  EXPECT_TRUE(ReadBytes(window.saveStatePath) == ReadBytes(out + "/replay.pwstate")) << "the saved states differ";
}

// A session's recording and what the window writes at its end (--state and --save-state), in
// the test's folder.
struct Session {
  std::string script = (TestFolder() / "session.txt").string();
  pw::Recording recording;
  Options ends;
  WindowOutputs outputs;
  std::string error;

  bool Open() {
    ends.statePath = (TestFolder() / "window-state.json").string();
    ends.saveStatePath = (TestFolder() / "window.pwstate").string();
    return recording.Open(script, error) && outputs.Open(ends, error);
  }
  void Record(WindowRig& r, const RecordingStart& start) {
    RecordWindow(r.form, r.host, recording, start, [this, &r](const UserEvent& e) {
      outputs.Saw(e, r.m, r.host.lastPumpKind(), r.host.pumpCalls());
    });
  }
  // The window at its end, and what it writes then.
  WindowEnd End(WindowRig& r) {
    WindowEnd end = EndOf(r, ends.statePath, ends.saveStatePath);
    EXPECT_TRUE(outputs.Write(r.m, end.clock, error)) << error;
    return end;
  }
  // The recording put in place, and its text.
  std::string Finish() {
    EXPECT_TRUE(recording.Finish(error)) << error;
    return ReadAll(script);
  }
};

struct SessionCase {
  std::size_t row;  // of kMachines
  int speed;
};

class Recording : public ::testing::TestWithParam<SessionCase> {};

TEST_P(Recording, ASessionReplaysWithItsOwnCommandToTheSameMachineMemoryAndScreen) {
  const MachineRules& rules = kMachines[GetParam().row];
  const int speed = GetParam().speed;
  // The default Speed's sessions bind the laptop's keys, the others the keypad.
  const bool laptop = speed == 500;
  const std::string romA = TempFile("first.ch8", Asm(kBody));
  const std::string romB = TempFile("second.ch8", Asm(SecondRom()));
  Session session;
  ASSERT_TRUE(session.Open()) << session.error;
  WindowEnd window;
  {
    WindowRig r;
    StartMachine(r.m, std::string(rules.id), 0);  // as --machine starts the window
    if (laptop) BindLaptopKeys(r.m);
    r.form.Handle({UserEvent::Kind::Speed, speed, {}});
    r.form.Handle({UserEvent::Kind::Debug, 0, {}});
    RecordingStart start;
    start.machine = std::string(rules.id);
    start.keys = laptop ? "laptop" : "keypad";
    session.Record(r, start);
    auto answers = std::make_shared<std::vector<std::string>>(std::vector<std::string>{romA, "", romB});
    r.host.SetOpenFileDialog([answers] {
      std::string next = answers->empty() ? std::string() : answers->front();
      if (!answers->empty()) answers->erase(answers->begin());
      return next;
    });
    std::vector<WindowRig::Step> steps;
    // A key down and up in one turn would come in one pump call: the key wait would not see it.
    const auto key = [&](int keypadKey, int laptopKey) {
      const int qtKey = laptop ? laptopKey : keypadKey;
      const Qt::KeyboardModifiers modifiers = laptop ? Qt::NoModifier : Qt::KeypadModifier;
      steps.push_back(Do([&r, qtKey, modifiers] { r.Press(qtKey, modifiers); }));
      steps.push_back(Do([&r, qtKey, modifiers] { r.Release(qtKey, modifiers); }));
    };
    const auto menu = [&](QAction* (MainWindow::*item)() const) { steps.push_back(Do([&r, item] { (r.w.*item)()->trigger(); })); };
    const auto round = [&](bool speedChange) {
      // Above Speed 0 the machine runs slowly beside the script: each round starts at the key wait.
      steps.push_back([&r] { return r.host.Label1() == "Waiting for key..."; });
      key(Qt::Key_7, Qt::Key_Q);
      key(Qt::Key_3, Qt::Key_W);
      menu(&MainWindow::pausex);
      key(Qt::Key_9, Qt::Key_E);
      menu(&MainWindow::pausex);
      steps.push_back(Do([&] { r.w.check1()->click(); }));  // Debug on, then off again
      steps.push_back(Do([&] { r.w.command1(2)->click(); }));  // a rebinding, ended by the next key
      key(Qt::Key_1, Qt::Key_1);
      if (speedChange) {
        steps.push_back(Do([&r, speed] { r.w.hscroll1()->setValue(speed == 0 ? 3 : speed / 2); }));
        steps.push_back(Do([&r, speed] { r.w.hscroll1()->setValue(speed); }));
      }
      key(Qt::Key_1, Qt::Key_1);
    };
    // Before any ROM: a rebinding while idle.
    steps.push_back(Do([&] { r.w.command1(5)->click(); }));
    key(Qt::Key_2, Qt::Key_2);
    menu(&MainWindow::openROM);  // the first ROM by File > Open ROM
    round(false);
    round(true);
    menu(&MainWindow::reset);
    round(false);
    menu(&MainWindow::openROM);  // cancelled: a Reset all the same
    round(false);
    menu(&MainWindow::openROM);  // the second ROM
    round(true);
    round(false);
    if (speed > 0 && rules.Described()) {
      // A Pause that comes in a handler's own pump call, past the pass's Speed calls at its clock:
      // the instruction ends before the machine stops (the frame-paced machines' handlers make no
      // pump call). Then the session ends with the program running.
      steps.push_back([&r, speed] {
        if (r.host.pumpAtClock() < std::uint64_t(speed) || r.host.Label1() == "Waiting for key...") return false;
        r.form.Handle({UserEvent::Kind::Pause, 0, {}});
        return true;
      });
      menu(&MainWindow::pausex);
    }
    r.Run(steps);
    window = session.End(r);
    EXPECT_EQ(r.m.Reg[7], 7) << "the second ROM ran: " << window.state;
    EXPECT_GT(r.m.Reg[5], 0) << "the program went round at least once: " << window.state;
    EXPECT_EQ(r.m.rules.id, rules.id);
  }
  const std::string text = session.Finish();
  for (const char* word : {":keydown:", ":keyup:", ":rom:", ":open:", ":reset", ":seed:", ":pause", ":debug",
                           ":button:2", ":button:5", ":speed:", ":close"}) {
    EXPECT_NE(text.find(word), std::string::npos) << word << " in\n" << text.substr(0, 4000);
  }
  EXPECT_NE(text.find(rules.frameTimers ? ":frame\n" : ":tick\n"), std::string::npos) << text.substr(0, 4000);

  ExpectTheReplayAlike(text, window);
}

// A session that goes on after what stops a run: a file refused (a folder dropped), and a fault
// (a return with the stack empty) twice, each box closed, then Reset and another ROM. The replay
// goes on as the window did, on every machine.
class RecordingAfterAFault : public ::testing::TestWithParam<std::size_t> {};

TEST_P(RecordingAfterAFault, TheReplayGoesOnAsTheWindowDid) {
  const MachineRules& rules = kMachines[GetParam()];
  const std::string faulting = TempFile("fault.ch8", Asm("  LD V0, K\n  RND V1, 0xFF\n  LD I, 0x300\n  LD [I], V1\n  RET\n"));
  const std::string second = TempFile("second.ch8", Asm(SecondRom()));
  const std::string folder = (TestFolder() / "a-folder").string();
  std::filesystem::create_directories(folder);
  Session session;
  ASSERT_TRUE(session.Open()) << session.error;
  WindowEnd window;
  {
    WindowRig r;
    StartMachine(r.m, std::string(rules.id), 0);
    r.form.Handle({UserEvent::Kind::Speed, 0, {}});
    r.form.Handle({UserEvent::Kind::Debug, 0, {}});
    RecordingStart start;
    start.machine = std::string(rules.id);
    session.Record(r, start);
    const auto closeBox = [] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return false;
      box->accept();
      return true;
    };
    const auto key = [&r](int qtKey) {
      return std::vector<WindowRig::Step>{Do([&r, qtKey] { r.Press(qtKey, Qt::KeypadModifier); }),
                                          Do([&r, qtKey] { r.Release(qtKey, Qt::KeypadModifier); })};
    };
    std::vector<WindowRig::Step> steps = {Do([&] { r.host.DeliverQueued({UserEvent::Kind::File, 0, folder}); }),
                                          closeBox,
                                          Do([&] { r.host.DeliverQueued({UserEvent::Kind::File, 0, faulting}); })};
    for (int round = 0; round < 2; ++round) {
      steps.push_back([&r] { return r.host.Label1() == "Waiting for key..."; });
      for (auto& step : key(Qt::Key_5)) steps.push_back(step);
      steps.push_back(closeBox);  // "The program stopped: ..."
      if (round == 0) steps.push_back(Do([&] { r.w.reset()->trigger(); }));
    }
    steps.push_back(Do([&] { r.host.DeliverQueued({UserEvent::Kind::File, 0, second}); }));
    steps.push_back([&r] { return r.host.Label1() == "Waiting for key..."; });
    for (auto& step : key(Qt::Key_8)) steps.push_back(step);
    steps.push_back([&r] { return r.host.Label1() == "Waiting for key..."; });
    r.Run(steps);
    window = session.End(r);
    EXPECT_EQ(r.m.Reg[7], 7) << "the second ROM ran: " << window.state;
    EXPECT_FALSE(r.m.faulted);
  }
  const std::string text = session.Finish();
  EXPECT_NE(text.find("a file that was refused (nothing changed): " + folder), std::string::npos) << text;
  EXPECT_NE(text.find(":open:" + second), std::string::npos) << text;
  ExpectTheReplayAlike(text, window, 2);
}

INSTANTIATE_TEST_SUITE_P(EveryMachine, RecordingAfterAFault, ::testing::Range(std::size_t(0), std::size(kMachines)),
                         [](const ::testing::TestParamInfo<std::size_t>& c) { return std::string(kMachines[c.param].id); });

// CPU > Machine in a session (machine:M): from Pixelwren's own machine to each row and to
// Automatic, and back, each choice a Reset under its rules; the replay chooses where it did.
class RecordingMachineChoice : public ::testing::TestWithParam<std::size_t> {};

TEST_P(RecordingMachineChoice, TheReplayChoosesTheMachineWhereTheWindowDid) {
  const int row = int(GetParam());  // of CPU > Machine: the rows, then Automatic
  const std::string rom = TempFile("first.ch8", Asm(kBody));
  Session session;
  ASSERT_TRUE(session.Open()) << session.error;
  WindowEnd window;
  {
    WindowRig r;
    r.form.Handle({UserEvent::Kind::Speed, 0, {}});
    r.form.Handle({UserEvent::Kind::Debug, 0, {}});
    session.Record(r, RecordingStart{});
    std::vector<WindowRig::Step> steps = {Do([&] { r.host.DeliverQueued({UserEvent::Kind::File, 0, rom}); })};
    const auto round = [&] {
      steps.push_back([&r] { return r.host.Label1() == "Waiting for key..."; });
      steps.push_back(Do([&r] { r.Press(Qt::Key_5, Qt::KeypadModifier); }));
      steps.push_back(Do([&r] { r.Release(Qt::Key_5, Qt::KeypadModifier); }));
    };
    round();
    steps.push_back(Do([&r, row] { r.w.machine(row)->trigger(); }));
    round();
    round();
    steps.push_back(Do([&r] { r.w.machine(0)->trigger(); }));
    round();
    r.Run(steps);
    window = session.End(r);
  }
  const std::string text = session.Finish();
  const std::string word = std::size_t(row) < std::size(kMachines) ? std::string(kMachines[std::size_t(row)].id) : "auto";
  EXPECT_NE(text.find(":machine:" + word + "\n"), std::string::npos) << text;
  ExpectTheReplayAlike(text, window);
}

INSTANTIATE_TEST_SUITE_P(EveryRow, RecordingMachineChoice, ::testing::Range(std::size_t(0), kAutomaticMachineRow + 1),
                         [](const ::testing::TestParamInfo<std::size_t>& c) {
                           return c.param < std::size(kMachines) ? std::string(kMachines[c.param].id) : std::string("auto");
                         });

// A long session of random numbers at Speed 0: the recording holds the generator's state, not
// the numbers (10 million of them here, 250 MB as lines), so the window's memory and the file
// stay small however many the program draws.
TEST(RecordingBound, ALongSessionOfRandomNumbersKeepsTheWindowAndTheFileSmall) {
  const std::string rom = TempFile("random.ch8", Asm("loop:\n  RND V1, 0xFF\n  LD I, 0x300\n  LD [I], V1\n  JP loop\n"));
  const std::string script = (TestFolder() / "session.txt").string();
  pw::Recording recording;
  std::string error;
  ASSERT_TRUE(recording.Open(script, error)) << error;
  constexpr std::uint64_t kInstructions = 40'000'000;
  std::size_t heapRunning = 0, heapLate = 0;
  {
    WindowRig r;
    r.form.Handle({UserEvent::Kind::Speed, 0, {}});
    r.form.Handle({UserEvent::Kind::Debug, 0, {}});
    RecordWindow(r.form, r.host, recording, RecordingStart{});
    r.Run({Do([&] { r.host.DeliverQueued({UserEvent::Kind::File, 0, rom}); }),
           [&] {
             if (r.m.gate.Executed() < kInstructions / 10) return false;
             heapRunning = HeapInUse();
             return true;
           },
           [&] {
             if (r.m.gate.Executed() < kInstructions) return false;
             heapLate = HeapInUse();
             return true;
           }});
    EXPECT_GE(r.m.gate.Executed(), kInstructions);
  }
  ASSERT_TRUE(recording.Finish(error)) << error;
  EXPECT_LT(heapLate, heapRunning + (std::size_t(1) << 20)) << "bytes of heap grew from " << heapRunning;
  EXPECT_LT(ReadAll(script).size(), 2048u) << ReadAll(script).substr(0, 2048);
}

std::vector<SessionCase> EveryMachineAtEverySpeed() {
  std::vector<SessionCase> cases;
  for (std::size_t row = 0; row < std::size(kMachines); ++row) {
    for (const int speed : {0, 5, 500, 1000}) cases.push_back({row, speed});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryMachine, Recording, ::testing::ValuesIn(EveryMachineAtEverySpeed()),
                         [](const ::testing::TestParamInfo<SessionCase>& c) {
                           return std::string(kMachines[c.param.row].id) + "AtSpeed" + std::to_string(c.param.speed);
                         });

#endif

}  // namespace
}  // namespace pw::test
