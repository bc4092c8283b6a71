// A small test bench: the real program (Form1 and its machine) on the headless host.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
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

  // Puts the bytes at 0x200 and chooses Reset at clock 0.
  Rig& Program(const std::vector<std::uint8_t>& bytes);
  // Runs the script; the run stops once `instructions` have executed.
  void Run(std::uint64_t instructions);
};

// The machine pixel (c, r) of the current mode as lit or not, by its block's sample point.
bool Lit(Machine& m, int c, int r);
// The region of Picture1 as text: '#' for the on colour, '.' for black, '?' for anything else.
std::string SurfaceText(const Surface& s, int x0, int y0, int w, int h);

}  // namespace pw::test
