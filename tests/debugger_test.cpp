// The debugger's model on the real program: breakpoints stop before their instruction, the
// steps stop where they should (a recursive call included), Break and Continue are Pause,
// a Reset or Open ROM keeps the breakpoints, and the views see what changed.
#include <algorithm>
#include <functional>
#include <random>
#include <string>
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
    EXPECT_EQ(Debugger::ReturnStack(r.stops[0]), (std::vector<std::int16_t>{0x204}));
    EXPECT_EQ(Debugger::ReturnStack(r.stops[2]), (std::vector<std::int16_t>{0x20E, 0x20E, 0x204}));  // newest first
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
  EXPECT_EQ(dbg.ReturnStack(), (std::vector<std::int16_t>{0x202}));  // the state at the fault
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

}  // namespace
}  // namespace pw::test
