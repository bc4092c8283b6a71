// Step back and Run back: over a recorded run of a game (scripted keys, ticks and random numbers)
// the machine goes back to exactly the states it passed through, on every machine; at the start of
// the run, beyond the record or not paused it says why and changes nothing.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "common/keypad.h"
#include "common/machine_rules.h"
#include "core/snapshot.h"
#include "frontend/auto_machine.h"
#include "frontend/debugger.h"
#include "tests/support/files.h"
#include "tests/support/program.h"
#include "tests/support/rig.h"

namespace pw::test {
namespace {

// Every field of the snapshot as text, but Paused (a stop pauses the machine), then both surfaces.
using Digest = std::vector<std::pair<std::string, std::string>>;

Digest DigestOf(Machine& m) {
  Digest d;
  ForEachField(TakeSnapshot(m), [&d](std::string_view name, const auto& value) {
    using T = std::decay_t<decltype(value)>;
    if (name == "Paused") return;
    std::ostringstream out;
    if constexpr (std::is_arithmetic_v<T>) {
      out << std::int64_t(value);
    } else if constexpr (std::is_same_v<T, std::string>) {
      out << value;
    } else {
      for (const auto& v : value) out << std::int64_t(v) << ',';
    }
    d.push_back({std::string(name), out.str()});
  });
  for (Surface* s : {&m.host.Picture1(), &m.host.Picture2()}) {
    std::ostringstream out;
    for (int y = 0; y < s->height(); ++y) {
      for (int x = 0; x < s->width(); ++x) out << std::hex << s->ReadPixel(x, y) << ' ';
    }
    d.push_back({s == &m.host.Picture1() ? "Picture1" : "Picture2", out.str()});
  }
  return d;
}

// The names of the fields that differ, or "" when none does.
std::string Differences(const Digest& a, const Digest& b) {
  std::string out;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (a[i] != b[i]) out += a[i].first + " (" + a[i].second.substr(0, 40) + " against " + b[i].second.substr(0, 40) + ") ";
  }
  return a.size() == b.size() ? out : out + "(a different number of fields)";
}

// Keypad 4 and 6: the paddle's keys in both games; keypad 0 starts a new game.
constexpr int kKeypad0 = 96, kKeypad4 = 100, kKeypad6 = 102;

struct Game {
  const char* machine;
  const char* rom;
};
const Game kGames[] = {
    {"pixelwren", "wrenball.ch8"}, {"chip8", "wrenball8.ch8"}, {"schip", "wrenball8.ch8"}, {"xochip", "wrenball8.ch8"}};

// A game played by a script: the ROM opened at once, the paddle's keys pressed and released now
// and then, ticks every 97 instructions, the numbers the host draws from its fixed seed. The same
// script gives the same run each time.
void Play(Rig& r, const Game& g, std::vector<std::pair<std::uint64_t, std::function<void()>>> calls = {}) {
  r.BeforeStart([&r, g] { StartMachine(r.m, g.machine, 0); });
  r.host.SetTickEvery(97);
  r.host.AtOpen(0, std::string(PIXELWREN_SOURCE_DIR) + "/roms/" + g.rom);
  // The host takes its script in order of time.
  for (std::uint64_t t = 1000, i = 0; t < 4000000; t += 9000 + 1000 * (i % 7), ++i) {
    const int key = i % 3 == 0 ? kKeypad4 : i % 3 == 1 ? kKeypad6 : kKeypad0;  // 0 starts a new game
    calls.push_back({t, [&r, key] { r.form.Handle(Kind::KeyDown, key); }});
    calls.push_back({t + 2500 + 300 * (i % 5), [&r] { r.form.Handle(Kind::KeyUp, 0); }});
  }
  std::stable_sort(calls.begin(), calls.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [at, call] : calls) r.host.AtCall(at, std::move(call));
}

// The counts (instructions run) that the machine is compared at: near the start, on either side
// of checkpoints, deep into the run.
const std::vector<std::uint64_t> kPoints = {3, 1500, 65535, 65536, 65537, 150001, 262100, 333333};
constexpr std::uint64_t kEnd = 340000;

// In the first pass that starts at or after each count, the machine as that pass starts (before
// anything of its instruction): the run's own states, for the going back to compare with.
struct Recorded {
  std::map<std::uint64_t, Digest> states;
  std::uint64_t clock = 0;  // at its end
};

Recorded Reference(const Game& g) {
  Rig r;
  std::vector<std::pair<std::uint64_t, std::function<void()>>> probes;
  for (std::uint64_t n : kPoints) {
    probes.push_back({n, [&r] {
                        r.m.stops.passStartPending = true;
                        r.m.stops.Rearm();
                      }});
  }
  Play(r, g, std::move(probes));
  std::map<std::uint64_t, Digest> states;
  r.m.stops.atPassStart = [&] { states[r.m.gate.executed] = DigestOf(r.m); };
  r.Run(kEnd);
  for (const auto& msg : r.host.messages()) ADD_FAILURE() << msg.text;
  EXPECT_EQ(r.m.gate.executed, kEnd) << r.m.faultMessage;
  return {states, r.host.clock()};
}

TEST(StepBack, GoesBackToTheStatesARecordedGamePassedThrough) {
  for (const Game& g : kGames) {
    SCOPED_TRACE(g.machine);
    const Recorded run = Reference(g);
    const std::map<std::uint64_t, Digest>& reference = run.states;
    // Probes that the clock passed over at once (in a wait for a key) share a pass.
    ASSERT_GE(reference.size(), 6u);
    std::vector<std::uint64_t> at;  // the counts the reference passes started at, in order
    for (const auto& [count, digest] : reference) at.push_back(count);

    // The same game with the record kept, paused at its end, then sent back: to each point at
    // once, latest first, but by steps of one instruction to a point a few instructions before
    // the last (over a checkpoint), and at the end by steps to the start of the run.
    struct Move {
      bool step;         // a Step back, else a going back to `to`
      std::uint64_t to;  // where it arrives
    };
    std::vector<Move> plan;
    const auto above = std::lower_bound(at.begin(), at.end(), History::kEvery + 1);
    ASSERT_NE(above, at.end());
    const std::uint64_t pivot = *above;  // just past the checkpoint at 65536
    for (std::size_t i = at.size(); i-- > 0;) {
      if (at[i] >= pivot) plan.push_back({false, at[i]});
    }
    for (std::uint64_t n = pivot; n > pivot - 3; --n) plan.push_back({true, n - 1});
    for (std::size_t i = at.size(); i-- > 0;) {
      if (at[i] < pivot - 3) plan.push_back({false, at[i]});
    }
    for (std::uint64_t n = at[0]; n > 0; --n) plan.push_back({true, n - 1});
    Rig r;
    Debugger& dbg = r.form.debugger();
    dbg.KeepHistory(true);
    std::size_t next = 0, compared = 0;
    std::vector<std::string> failures;
    Digest atStart;
    const auto ask = [&] {
      if (next == plan.size()) {
        dbg.StepBack();  // at the start of the run: refused
      } else if (plan[next].step) {
        dbg.StepBack();
      } else {
        dbg.GoBackTo(plan[next].to);
      }
    };
    dbg.SetStopListener([&] {
      if (dbg.LastReason() == StopReason::Back) {
        EXPECT_TRUE(r.m.Paused);
        ASSERT_LT(next, plan.size());
        EXPECT_EQ(r.m.gate.executed, plan[next].to) << next;
        const auto it = reference.find(r.m.gate.executed);
        if (it != reference.end()) {
          ++compared;
          const std::string d = Differences(DigestOf(r.m), it->second);
          if (!d.empty()) failures.push_back(std::to_string(it->first) + ": " + d);
        }
        if (++next == plan.size()) atStart = DigestOf(r.m);
      }
      ask();
    });
    // Refused at the start: said, and nothing changed (seen at the next pump call). From the
    // Break on the hook sees every pump call, so that the paused machine's clock moves one call at
    // a time and the rest of the script's keys keep coming while it goes back.
    bool checked = false;
    const auto hook = [&](PumpKind) {
      if (checked || next < plan.size() || r.host.messages().empty()) return;
      checked = true;
      EXPECT_EQ(r.host.messages().back().text, "Pixelwren cannot step back: this is where the run began.");
      EXPECT_EQ(Differences(DigestOf(r.m), atStart), "");
      r.form.Handle(Kind::Exit);
    };
    Play(r, g, {{run.clock, [&] {
                   dbg.Break();
                   r.host.SetPumpHook(hook);
                 }}});
    r.Run(HeadlessHost::kNever);
    EXPECT_EQ(r.host.messages().size(), 1u);  // the refusal at the start, and nothing else
    EXPECT_EQ(next, plan.size());
    EXPECT_EQ(compared, reference.size());
    EXPECT_EQ(failures, std::vector<std::string>{});
    EXPECT_TRUE(checked);
  }
}

// A key-map button rebound while stopped is the user's setting, not the program's state: a step
// back keeps the new key in the map, as the button's caption keeps showing it, on every kind of
// machine.
TEST(StepBack, KeepsAKeyRebindingAndTheButtonsCaptionAgreesWithTheMap) {
  constexpr int kQ = 'Q';
  for (const MachineRules& rules : {kPixelwrenMachine, kChip8Machine}) {
    SCOPED_TRACE(std::string(rules.id));
    Rig r;
    Debugger& dbg = r.form.debugger();
    dbg.KeepHistory(true);
    dbg.SetBreakpoint(0x204, true);
    // Taken in turn at the paused machine's pump calls (a rebinding's wait's calls too).
    const std::vector<std::function<void()>> actions = {
        [&] { r.form.Handle(Kind::Button, 2); },  // waits for a key in this pump call
        [&] { r.form.Handle(Kind::KeyDown, kQ); },
        [&] { dbg.StepBack(); },
    };
    std::size_t next = 0;
    bool wentBack = false;
    r.host.SetPumpHook([&](PumpKind kind) {
      if (kind == PumpKind::Wait && r.m.Paused && next < actions.size()) actions[next++]();
    });
    dbg.SetStopListener([&] {
      if (dbg.LastReason() != StopReason::Back) return;
      wentBack = true;
      r.form.Handle(Kind::Exit);
    });
    const std::vector<std::uint8_t> rom = Asm({"LD V0, 0", "loop: ADD V0, 1", "LD V1, V0", "JP loop"});
    r.BeforeStart([&r, rules, rom] {
      StartMachine(r.m, std::string(rules.id), 0);
      r.m.romBytes = rom;
      std::copy(rom.begin(), rom.end(), r.m.Memory.begin() + kProgramStart);
    });
    r.Start();
    r.host.At(HeadlessHost::kNever, Kind::Exit);  // the stop listener ends the run
    r.Run(HeadlessHost::kNever);
    ASSERT_TRUE(wentBack);
    EXPECT_EQ(r.m.ProgramCounter, 0x202);  // before the ADD
    EXPECT_EQ(r.host.Command1Caption(2), "Q");
    EXPECT_EQ(r.m.KeyMap[std::size_t(kKeypad[2].slot)], kQ);
    EXPECT_TRUE(r.host.messages().empty());
  }
}

// A counting loop stopped at a breakpoint three times: Run back returns to the stop before, then
// to the one before that, and then says there is none; Step back while running says why; none
// of the refusals changes anything.
TEST(StepBack, RunBackReturnsToTheLastStop) {
  Rig r;
  Debugger& dbg = r.form.debugger();
  dbg.KeepHistory(true);
  dbg.SetBreakpoint(0x202, true);
  std::vector<Digest> atStops;  // at each breakpoint stop
  std::vector<std::string> seen;
  Digest beforeRefusal;
  dbg.SetStopListener([&] {
    if (dbg.LastReason() == StopReason::Breakpoint) {
      atStops.push_back(DigestOf(r.m));
      if (atStops.size() < 3) {
        dbg.Continue();
      } else {
        dbg.RunBack();
      }
      return;
    }
    ASSERT_EQ(dbg.LastReason(), StopReason::Back);
    const std::size_t back = seen.size() + 1;  // stops gone back over
    seen.push_back(Differences(DigestOf(r.m), atStops[atStops.size() - 1 - back]));
    EXPECT_EQ(dbg.Status(), "Went back to 0x202, instruction " + std::to_string(r.m.gate.executed));
    if (back == 2) beforeRefusal = DigestOf(r.m);
    dbg.RunBack();
  });

  r.host.SetPumpHook([&](PumpKind) {
    if (r.host.messages().size() == 2) {
      EXPECT_EQ(r.host.messages().back().text, "Pixelwren cannot run back: there is no earlier stop that the record reaches.");
      EXPECT_EQ(Differences(DigestOf(r.m), beforeRefusal), "");
      r.form.Handle(Kind::Exit);
    }
  });
  r.Program(Asm({"LD V0, 0", "loop: ADD V0, 1", "LD V1, V0", "JP loop"}));
  r.AfterInstructions(1, [&] {
    dbg.StepBack();  // running: refused
    EXPECT_EQ(r.host.messages().size(), 1u);
    EXPECT_EQ(r.host.messages().back().text, "Pixelwren cannot step back: the machine is not paused.");
  });
  r.host.At(HeadlessHost::kNever, Kind::Exit);  // the hook ends the run
  r.Run(HeadlessHost::kNever);
  EXPECT_EQ(seen, (std::vector<std::string>{"", ""}));
  EXPECT_EQ(r.host.messages().size(), 2u);
}

// The record reaches at least the last million instructions of a long run; before that it says
// that it does not reach so far, and nothing changes.
TEST(StepBack, ReachesTheLastMillionInstructionsAndSaysWhenNotFurther) {
  Rig r;
  Debugger& dbg = r.form.debugger();
  dbg.KeepHistory(true);
  constexpr std::uint64_t kLong = 3000000;
  std::uint64_t paused = 0;
  Digest there;
  int backs = 0;
  dbg.SetStopListener([&] {
    if (dbg.LastReason() == StopReason::Break) {
      paused = r.m.gate.executed;
      dbg.GoBackTo(paused - History::kReach);
      return;
    }
    ++backs;
    EXPECT_EQ(r.m.gate.executed, paused - History::kReach);
    EXPECT_EQ(r.m.Reg[0], std::uint8_t((paused - History::kReach + 1) / 3));  // one ADD a loop of three
    there = DigestOf(r.m);
    dbg.GoBackTo(5);
  });
  r.host.SetPumpHook([&](PumpKind) {
    if (!r.host.messages().empty()) {
      EXPECT_EQ(r.host.messages().back().text,
                "Pixelwren cannot go back: that is further back than the record reaches (it keeps at least the last "
                "1048576 instructions).");
      EXPECT_EQ(Differences(DigestOf(r.m), there), "");
      r.form.Handle(Kind::Exit);
    }
  }, false);
  r.Program(Asm({"LD V0, 0", "loop: ADD V0, 1", "LD V1, V0", "JP loop"}));
  r.AfterInstructions(kLong, [&] { dbg.Break(); });
  r.host.At(HeadlessHost::kNever, Kind::Exit);
  r.Run(HeadlessHost::kNever);
  EXPECT_EQ(backs, 1);
  EXPECT_EQ(r.host.messages().size(), 1u);
  EXPECT_LE(dbg.history().Bytes(), std::size_t(4) << 20) << "the ring of a long run";
}

}  // namespace
}  // namespace pw::test
