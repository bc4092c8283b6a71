// The run loop: delay timer steps, Pause, Speed, the tone, restarts and the end.
#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <type_traits>

#include <gtest/gtest.h>

#include "core/snapshot.h"
#include "tests/support/program.h"
#include "tests/support/rig.h"

namespace pw::test {
namespace {

// 0000 runs no handler, so a program of zeros simply walks through memory two bytes a pass.
TEST(RunLoop, DelayTimerStopsAtOneBetweenTicksAndReachesZeroAtATick) {
  for (bool paused : {false, true}) {
    Rig r;
    std::vector<std::int32_t> seen;
    r.BeforeStart([&] { r.m.DelayTimer = 5; r.m.Paused = paused; });
    r.Start();
    // Watch the timer after each of the next six passes (the clock counts paused passes too).
    for (int i = 1; i <= 6; ++i) r.host.AtCall(std::uint64_t(i), [&] { seen.push_back(r.m.DelayTimer); });
    r.AfterInstructions(7, Kind::Tick);
    r.AfterInstructions(8, [&] { seen.push_back(r.m.DelayTimer); });
    r.AfterInstructions(9, Kind::Exit);
    r.host.SetHScroll1(1);
    r.Run(1000);
    EXPECT_EQ(seen, (std::vector<std::int32_t>{4, 3, 2, 1, 1, 1, 0})) << "paused=" << paused;
  }
}

// The sound timer, set by FX18 or found set at the start, becomes one tone of its length (5 ms a
// count) at the next tick, and is 0 from then on: a second tick makes no second tone.
TEST(RunLoop, TheSoundTimerBecomesOneToneAtTheNextTick) {
  const struct {
    const char* what;
    std::vector<std::uint8_t> program;
    std::int32_t sound;  // the sound timer at the start
    std::vector<std::uint64_t> ticks;
    int milliseconds;
  } cases[] = {
      {"set by FX18", Asm({"LD V1, 60", "LD ST, V1", "loop: JP loop"}), 0, {5}, 300},
      {"set at the start, two ticks", Asm({"loop: JP loop"}), 10, {5, 6}, 50},
  };
  for (const auto& c : cases) {
    Rig r;
    r.Program(c.program);
    r.InFirstPump([&] { r.m.SoundTimer = c.sound; });
    for (std::uint64_t at : c.ticks) r.host.At(at, Kind::Tick);
    r.Run(10);
    ASSERT_EQ(r.host.tones().size(), 1u) << c.what;
    EXPECT_EQ(r.host.tones()[0].hertz, 500) << c.what;
    EXPECT_EQ(r.host.tones()[0].milliseconds, c.milliseconds) << c.what;
    EXPECT_EQ(r.m.SoundTimer, 0) << c.what;
  }
}

TEST(RunLoop, PauseTwiceResumesAtTheSameInstruction) {
  Rig r;
  std::int32_t pcAtPause = -1, pcWhilePaused = -1;
  r.host.SetHScroll1(1);
  r.Start();
  r.AfterInstructions(10, Kind::Pause);
  r.AfterInstructions(10, [&] { pcAtPause = r.m.ProgramCounter; });
  r.AfterInstructions(500, [&] { pcWhilePaused = r.m.ProgramCounter; });
  r.AfterInstructions(500, Kind::Pause);
  r.Run(20);
  EXPECT_EQ(pcAtPause, 0x200 + 2 * 10);
  EXPECT_EQ(pcWhilePaused, pcAtPause);
  EXPECT_EQ(r.m.ProgramCounter, 0x200 + 2 * 20);
}

TEST(RunLoop, APumpCallThatResumesMakesTheRestOfItsPassRunOn) {
  // Each pump call of a pass is a wait only while the machine is paused at that call: once a
  // pump call resumes it, the rest of the pass no longer waits, so the last scripted event
  // (the resume) does not leave the run stopped as "waiting" while the machine runs.
  for (int speed : {0, 2, 5, 7, 1000}) {
    Rig r;
    r.Program(Asm({"ADD V0, 1", "JP 0x200"}));  // V0 += 1, jump back: counts for ever
    r.host.SetHScroll1(speed);
    r.AfterInstructions(5, Kind::Pause);
    r.AfterInstructions(300, Kind::Pause);
    r.Run(400);
    EXPECT_FALSE(r.host.stalled()) << "speed " << speed;
    EXPECT_TRUE(r.host.stoppedAtLimit()) << "speed " << speed;
    EXPECT_EQ(r.m.gate.executed, 400u) << "speed " << speed;
    EXPECT_EQ(r.m.Reg[0], 200) << "speed " << speed;
  }
}

TEST(RunLoop, AWaitForAFarEventEndsAfterAFewPumpCallsWithTheSameOutcome) {
  // The clock counts the pump calls of a wait; it moves straight on to the next event or to a
  // tick that changes something, so the wait costs pump calls for what happens, not for the time.
  constexpr std::uint64_t kFar = UINT64_MAX, kNear = 1000000;
  const struct {
    const char* what;
    bool paused;  // else FX0A waits for the key
    std::int32_t delay, sound;
    std::uint64_t tickEvery, at;
    std::size_t tones;
  } cases[] = {
      {"FX0A, timers at rest", false, 0, 0, std::uint64_t(1) << 62, kFar, 0},
      {"FX0A, both timers running", false, 5, 3, 1000, kFar, 1},
      {"FX0A, the same with a near key", false, 5, 3, 1000, kNear, 1},
      {"FX0A, no timer ticks at all", false, 0, 4, 0, kFar, 0},
      {"paused: the passes count the delay timer down first", true, 200, 0, 100000, kFar, 0},
      {"paused, the same with a near resume", true, 200, 0, 100000, kNear, 0},
  };
  for (const auto& c : cases) {
    Rig r;
    r.host.SetHScroll1(5);
    if (c.tickEvery == 0) r.host.AtCall(0, [&] { r.host.SetTimer1Enabled(false); });
    else r.host.SetTickEvery(c.tickEvery);
    r.host.AtCall(0, [&] { r.m.DelayTimer = c.delay; r.m.SoundTimer = c.sound; r.m.Paused = c.paused; });
    if (c.paused) r.Program({0x00, 0x00});  // a program of zeros
    else r.Program(Asm({"LD V3, K"}));     // then zeros
    std::uint64_t clockAtEvent = 0;
    std::int32_t delayAtEvent = -1;
    // A wait that crept on one pump call at a time would be stopped here, long before the event.
    r.host.AtCall(200000, [&] { if (r.host.pumpCalls() > 100000) r.form.Handle(Kind::Exit); });
    if (c.paused) r.host.At(c.at, Kind::Pause);
    else r.host.At(c.at, Kind::KeyDown, 102);  // keypad 6: slot 6
    r.host.AtCall(c.at, [&] { clockAtEvent = r.host.clock(); delayAtEvent = r.m.DelayTimer; });
    r.Run(3);
    EXPECT_TRUE(r.host.stoppedAtLimit()) << c.what;
    EXPECT_LT(r.host.pumpCalls(), 2000u) << c.what;
    EXPECT_EQ(clockAtEvent, c.at) << c.what;
    EXPECT_EQ(delayAtEvent, c.tickEvery == 0 ? c.delay : 0) << c.what;
    EXPECT_EQ(r.host.toneCount(), c.tones) << c.what;
    if (c.tones > 0) {
      EXPECT_EQ(r.host.tones()[0].milliseconds, 5 * c.sound) << c.what;
    }
    if (!c.paused) {
      EXPECT_EQ(r.m.Reg[3], 6) << c.what;
    }
  }
}

TEST(RunLoop, PauseBeforeTheFirstResetMakesTheRunStartPaused) {
  Rig r;
  r.BeforeStart(Kind::Pause);
  r.BeforeStart([&] { r.host.Picture1().FillBox(0, 0, 10, 10, MakeColour(0, 200, 255)); });
  r.Start();
  r.AfterInstructions(300, Kind::Exit);
  r.Run(1000);
  EXPECT_EQ(r.m.ProgramCounter, 0x200);
  EXPECT_EQ(r.m.gate.executed, 0u);
  EXPECT_EQ(r.host.Picture1().ReadPixel(5, 5), 0u);  // Reset cleared the screen all the same
}

TEST(RunLoop, SpeedIsTheNumberOfPumpCallsPerPass) {
  // While paused every pump call of a pass counts on the script's clock, and every pass
  // counts the delay timer down once: so the clock's advance per pass is the pump count.
  for (int speed : {0, 1, 1000}) {
    Rig r;
    r.host.SetHScroll1(speed);
    r.BeforeStart([&] { r.m.DelayTimer = 250; r.m.Paused = true; });
    r.Start();
    std::int32_t before = 0, after = 0;
    r.AfterInstructions(100, [&] { before = r.m.DelayTimer; });
    r.host.AtCall(100 + 3000, [&] { after = r.m.DelayTimer; });
    r.host.At(100 + 3000, Kind::Exit);
    r.Run(10);
    const int perPass = speed == 0 ? 1 : speed;  // at Speed 0 the host keeps a paused machine alive
    EXPECT_EQ(before - after, std::min(3000 / perPass, before - 1)) << "speed " << speed;
  }
}

TEST(RunLoop, FetchFromTheLastAddressWorksAndTheNextIsAFault) {
  Rig r;
  r.BeforeStart([&] { r.m.Memory[0x1FFF] = 0x00; r.m.Memory[0x2000] = 0x00; });
  r.Start();
  r.InFirstPump([&] { r.m.ProgramCounter = 0x1FFF; });
  r.host.SetEchoMessages(false);
  r.Run(100);
  EXPECT_TRUE(r.m.faulted);
  EXPECT_EQ(r.m.ProgramCounter, 0x2001);  // the pass at 0x1FFF ran; the one at 0x2001 did not
  ASSERT_EQ(r.host.messages().size(), 1u);
  EXPECT_EQ(r.host.messages()[0].title, "Pixelwren");
  EXPECT_NE(r.host.messages()[0].text.find("2001"), std::string::npos);
}

TEST(RunLoop, ResetInsideAHandlersFirstPumpChangesNothing) {
  // E19E with V1 = 0 and no key held would skip. A Reset handled in its first pump call
  // abandons it before it reads anything: no skip, no line end, and the run starts over.
  Rig r;
  r.Program(Asm({"SKP V1"}));
  std::int32_t pcAfterReset = -1;
  r.InFirstPump(Kind::Reset);  // delivered inside the first instruction's pump call
  r.InFirstPump([&] { pcAfterReset = r.m.ProgramCounter; });
  r.AfterInstructions(1, [&] { EXPECT_EQ(r.m.ProgramCounter, 0x204); });  // the new run's E19E skipped
  r.Run(1);
  EXPECT_EQ(pcAfterReset, 0x200);
  EXPECT_EQ(r.host.Text1().Text(),
            "200: E 1 9 E -> SkipIfKeyPressed"      // abandoned: no line end
            "200: E 1 9 E -> SkipIfKeyPressed\r\n");
  EXPECT_EQ(r.m.gate.executed, 1u);
}

TEST(RunLoop, ExitFromInsideNestedWaitsEndsAtOnce) {
  // FX0A waits; inside it two key buttons start nested rebindings; Exit ends all three.
  Rig r;
  r.Program(Asm({"LD V3, K"}));
  r.AfterInstructions(2, Kind::Button, 4);
  r.AfterInstructions(4, Kind::Button, 5);
  r.AfterInstructions(6, Kind::Exit);
  r.AfterInstructions(8, Kind::KeyDown, 65);  // never delivered: the program has ended
  r.Run(100);
  EXPECT_TRUE(r.host.ended());
  EXPECT_FALSE(r.m.running);
  EXPECT_EQ(r.m.KeyMap[5], 101);  // nothing was bound
  EXPECT_EQ(r.m.KeyMap[6], 102);
  EXPECT_EQ(r.m.Reg[3], 0);
  EXPECT_EQ(r.m.LastKeyCode, 0);
  EXPECT_EQ(r.host.Label1(), "Waiting for key...");
}

// One look at a run, at a pump call of its script: the clock, the pump calls, the trace box and
// every field of the machine and the screen.
struct Take {
  std::uint64_t clock = 0;
  std::uint64_t pumps = 0;
  std::uint64_t box = 0;
  std::vector<FieldDigest> fields;
};

// Where a way of running first parts from another: the first take that differs, its clocks and
// what differs there (the first field, the pump calls or the trace box); "" when they agree.
std::string FirstDifference(const std::vector<Take>& way, const std::vector<Take>& other, bool pumps, bool box) {
  for (std::size_t i = 0; i < std::min(way.size(), other.size()); ++i) {
    const Take& a = way[i];
    const Take& b = other[i];
    const std::string at = "take " + std::to_string(i) + ", at clock " + std::to_string(a.clock) + " (against " +
                           std::to_string(b.clock) + "): ";
    for (std::size_t f = 0; f < std::min(a.fields.size(), b.fields.size()); ++f) {
      if (a.fields[f].digest != b.fields[f].digest) return at + std::string(a.fields[f].name);
    }
    if (pumps && a.pumps != b.pumps) {
      return at + "the pump calls, " + std::to_string(a.pumps) + " against " + std::to_string(b.pumps);
    }
    if (box && a.box != b.box) return at + "the trace box";
  }
  if (way.size() != other.size()) return std::to_string(way.size()) + " takes against " + std::to_string(other.size());
  return "";
}

// Where two texts first part: the line's number and both lines; "" when they are the same.
std::string FirstTextDifference(std::string_view a, std::string_view b) {
  std::size_t at = 0, line = 1;
  while (at < a.size() && at < b.size() && a[at] == b[at]) {
    if (a[at] == '\n') ++line;
    ++at;
  }
  if (at == a.size() && at == b.size()) return "";
  const auto lineOf = [at](std::string_view t) {
    const std::size_t start = t.rfind('\n', at == 0 ? 0 : at - 1);
    const std::size_t from = start == std::string_view::npos || at == 0 ? 0 : start + 1;
    return std::string(t.substr(from, std::min<std::size_t>(80, t.find('\n', from) - from)));
  };
  return "line " + std::to_string(line) + ": \"" + lineOf(a) + "\" against \"" + lineOf(b) + "\"";
}

TEST(RunLoop, TheQuickPassAndTheFullPassRunEveryProgramAlike) {
  // While nothing is marked (Debug off, Speed 0, no pump due, not paused, the delay timer at
  // most 1) the loop takes a quick pass; otherwise the full one. Debug on, or every pump call
  // reaching the host, makes every pass a full one: the machine must not notice the difference,
  // nor the host (but for the pump calls that only the every-pump ways let through), nor the
  // trace: the two traced ways write the same text, and the box is in the same state at every
  // pump call that reaches the host (a line end held back for the next line shows there). On odd
  // seeds the box starts full of lines, where a line end and the next line are written together.
  struct Way {
    const char* name;
    bool debug;
    bool everyPump;
  };
  const Way ways[] = {{"quick", false, false},
                      {"traced", true, false},
                      {"every pump", false, true},
                      {"traced, every pump", true, true}};
  // Instructions that set marks or wait or stop, among arbitrary ones: FX15, FX07, FX0A, calls
  // and returns, skips, sprites, memory at the top of memory; and those after which the quick
  // pass stores the nibbles and InstructionAddress only when something can look at them. Seeds
  // above 25 leave out every jump, call, return, key wait, memory store, Reset and Pause, so the program
  // runs on to the top of memory and stops at the fetch past it.
  const std::uint16_t forms[] = {0xF015, 0xF007, 0xF00A, 0x2000, 0x00EE, 0x3000, 0x4000, 0xD005,
                                 0x00E0, 0xF055, 0xF065, 0xA000, 0x7000, 0x8004, 0x1000, 0xF018,
                                 0x9000, 0xB000, 0xF01E, 0xF029, 0x800E, 0x6000};
  for (std::uint64_t seed = 1; seed <= 30; ++seed) {
    SCOPED_TRACE(seed);
    std::vector<Take> takes[std::size(ways)];
    std::string texts[std::size(ways)];
    const bool straight = seed > 25;
    for (std::size_t w = 0; w < std::size(ways); ++w) {
      std::mt19937_64 random(seed);
      auto below = [&](std::uint64_t n) { return random() % n; };
      Rig r;
      r.host.SetTickEvery(1 + below(200));
      r.host.SetHScroll1(0);
      if (ways[w].everyPump) r.host.SetPumpHook([](PumpKind) {});
      r.host.AtCall(0, [&r, debug = ways[w].debug] { r.host.SetCheck1(debug); });
      std::vector<std::uint8_t> rom(kMaxRomSize);
      for (std::size_t a = 0; a + 1 < rom.size(); a += 2) {
        std::uint16_t word = std::uint16_t(random());
        if (below(3) != 0) {
          const std::uint16_t form = forms[below(std::size(forms))];
          // Jumps and calls stay near the start; the rest get a random X and low byte.
          word = (form & 0xF000) == 0x1000 || (form & 0xF000) == 0x2000
                     ? std::uint16_t(form | (0x200 + 2 * below(64)))
                     : std::uint16_t(form | (below(16) << 8) | ((form & 0xFF) == 0 ? below(256) : 0));
        }
        const bool holds = (word & 0xF000) == 0x1000 || (word & 0xF000) == 0x2000 || (word & 0xF000) == 0xB000 ||
                           (word & 0xF0FF) == 0x00EE || (word & 0xF0FF) == 0xF00A ||
                           (word & 0xF0F0) == 0xF030 || (word & 0xF0F0) == 0xF050;
        if (straight && holds) word = std::uint16_t(0x7000 | (word & 0x0FFF));
        rom[a] = std::uint8_t(word >> 8);
        rom[a + 1] = std::uint8_t(word);
      }
      if (straight) {
        // Over the font at 0x1000, whose bytes hold jumps: V0 := FE, then a jump to 0xF60 + V0.
        const std::uint8_t hop[] = {0x70, 0x00, 0x60, 0xFE, 0xBF, 0x60};
        std::copy(std::begin(hop), std::end(hop), rom.begin() + (0xFFA - kProgramStart));
      }
      r.Program(rom);
      if (seed % 2 == 1) {
        std::string full;
        for (std::size_t i = 0; i < TextBox::kMaxLines; ++i) full += "x\r\n";
        r.host.Text1().Append(full);
      }
      const auto take = [&r, &way = takes[w]] {
        const TextBox& t = r.host.Text1();
        way.push_back({r.host.clock(), r.host.pumpCalls(), t.end() * 4 + t.generation() * 2 + (t.selectedAll() ? 1 : 0),
                       FieldDigests(r)});
      };
      for (std::uint64_t at = 1; at < 20000; at += 1 + below(300)) {
        const int key = 96 + int(below(16));
        r.host.At(at, Kind::KeyDown, key);
        r.host.At(at + below(50), Kind::KeyUp, key);
        if (below(30) == 0 && !straight) r.host.At(at, Kind::Reset);
        if (below(30) == 0 && !straight) r.host.At(at, Kind::Pause);
        r.host.AtCall(at, take);
      }
      r.Run(20000);
      take();
      texts[w] = r.host.Text1().Text();
    }
    // The first difference alone is told: the step, its clock and the field.
    for (std::size_t w = 1; w < std::size(ways); ++w) {
      EXPECT_EQ(FirstDifference(takes[w], takes[0], !ways[w].everyPump, false), "") << ways[w].name;
    }
    EXPECT_EQ(FirstDifference(takes[3], takes[1], false, true), "") << ways[3].name << " against " << ways[1].name;
    EXPECT_EQ(FirstTextDifference(texts[3], texts[1]), "");
    EXPECT_TRUE(texts[1] != texts[0]) << "the traced ways did trace";
  }
}

}  // namespace
}  // namespace pw::test
