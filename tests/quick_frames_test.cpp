// The frames' quick run (and, where stops are armed, Pixelwren's own quick passes) against the full pass: random programs of the instructions it runs among
// others, on every frame-paced machine, run untraced (the quick run takes what it can), traced
// and with every pump call reaching the host (the full pass runs everything): the machine, the
// screen and the outputs end the same, and so does every state seen at a scripted event.
#include <random>

#include <gtest/gtest.h>

#include "frontend/debugger.h"
#include "frontend/machine_choice.h"
#include "tests/support/rig.h"

namespace pw::test {
namespace {

struct Way {
  const char* name;
  bool debug;
  bool everyPump;
  std::vector<std::int32_t> breakpoints = {};
  std::vector<std::string> watches = {};
};
const Way kWays[] = {{"quick", false, false}, {"traced", true, false}, {"every pump", false, true}};

// The states seen at the scripted events (every `step` instructions from `first`) and at the end,
// and the fault's message, of a ROM run one way.
std::pair<std::vector<std::uint64_t>, std::string> RunOneWay(const MachineRules& machine, const std::vector<std::uint8_t>& rom,
                                                             const Way& way, std::uint64_t first, std::uint64_t step) {
  std::vector<std::uint64_t> states;
  Rig r;
  if (way.everyPump) r.host.SetPumpHook([](PumpKind) {});
  if (machine.Described()) r.host.SetHScroll1(0);  // Pixelwren's own quick passes run at Speed 0
  r.host.AtCall(0, [&r, debug = way.debug] { r.host.SetCheck1(debug); });
  r.BeforeStart([&r, &machine, rom, &way] {
    ChooseMachine(r.m, machine);
    for (const std::int32_t a : way.breakpoints) r.form.debugger().SetBreakpoint(a, true);
    for (const std::string& w : way.watches) {
      std::string why;
      EXPECT_TRUE(r.form.debugger().AddWatch(w, why)) << why;
    }
    r.m.rules.instructionsPerFrame = 1000;
    r.m.romBytes = rom;
    // Pixelwren's own Reset leaves memory as it is: the program goes in as a ROM loaded.
    if (machine.Described()) std::copy(rom.begin(), rom.end(), r.m.Memory.begin() + kProgramStart);
  });
  r.Start();
  for (std::uint64_t at = first; at < 20000; at += step) {
    r.host.AtCall(at, [&r, &states] { states.push_back(StateDigest(r)); });
  }
  if (machine.Described()) r.host.At(40000, Kind::Exit);  // a stop at Speed 0 waits for an event
  r.Run(20000);
  states.push_back(StateDigest(r));
  const StopMarks& stops = r.m.stops;
  states.insert(states.end(), {std::uint64_t(stops.reason), std::uint64_t(stops.stopAddress), stops.stops,
                               stops.executedAtStop, std::uint64_t(stops.changedBy), stops.changes.size()});
  return {states, r.m.faultMessage};
}

TEST(QuickFrames, TheEndsOfMemoryAndXoChipsLongLoadAsTheFullPassHasThem) {
  struct Case {
    const char* name;
    const MachineRules& machine;
    std::vector<std::uint8_t> rom;
    const char* fault;
  };
  std::vector<std::uint8_t> runOff(0xE00, 0x70);  // 70 70: V0 += 0x70, to the end of memory
  std::vector<std::uint8_t> toTheTop(0xE00, 0);  // a jump to the last word, 7001
  toTheTop[0] = 0x1F;
  toTheTop[1] = 0xFE;
  toTheTop[0xDFE] = 0x70;
  toTheTop[0xDFF] = 0x01;
  std::vector<std::uint8_t> longLoads;  // a skip over each F000 NNNN, both taken and not
  for (int k = 0; k < 40; ++k) {
    const std::uint8_t part[] = {0x30, std::uint8_t(k & 1), 0xF0, 0x00, 0x12, 0x34, 0x70, 0x01};
    longLoads.insert(longLoads.end(), std::begin(part), std::end(part));
  }
  longLoads.insert(longLoads.end(), {0x12, 0x00});
  const Case cases[] = {
      {"BNNN past the end", kChip8Machine, {0x60, 0xF0, 0x70, 0x01, 0xBF, 0x10},
       "The program stopped: it ran past the end of memory (an instruction fetch at 1001) after the instruction at 204: B F 1 0."},
      {"1NNN to the last word", kChip8Machine, toTheTop,
       "The program stopped: it ran past the end of memory (an instruction fetch at 1000) after the instruction at FFE: 7 0 0 1."},
      {"run off the end", kSchipMachine, runOff,
       "The program stopped: it ran past the end of memory (an instruction fetch at 1000) after the instruction at FFE: 7 0 7 0."},
      {"XO-CHIP's long loads skipped", kXoChipMachine, longLoads, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto quick = RunOneWay(c.machine, c.rom, kWays[0], 7, 333);
    EXPECT_EQ(quick.second, c.fault);
    for (std::size_t w = 1; w < std::size(kWays); ++w) EXPECT_EQ(RunOneWay(c.machine, c.rom, kWays[w], 7, 333), quick) << kWays[w].name;
  }
}

TEST(QuickFrames, BreakpointsAndWatchpointsStopTheQuickRunAsTheyStopTheFullPass) {
  // The register loop of the counts (bench/count.sh) with a call into a routine that stores, and
  // stops armed in it: the quick run and the full pass (traced) must stop alike, or never.
  const std::vector<std::uint8_t> rom = {0x60, 0x01, 0x70, 0x01, 0x80, 0x14, 0x80, 0x15, 0x80, 0x12, 0x75, 0x00,
                                         0x22, 0x12, 0x12, 0x02, 0x00, 0x00, 0xA3, 0x00, 0xF0, 0x55, 0x00, 0xEE};
  struct Stops {
    const char* name;
    std::vector<std::int32_t> breakpoints;
    std::vector<std::string> watches;
  };
  const Stops cases[] = {
      {"a breakpoint never reached", {0x300}, {}},
      {"a breakpoint in the loop", {0x206}, {}},
      {"a breakpoint in the routine", {0x214}, {}},
      {"a register nothing writes", {}, {"V5"}},
      {"a register the loop writes", {}, {"V0"}},
      {"the flag", {}, {"VF"}},
      {"I", {}, {"I"}},
      {"memory the routine writes", {}, {"0x300:16"}},
      {"memory nothing writes", {0x400}, {"0x500:16", "V7"}},
  };
  // And the Index instructions that add to I and point it at a digit, each its own loop after a
  // register write (V5 += 1, I += V5; V0 += 1, I := V0's digit), where it is the first to change I.
  const std::pair<const char*, std::vector<std::uint8_t>> programs[] = {
      {"the register loop", rom},
      {"I += V5", {0x75, 0x01, 0xF5, 0x1E, 0x12, 0x02}},
      {"I := V0's digit", {0x70, 0x01, 0xF0, 0x29, 0x12, 0x02}},
  };
  for (const MachineRules* machine : {&kPixelwrenMachine, &kChip8Machine, &kXoChipMachine}) {
    for (const auto& [program, bytes] : programs) {
      for (const Stops& c : cases) {
        SCOPED_TRACE(std::string(machine->id) + ": " + program + ", " + c.name);
        const Way quick{"quick", false, false, c.breakpoints, c.watches};
        const Way full{"traced", true, false, c.breakpoints, c.watches};
        EXPECT_EQ(RunOneWay(*machine, bytes, full, 50, 777), RunOneWay(*machine, bytes, quick, 50, 777));
      }
    }
  }
}

TEST(QuickFrames, TheQuickRunAndTheFullPassRunEveryProgramAlike) {
  // The instructions the quick run takes, and some it leaves (sprites, memory, timers, calls,
  // XO-CHIP's four-byte F000 NNNN that a skip passes whole). Jumps stay near the start, but B
  // (and a jump made from the top of memory) can leave it; seeds above 8 have no jumps, so the
  // program runs on to the end of memory.
  const std::uint16_t forms[] = {0x1000, 0xB000, 0x3000, 0x4000, 0x5000, 0x9000, 0x6000, 0x7000, 0x8000,
                                 0x8001, 0x8002, 0x8003, 0x8004, 0x8005, 0x8006, 0x8007, 0x800E, 0xA000,
                                 0xD005, 0xF055, 0xF01E, 0xF015, 0xF007, 0x2000, 0x00EE, 0xF000};
  const MachineRules* machines[] = {&kChip8Machine, &kSchipMachine, &kModernChip8Machine, &kChip48Machine,
                                    &kXoChipMachine};
  for (const MachineRules* machine : machines) {
    for (std::uint64_t seed = 1; seed <= 10; ++seed) {
      SCOPED_TRACE(std::string(machine->id) + " seed " + std::to_string(seed));
      const bool straight = seed > 8;
      std::mt19937_64 random(seed);
      const auto below = [&](std::uint64_t n) { return random() % n; };
      std::vector<std::uint8_t> rom(std::size_t(machine->memorySize > 0x1000 ? 0x1000 : machine->memorySize) - 0x200);
      for (std::size_t a = 0; a + 1 < rom.size(); a += 2) {
        std::uint16_t word = forms[below(std::size(forms))];
        if ((word & 0xF000) == 0x1000 || (word & 0xF000) == 0x2000) {
          word = std::uint16_t(word | (0x200 + 2 * below(64)));
        } else if (word == 0xF000) {
          // F000 NNNN on XO-CHIP; elsewhere no instruction, which stops the machine.
          if (machine != &kXoChipMachine) word = 0x6000;
        } else {
          word = std::uint16_t(word | (below(16) << 8) | ((word & 0xFF) == 0 ? below(256) : (below(16) << 4)));
        }
        if (straight && ((word & 0xF000) == 0x1000 || (word & 0xF000) == 0x2000 || (word & 0xF000) == 0xB000 ||
                         word == 0x00EE)) {
          word = std::uint16_t(0x7000 | (word & 0x0FFF));
        }
        rom[a] = std::uint8_t(word >> 8);
        rom[a + 1] = std::uint8_t(word);
      }
      const std::uint64_t first = 1 + below(500), step = 500 + below(2000);
      const auto quick = RunOneWay(*machine, rom, kWays[0], first, step);
      for (std::size_t w = 1; w < std::size(kWays); ++w) {
        EXPECT_EQ(RunOneWay(*machine, rom, kWays[w], first, step), quick) << kWays[w].name;
      }
      std::string faults[1] = {quick.second};
      if (straight) {
        EXPECT_NE(faults[0], "");  // ran on, until an instruction stopped it
      }
    }
  }
}

}  // namespace
}  // namespace pw::test
