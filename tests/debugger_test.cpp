// The debugger's model on the real program: breakpoints stop before their instruction, the
// steps stop where they should (a recursive call included), Break and Continue are Pause,
// a Reset or Open ROM keeps the breakpoints, and the views see what changed.
#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "frontend/debugger.h"
#include "frontend/rom_loading.h"
#include "tests/support/program.h"
#include "tests/support/recursive_program.h"
#include "tests/support/rig.h"

namespace pw::test {
namespace {


constexpr std::uint64_t kNever = std::uint64_t(1) << 60;

// The program with a debugger: each stop's state is kept, and while the machine waits paused
// the next scripted action is taken, as a user would click once the window shows the stop.
struct DebugRig : Rig {
  Debugger& dbg = form.debugger();
  std::vector<MachineSnapshot> stops;
  std::vector<StopReason> reasons;
  std::vector<std::function<void()>> actions;
  std::size_t next = 0;

  explicit DebugRig(std::vector<std::int32_t> breakpoints = {}) {
    dbg.SetStopListener([this] {
      stops.push_back(dbg.Take());
      reasons.push_back(dbg.LastReason());
    });
    host.SetPumpHook([this](PumpKind kind) { Act(kind); });
    for (std::int32_t a : breakpoints) EXPECT_TRUE(dbg.SetBreakpoint(a, true));
    Program(Asm(kRecursiveProgram));
    host.At(kNever, Kind::Exit);  // the script is never spent: the host never takes a stop for a stall
  }
  // Paused with no action left, the run ends; the script is otherwise spent, and the host
  // would take the paused machine for one that waits with no event to come.
  void Act(PumpKind kind) {
    if (kind != PumpKind::Wait || !m.Paused) return;
    if (next < actions.size()) {
      actions[next++]();
      if (m.Paused) Act(kind);
      return;
    }
    form.Handle(UserEvent::Kind::Exit);
  }
  std::vector<std::int32_t> StopPCs() const {
    std::vector<std::int32_t> pcs;
    for (const MachineSnapshot& s : stops) pcs.push_back(s.state.ProgramCounter);
    return pcs;
  }
};

TEST(Debugger, ABreakpointStopsBeforeItsInstructionAndContinueRunsIt) {
  // Continue, or CPU > Pause taking the pause away: either runs the instruction stopped at.
  for (bool viaPauseMenu : {false, true}) {
    SCOPED_TRACE(viaPauseMenu ? "CPU > Pause" : "Continue");
    DebugRig r({0x208});
    const auto resume = [&] { viaPauseMenu ? r.form.Handle(UserEvent::Kind::Pause) : r.dbg.Continue(); };
    r.actions = {resume, resume, resume};
    r.Run(1000);
    // Once per level of the recursion, then nothing stops the loop at 0x206.
    ASSERT_EQ(r.StopPCs(), (std::vector<std::int32_t>{0x208, 0x208, 0x208}));
    EXPECT_EQ(r.reasons, std::vector<StopReason>(3, StopReason::Breakpoint));
    EXPECT_EQ(r.stops[0].state.Reg[0], 3);  // ADD V0, -1 has not run yet
    EXPECT_EQ(Debugger::ReturnStack(r.stops[0]), (std::vector<std::int32_t>{0x204}));
    EXPECT_EQ(Debugger::ReturnStack(r.stops[2]), (std::vector<std::int32_t>{0x20E, 0x20E, 0x204}));  // newest first
    EXPECT_TRUE(r.stops[0].state.Paused);
    EXPECT_FALSE(r.m.Paused);
    EXPECT_EQ(r.m.Reg[2], 2);
    EXPECT_EQ(r.m.ProgramCounter, 0x206);
  }
}

TEST(Debugger, StepRunsOneInstructionAndStepOverAWholeCall) {
  DebugRig r({0x202});
  r.actions = {[&] { r.dbg.Step(); },      // into the subroutine
               [&] { r.dbg.Step(); },      // ADD V0, -1
               [&] { r.dbg.StepOver(); },  // SE is no call: one step
               [&] { r.dbg.StepOver(); },  // over the recursive call, to its return at 0x20E
               [&] { r.dbg.StepOver(); }}; // RET: one step, back to 0x204
  r.Run(1000);
  ASSERT_EQ(r.StopPCs(), (std::vector<std::int32_t>{0x202, 0x208, 0x20A, 0x20C, 0x20E, 0x204}));
  EXPECT_EQ(r.reasons[1], StopReason::Step);
  EXPECT_EQ(r.stops[2].state.Reg[0], 2);
  // Stepped over at depth 1: the arrivals at 0x20E from deeper levels did not stop it.
  EXPECT_EQ(r.stops[4].state.StackPointer, 1);
  EXPECT_EQ(r.stops[4].state.Reg[0], 0);
  EXPECT_EQ(r.stops[5].state.StackPointer, 0);
  EXPECT_TRUE(r.m.Paused);  // the last stop is left as it was
}

TEST(Debugger, ABreakpointOrAFaultStopsAStepOverFirst) {
  DebugRig r({0x202, 0x20E});
  r.actions = {[&] { r.dbg.StepOver(); }};
  r.Run(1000);
  ASSERT_EQ(r.StopPCs(), (std::vector<std::int32_t>{0x202, 0x20E}));
  EXPECT_EQ(r.reasons[1], StopReason::Breakpoint);
  EXPECT_EQ(r.stops[1].state.StackPointer, 3);  // the innermost level

  Rig f;
  Debugger& dbg = f.form.debugger();
  f.host.SetPumpHook([&](PumpKind kind) {
    if (kind == PumpKind::Wait && f.m.Paused) dbg.StepOver();
  });
  dbg.SetBreakpoint(0x200, true);
  // The subroutine writes ever higher until a write passes the end of memory.
  f.Program(Asm({"CALL bad", "JP 0x202", "bad: LD I, 0xFFF", "LD V1, 0xFF", "up: ADD I, V1", "LD [I], V0",
                 "JP up"}));
  f.host.At(kNever, Kind::Exit);
  f.Run(1000);
  EXPECT_TRUE(f.m.faulted);
  EXPECT_TRUE(dbg.Stopped());
  EXPECT_EQ(dbg.ReturnStack(), (std::vector<std::int32_t>{0x202}));  // the state at the fault
}

// Step out runs until the subroutine on top of the stack has returned: a deeper level returning
// to the same address does not stop it, a breakpoint does; with the stack empty it does nothing.
// Each stop counts the instructions run since the one before.
TEST(Debugger, StepOutRunsUntilTheTopSubroutineReturns) {
  DebugRig r({0x208});
  bool refusedAtTheTop = false;
  r.actions = {[&] { EXPECT_TRUE(r.dbg.StepOut()); },  // stopped first by the breakpoint, a level deeper
               [&] {
                 r.dbg.SetBreakpoint(0x208, false);
                 EXPECT_TRUE(r.dbg.StepOut());
               },
               [&] { EXPECT_TRUE(r.dbg.StepOut()); },
               [&] { refusedAtTheTop = !r.dbg.StepOut() && r.m.Paused; }};
  std::vector<std::uint64_t> counts;
  r.dbg.SetStopListener([&] {
    r.stops.push_back(r.dbg.Take());
    r.reasons.push_back(r.dbg.LastReason());
    counts.push_back(r.dbg.InstructionsSinceStop());
  });
  r.Run(1000);
  ASSERT_EQ(r.StopPCs(), (std::vector<std::int32_t>{0x208, 0x208, 0x20E, 0x204}));
  std::vector<std::int32_t> depths;
  for (const MachineSnapshot& st : r.stops) depths.push_back(st.state.StackPointer);
  EXPECT_EQ(depths, (std::vector<std::int32_t>{1, 2, 1, 0}));
  EXPECT_EQ(r.reasons, (std::vector<StopReason>{StopReason::Breakpoint, StopReason::Breakpoint, StopReason::Step,
                                                StopReason::Step}));
  // LD, CALL; ADD, SE, CALL; ADD, SE, CALL, ADD, SE (a skip), RET, RET; RET.
  EXPECT_EQ(counts, (std::vector<std::uint64_t>{2, 3, 7, 1}));
  EXPECT_TRUE(refusedAtTheTop);
}

TEST(Debugger, RunToCursorStopsAtTheFirstArrivalAtAnyDepth) {
  DebugRig r({0x200});
  std::string status;
  r.actions = {[&] { EXPECT_TRUE(r.dbg.RunToCursor(0x20E)); }, [&] { r.dbg.RunToCursor(0x206); },
               [&] { status = r.dbg.Status(); }};
  r.Run(1000);
  ASSERT_EQ(r.StopPCs(), (std::vector<std::int32_t>{0x200, 0x20E, 0x206}));
  EXPECT_EQ(r.stops[1].state.StackPointer, 3);
  EXPECT_EQ(r.reasons[1], StopReason::Cursor);
  EXPECT_EQ(r.reasons[2], StopReason::Cursor);
  EXPECT_EQ(status, "Stopped at the cursor, at 0x206");
  EXPECT_FALSE(r.dbg.RunToCursor(0x2001));
  EXPECT_FALSE(r.dbg.SetBreakpoint(-1, true));
}

TEST(Debugger, BreakIsPauseAndIsReportedAtTheNextPass) {
  Rig r;
  Debugger& dbg = r.form.debugger();
  std::vector<std::int32_t> stopPCs;
  bool pausedAtOnce = false;
  dbg.SetStopListener([&] { stopPCs.push_back(r.m.ProgramCounter); });
  r.Start();  // a program of zeros: two bytes a pass
  r.AfterInstructions(10, [&] {
    dbg.Break();
    pausedAtOnce = r.m.Paused;
  });
  r.host.At(kNever, Kind::Exit);
  bool continued = false;
  r.host.SetPumpHook([&](PumpKind kind) {
    // Continue once the stop has been reported (the rest of Break's own pass already waits).
    if (kind == PumpKind::Wait && r.m.Paused && !stopPCs.empty() && !continued) {
      continued = true;
      dbg.Continue();
    }
  });
  r.Run(50);
  EXPECT_TRUE(pausedAtOnce);
  EXPECT_EQ(stopPCs, (std::vector<std::int32_t>{0x200 + 2 * 10}));
  EXPECT_EQ(dbg.LastReason(), StopReason::Break);
  EXPECT_EQ(r.m.ProgramCounter, 0x200 + 2 * 50);
}

TEST(Debugger, AResetOrOpenRomKeepsTheBreakpointsAndThePauseAndCancelsAStep) {
  const std::string rom = TempFile("program.ch8", Asm(kRecursiveProgram));
  for (bool open : {false, true}) {
    for (bool stepping : {false, true}) {
      SCOPED_TRACE(std::string(open ? "Open ROM" : "Reset") + (stepping ? " during a step" : " while stopped"));
      DebugRig r({0x204});
      const auto restart = [&] { open ? static_cast<void>(LoadRom(r.m, rom)) : r.form.Handle(UserEvent::Kind::Reset); };
      bool pausedAfter = false;
      if (stepping) {
        // The restart comes while the step's instruction runs, at its pass's first pump.
        r.actions = {[&] { r.dbg.Step(); }};
        r.host.SetPumpHook([&](PumpKind kind) {
          if (!r.m.Paused && r.next == 1) {
            ++r.next;
            restart();
          }
          r.Act(kind);
        });
      } else {
        r.actions = {restart, [&] {
                       pausedAfter = r.m.Paused && r.m.ProgramCounter == 0x200;
                       r.dbg.Continue();
                     }};
      }
      r.Run(1000);
      EXPECT_EQ(r.StopPCs(), (std::vector<std::int32_t>{0x204, 0x204}));
      // From 0x200 again, as far as the breakpoint: the step did not stop the new run.
      EXPECT_EQ(r.reasons, std::vector<StopReason>(2, StopReason::Breakpoint));
      EXPECT_EQ(pausedAfter, !stepping);
      EXPECT_TRUE(r.dbg.HasBreakpoint(0x204));
    }
  }
}

TEST(Debugger, TheRegistersShowWhatChangedSinceTheLastStop) {
  DebugRig r({0x200});
  r.actions = {[&] { r.dbg.Step(); }};
  std::vector<std::string> changed;
  std::string pcText, screen;
  r.actions.push_back([&] {
    for (const RegisterField& f : r.dbg.Registers()) {
      if (f.changed) changed.push_back(f.name);
      if (f.name == "PC") pcText = f.text;
      if (f.name == "Screen") screen = f.text;
    }
  });
  r.Run(1000);
  EXPECT_EQ(changed, (std::vector<std::string>{"V0", "PC"}));
  EXPECT_EQ(pcText, "0x202  514");
  EXPECT_EQ(screen, "64x32");
  EXPECT_EQ(r.dbg.Breakpoints(), (std::vector<std::int32_t>{0x200}));
  EXPECT_TRUE(r.dbg.ToggleBreakpoint(0x200));
  EXPECT_TRUE(r.dbg.Breakpoints().empty());
}

// The program the watchpoints look at: each instruction from 0x202 on changes one thing more.
constexpr const char* kWritingProgram =
    "LD V1, 7\n"       // 200
    "LD I, 0x300\n"    // 202: I
    "LD B, V1\n"       // 204: 0x300..0x302 = 0, 0, 7 (only 0x302 changes)
    "ADD V3, 1\n"      // 206: V3
    "LD [I], V3\n"     // 208: 0x300..0x303 = 0, 7, 0, 1
    "end: JP end\n";   // 20A

// A run of the writing program with watches; paused, it ends.
struct WatchRig : Rig {
  Debugger& dbg = form.debugger();
  std::vector<std::int32_t> stopPCs;
  std::vector<std::int32_t> by;
  std::vector<std::vector<WatchChange>> changes;
  std::function<void()> atStop;
  WatchRig() {
    dbg.SetStopListener([this] {
      stopPCs.push_back(m.ProgramCounter);
      by.push_back(dbg.ChangedBy());
      changes.push_back(dbg.WatchChanges());
    });
    host.SetPumpHook([this](PumpKind kind) {
      if (kind != PumpKind::Wait || !m.Paused) return;
      if (atStop) {
        auto act = std::move(atStop);
        atStop = nullptr;
        act();
      } else {
        form.Handle(UserEvent::Kind::Exit);
      }
    });
    Program(Asm(kWritingProgram));
  }
  // After the script's own events: the script is never spent, so a pause is no stall.
  void Go(std::uint64_t instructions) {
    host.At(kNever, Kind::Exit);
    Run(instructions);
  }
};

TEST(Debugger, AWatchpointStopsAfterTheInstructionThatChangedWhatItWatches) {
  using K = Watch::Kind;
  const struct Case {
    const char* watch;
    std::int32_t stopAt, by;
    std::vector<WatchChange> changes;
  } cases[] = {
      {"V3", 0x208, 0x206, {{K::Register, 3, 0, 1}}},
      {"I", 0x204, 0x202, {{K::Index, 0, 0, 0x300}}},
      {"302", 0x206, 0x204, {{K::Memory, 0x302, 0, 7}}},
      // FX33 writes 0x300 and 0x301 but leaves them 0: only FX55's change counts.
      {"300:2", 0x20A, 0x208, {{K::Memory, 0x301, 0, 7}}},
      {"0x301:3", 0x206, 0x204, {{K::Memory, 0x302, 0, 7}}},
      {"303", 0x20A, 0x208, {{K::Memory, 0x303, 0, 1}}},
      {" v1 ", -1, -1, {}},  // set by the first instruction, before the watch has looked: no change after
      {"V5", -1, -1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.watch);
    WatchRig r;
    std::string why;
    // A watch set while idle sees V1 at 0; set in the first pump call it sees 7.
    r.AfterInstructions(1, [&] { ASSERT_TRUE(r.dbg.AddWatch(c.watch, why)) << why; });
    r.Go(100);
    if (c.stopAt < 0) {
      EXPECT_TRUE(r.stopPCs.empty());
      EXPECT_EQ(r.m.gate.executed, 100u);
      continue;
    }
    ASSERT_EQ(r.stopPCs, (std::vector<std::int32_t>{c.stopAt}));
    EXPECT_EQ(r.by, (std::vector<std::int32_t>{c.by}));
    EXPECT_EQ(r.changes[0], c.changes);
    EXPECT_EQ(r.dbg.LastReason(), StopReason::Watch);
    EXPECT_TRUE(r.m.Paused);
  }
}

TEST(Debugger, WatchpointsAndBreakpointsAreListedTurnedOffAndRemoved) {
  WatchRig r;
  std::string why;
  ASSERT_TRUE(r.dbg.AddWatch("I", why));
  ASSERT_TRUE(r.dbg.AddWatch("V3", why));
  ASSERT_TRUE(r.dbg.AddWatch("v3", why));  // the same watch: one entry
  ASSERT_TRUE(r.dbg.SetBreakpoint(0x208, true));
  const std::vector<StopEntry> listed = r.dbg.StopList();
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_EQ(listed[0].text, "Break at 0x208");
  EXPECT_EQ(listed[1].text, "Watch I");
  EXPECT_EQ(listed[2].text, "Watch V3");
  const int watchI = listed[1].id, watchV3 = listed[2].id;
  EXPECT_TRUE(r.dbg.EnableStop(watchI, false));
  EXPECT_TRUE(r.dbg.EnableStop(0x208, false));
  EXPECT_FALSE(r.dbg.HasBreakpoint(0x208));  // off, still listed
  EXPECT_EQ(r.dbg.StopList().size(), 3u);
  EXPECT_FALSE(r.dbg.EnableStop(0x20A, true));  // no breakpoint there
  EXPECT_FALSE(r.dbg.RemoveStop(StopEntry::kWatchIds + 99));
  // I off and the breakpoint off: V3's watch is the first stop; then it goes, the breakpoint
  // comes back on, and a Reset runs the program again as far as it.
  r.atStop = [&] {
    EXPECT_TRUE(r.dbg.RemoveStop(watchV3));
    EXPECT_TRUE(r.dbg.EnableStop(0x208, true));
    r.form.Handle(UserEvent::Kind::Reset);
    r.dbg.Continue();
  };
  r.Go(100);
  EXPECT_EQ(r.stopPCs, (std::vector<std::int32_t>{0x208, 0x208}));
  EXPECT_EQ(r.changes[0], (std::vector<WatchChange>{{Watch::Kind::Register, 3, 0, 1}}));
  EXPECT_TRUE(r.changes[1].empty());  // the breakpoint's stop
  ASSERT_EQ(r.dbg.StopList().size(), 2u);
  EXPECT_FALSE(r.dbg.StopList()[1].on);
  EXPECT_TRUE(r.dbg.RemoveStop(0x208));
  EXPECT_TRUE(r.dbg.RemoveStop(watchI));
  EXPECT_TRUE(r.dbg.StopList().empty());
  EXPECT_FALSE(r.m.stops.watching);
}

// After a Reset the watch looks afresh: what Open ROM (or Reset) changed is no instruction's change.
TEST(Debugger, AnOpenRomIsNoChangeAWatchpointStopsAt) {
  WatchRig r;
  std::string why;
  ASSERT_TRUE(r.dbg.AddWatch("200:2", why));  // the first instruction's bytes, which Open ROM changes
  ASSERT_TRUE(r.dbg.SetBreakpoint(0x206, true));
  const std::string other = TempFile("other.ch8", Asm(std::string("LD V1, 8\n") + (kWritingProgram + 9)));
  r.atStop = [&] {
    ASSERT_TRUE(LoadRom(r.m, other));
    r.dbg.Continue();
    r.atStop = [] {};
  };
  r.Go(100);
  EXPECT_EQ(r.stopPCs, (std::vector<std::int32_t>{0x206, 0x206}));
  EXPECT_EQ(r.dbg.LastReason(), StopReason::Breakpoint);
  EXPECT_EQ(r.m.Memory[0x201], 8);
}

// Paused, the registers, I, the timers, PC and memory take typed hexadecimal, and the machine
// goes on from what was typed; a watch takes an edit as no instruction's change.
TEST(Debugger, EditsWhilePausedAreWhereTheMachineGoesOnFrom) {
  WatchRig r;
  std::string why;
  ASSERT_TRUE(r.dbg.SetBreakpoint(0x206, true));  // before ADD V3, 1
  std::string refusedWhileRunning;
  r.AfterInstructions(1, [&] {
    EXPECT_FALSE(r.dbg.Edit("V3", "1", refusedWhileRunning));
    ASSERT_TRUE(r.dbg.AddWatch("V3", why));
  });
  r.atStop = [&] {
    for (const auto& [target, value] : std::vector<std::pair<std::string, std::string>>{
             {"V3", "0x41"}, {"I", "310"}, {"DT", "3C"}, {"ST", "0"}, {"M2000", "ff"}, {"PC", "206"}}) {
      EXPECT_TRUE(r.dbg.Edit(target, value, why)) << target << ": " << why;
    }
    r.dbg.Continue();
    r.atStop = [] {};
  };
  r.Go(100);
  EXPECT_EQ(refusedWhileRunning, "pause the machine to edit it");
  // The watch saw 0x41 become 0x42, after the ADD; then FX55 wrote V0..V3 from 0x310.
  ASSERT_EQ(r.stopPCs, (std::vector<std::int32_t>{0x206, 0x208}));
  EXPECT_EQ(r.changes[1], (std::vector<WatchChange>{{Watch::Kind::Register, 3, 0x41, 0x42}}));
  EXPECT_EQ(r.m.Index, 0x310);
  EXPECT_EQ(r.m.DelayTimer, 0x3B);  // one pass has stepped it down since
  EXPECT_EQ(r.m.Memory[0x2000], 0xFF);
  EXPECT_EQ(r.m.Memory[0x313], 0);  // not yet: paused after the ADD, before FX55
  EXPECT_EQ(r.m.ProgramCounter, 0x208);
}

TEST(Debugger, ABadEditSaysWhyAndChangesNothing) {
  const struct {
    const char* target;
    const char* value;
    const char* why;
  } cases[] = {
      {"V3", "100", "V3 takes 00 to FF"},
      {"VF", "G", "VF: \"G\" is not a hexadecimal number"},
      {"V3", "-1", "V3: \"-1\" is not a hexadecimal number"},
      {"V3", " ", "V3: type a hexadecimal value"},
      {"I", "10000", "I takes 0 to FFFF"},
      {"PC", "2000", "PC takes 0 to 1FFF"},
      {"DT", "1FF", "DT takes 00 to FF"},
      {"M300", "100", "the byte at 300 takes 00 to FF"},
      {"M2001", "0", "there is no byte 2001 in memory"},
      {"Mxyz", "0", "there is no byte xyz in memory"},
      {"SP", "1", "there is no register SP"},
      {"VG", "1", "there is no register VG"},
  };
  Rig r;
  r.Program(Asm(kRecursiveProgram));
  Debugger& dbg = r.form.debugger();
  // Every field of the machine, as text.
  const auto fields = [](const MachineSnapshot& snapshot) {
    std::string t;
    ForEachField(snapshot, [&](std::string_view name, const auto& v) {
      using T = std::decay_t<decltype(v)>;
      t.append(name);
      t += '=';
      if constexpr (std::is_same_v<T, std::string>) {
        t += v;
      } else if constexpr (std::is_arithmetic_v<T>) {
        t += std::to_string(v);
      } else {
        for (const auto x : v) t += std::to_string(x) + ",";
      }
      t += ';';
    });
    return t;
  };
  const std::string before = fields(dbg.Take());
  const auto memory = r.m.Memory;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.target) + "=" + c.value);
    std::string why;
    EXPECT_FALSE(dbg.Edit(c.target, c.value, why));
    EXPECT_EQ(why, c.why);
    EXPECT_EQ(dbg.CheckEdit(c.target, c.value), c.why);
  }
  EXPECT_EQ(fields(dbg.Take()), before);
  EXPECT_EQ(r.m.Memory, memory);
  EXPECT_EQ(dbg.CheckEdit("M2000", "0xFF"), "");  // not running: edits are taken
}

TEST(Debugger, AWatchIsReadOrRefusedWithItsReason) {
  const struct Case {
    const char* text;
    bool hex;
    bool ok;
    Watch::Kind kind;
    std::int32_t address, length;
    const char* why;
  } cases[] = {
      {"VF", true, true, Watch::Kind::Register, 0, 1, ""},
      {"300:10", true, true, Watch::Kind::Memory, 0x300, 16, ""},
      {"300:10", false, true, Watch::Kind::Memory, 300, 10, ""},
      {"0x300:0x10", false, true, Watch::Kind::Memory, 0x300, 16, ""},
      {"2000", true, true, Watch::Kind::Memory, 0x2000, 1, ""},
      {"2000:2", true, false, Watch::Kind::Memory, 0, 0, "past 0x2000"},
      {"2001", true, false, Watch::Kind::Memory, 0, 0, "a watch is V0 to VF, I, or an address"},
      {"VG", true, false, Watch::Kind::Memory, 0, 0, "a watch is V0 to VF"},
      {"300:0", true, false, Watch::Kind::Memory, 0, 0, "the length after ':'"},
      {"300:", true, false, Watch::Kind::Memory, 0, 0, "the length after ':'"},
      {"", true, false, Watch::Kind::Memory, 0, 0, "a watch is"},
      {"2A4", false, false, Watch::Kind::Memory, 0, 0, "decimal or 0x hexadecimal"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Watch w;
    std::string why;
    ASSERT_EQ(Debugger::ParseWatch(c.text, c.hex, w, why), c.ok) << why;
    if (!c.ok) {
      EXPECT_NE(why.find(c.why), std::string::npos) << why;
      continue;
    }
    EXPECT_EQ(w.kind, c.kind);
    if (c.kind == Watch::Kind::Memory) {
      EXPECT_EQ(w.address, c.address);
      EXPECT_EQ(w.length, c.length);
    } else {
      EXPECT_EQ(w.reg, 15);
    }
  }
}

TEST(Debugger, AnIdleDebuggerLeavesTheLoopNothingToTest) {
  // Set while running and cleared again, a breakpoint leaves no mark the loop looks at; nor
  // does a stop, once Continue has run on from it.
  Rig r;
  Debugger& dbg = r.form.debugger();
  std::vector<bool> armed;
  std::vector<std::int32_t> stops;
  dbg.SetStopListener([&] { stops.push_back(r.m.ProgramCounter); });
  r.Program(Asm(kRecursiveProgram));
  r.AfterInstructions(5, [&] { dbg.SetBreakpoint(0x300, true); armed.push_back(r.m.stops.armed); });
  r.AfterInstructions(10, [&] { dbg.SetBreakpoint(0x300, false); armed.push_back(r.m.stops.armed); });
  r.AfterInstructions(12, [&] { dbg.SetBreakpoint(0x206, true); });
  r.host.At(kNever, Kind::Exit);
  r.host.SetPumpHook([&](PumpKind kind) {
    if (kind == PumpKind::Wait && r.m.Paused) {
      dbg.SetBreakpoint(0x206, false);
      dbg.Continue();
    }
  });
  r.Run(100);
  armed.push_back(r.m.stops.armed);
  EXPECT_EQ(armed, (std::vector<bool>{true, false, false}));
  EXPECT_EQ(stops, (std::vector<std::int32_t>{0x206}));
  EXPECT_EQ(r.m.gate.executed, 100u);
}

// Break while the program runs at Speed 500: the pass's remaining pump calls are waits, and the
// stop is reported at the next pass, not passed over by a clock that skips to the next event.
TEST(Debugger, ABreakIsReportedAtTheNextPassWhenTheNextEventIsFarOff) {
  Rig r;
  Debugger& dbg = r.form.debugger();
  std::vector<std::uint64_t> stopClocks;
  dbg.SetStopListener([&] { stopClocks.push_back(r.host.clock()); });
  r.host.SetHScroll1(500);
  r.Program(Asm({"loop: ADD V0, 1", "JP loop"}));
  r.AfterInstructions(100, [&] { dbg.Break(); });
  r.host.At(1000000, Kind::Continue);
  r.Run(2000);
  ASSERT_EQ(stopClocks.size(), 1u);
  EXPECT_LT(stopClocks[0], 100u + 2 * 500) << "within the pass after the Break";
  EXPECT_EQ(r.m.gate.executed, 2000u) << "Continue ran the program on";
}

TEST(Debugger, AnyStormOfButtonsOnAnyProgramLeavesTheMachineSound) {
  // Arbitrary programs; every button, breakpoint, Reset and Pause at random moments, as a user
  // who clicks whatever, however often. The loop never nests, every stop is a pause, and the run
  // ends when its limit comes.
  using K = UserEvent::Kind;
  const K kinds[] = {K::Break, K::Continue, K::Step, K::StepOver, K::RunToCursor, K::ToggleBreakpoint,
                     K::Reset, K::Pause};
  for (unsigned seed = 1; seed <= 30; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    Rig r;
    std::vector<std::uint8_t> program(256);
    for (auto& b : program) b = std::uint8_t(random());
    r.Program(program);
    int stopsWhileRunning = 0;
    r.form.debugger().SetStopListener([&] { stopsWhileRunning += r.m.Paused ? 0 : 1; });
    std::uint64_t at = 0;
    for (int i = 0; i < 400; ++i) {
      at += random() % 40;
      const K kind = kinds[random() % std::size(kinds)];
      // Addresses mostly inside the program, sometimes anywhere, now and then outside memory.
      const int address = random() % 4 == 0 ? int(random() % 8200) - 4 : 0x200 + int(random() % 256);
      r.host.At(at, kind, address);
    }
    r.host.At(at + 1, K::Exit);
    r.Run(20000);
    EXPECT_TRUE(r.host.ended());
    EXPECT_LE(r.host.maxPumpDepth(), 2);
    EXPECT_EQ(r.m.runDepth, 0);
    EXPECT_EQ(stopsWhileRunning, 0);
    EXPECT_GT(r.m.stops.stops, 10u);  // the storm did stop the machine, many times
  }
}

// The same storm with watchpoints: set, turned on and off, removed, over programs that write
// memory and registers anywhere, with Step out among the buttons. Every watch stop names a change.
TEST(Debugger, AStormOfWatchpointsLeavesTheMachineSound) {
  using K = UserEvent::Kind;
  const K kinds[] = {K::AddWatch, K::EnableStop, K::DisableStop, K::RemoveStop, K::ToggleBreakpoint,
                     K::Continue, K::Step, K::StepOut, K::Reset, K::Pause};
  const char* watches[] = {"V0", "VF", "I", "200:100", "0:2001", "1000:50", "2000", "300", "bad"};
  int allWatchStops = 0;
  for (unsigned seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    Rig r;
    std::vector<std::uint8_t> program(256);
    for (auto& b : program) b = std::uint8_t(random());
    r.Program(program);
    int stopsWhileRunning = 0, watchStopsWithoutChange = 0, watchStops = 0;
    Debugger& dbg = r.form.debugger();
    dbg.SetStopListener([&] {
      stopsWhileRunning += r.m.Paused ? 0 : 1;
      if (dbg.LastReason() == StopReason::Watch) {
        ++watchStops;
        watchStopsWithoutChange += dbg.WatchChanges().empty() ? 1 : 0;
      }
    });
    std::uint64_t at = 0;
    for (int i = 0; i < 400; ++i) {
      at += random() % 40;
      const K kind = kinds[random() % std::size(kinds)];
      const int id = random() % 2 ? StopEntry::kWatchIds + 1 + int(random() % 8) : 0x200 + int(random() % 256);
      r.host.At(at, UserEvent{kind, id, watches[random() % std::size(watches)]});
    }
    r.host.At(at + 1, K::Exit);
    r.Run(20000);
    EXPECT_TRUE(r.host.ended());
    EXPECT_EQ(r.m.runDepth, 0);
    EXPECT_EQ(stopsWhileRunning, 0);
    EXPECT_EQ(watchStopsWithoutChange, 0);
    EXPECT_GT(r.m.stops.stops, 10u);
    allWatchStops += watchStops;
  }
  EXPECT_GT(allWatchStops, 20);  // the watches did stop the machine
}

}  // namespace
}  // namespace pw::test
