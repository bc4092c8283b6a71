// A small test bench: the real program (Form1 and its machine) on the headless host.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/machine.h"
#include "frontend/form1.h"
#include "host/headless_host.h"
#include "tests/support/files.h"

namespace pw::test {

using Kind = UserEvent::Kind;

struct Rig {
  HeadlessHost host;
  Form1 form{host};
  Machine& m = form.machine();

  // No Timer1 ticks unless a test asks for them, so that runs do not depend on the real clock.
  Rig() { host.SetTickEvery(std::uint64_t(1) << 62); }

  // The named moments of a script. Each adds to the host's script at once; asked for out of the
  // order of time (a step before the start once the start is scripted, say), it fails the test,
  // so the order of the calls never silently decides when something arrives.
  //
  // While idle, before the program starts (memory, registers and the stack set here are what the
  // program finds: Reset keeps all of them).
  Rig& BeforeStart(std::function<void()> call);
  Rig& BeforeStart(UserEvent event);
  Rig& BeforeStart(Kind kind, int value = 0) { return BeforeStart(UserEvent{kind, value, {}}); }
  // Starts the program: Reset at clock 0.
  Rig& Start();
  // Puts the bytes at 0x200 before the start, then starts the program.
  Rig& Program(const std::vector<std::uint8_t>& bytes);
  // In the first pump call of the run: the first instruction's handler's, or its pass's when the
  // handler does not pump (the instruction has been fetched: ProgramCounter is 0x202).
  Rig& InFirstPump(std::function<void()> call);
  Rig& InFirstPump(UserEvent event);
  Rig& InFirstPump(Kind kind, int value = 0) { return InFirstPump(UserEvent{kind, value, {}}); }
  // In the first pump call once n instructions have executed (n from 1, in increasing order; the
  // host's clock, which also counts the pump calls of a wait, so that a later step can end one).
  Rig& AfterInstructions(std::uint64_t n, std::function<void()> call);
  Rig& AfterInstructions(std::uint64_t n, UserEvent event);
  Rig& AfterInstructions(std::uint64_t n, Kind kind, int value = 0) {
    return AfterInstructions(n, UserEvent{kind, value, {}});
  }

  // Runs the script; the run stops once `instructions` have executed.
  void Run(std::uint64_t instructions);

 private:
  enum class Moment { BeforeStart, Started, Later };
  bool At(Moment moment, std::uint64_t n, const char* what);
  Moment moment_ = Moment::BeforeStart;
  std::uint64_t lastAfter_ = 0;
};

// Everything a run leaves in the machine and on the screen, as one number.
std::uint64_t StateDigest(Rig& r);
// The same field by field: each of the machine's (ForEachField's names), then "tones", "Picture1"
// and "Label1", a number each, always in this order.
struct FieldDigest {
  std::string_view name;
  std::uint64_t digest;
};
std::vector<FieldDigest> FieldDigests(Rig& r);
// The machine pixel (c, r) of the current mode as lit or not, by its block's sample point.
bool Lit(Machine& m, int c, int r);
// The region of Picture1 as text: '#' for the on colour, '.' for black, '?' for anything else.
std::string SurfaceText(const Surface& s, int x0, int y0, int w, int h);

}  // namespace pw::test
