// A small test bench: the real program (Form1 and its machine) on the headless host.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/machine.h"
#include "frontend/form1.h"
#include "host/headless_host.h"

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

  // The running test's own temporary folder (its suite and name, then suffix), created;
  // emptied first when fresh.
  static std::filesystem::path TestFolder(const std::string& suffix = "", bool fresh = false);
  // A file under the test's temporary folder holding the bytes; returns its path.
  static std::string TempFile(const std::string& name, const std::vector<std::uint8_t>& bytes);
};

// The machine pixel (c, r) of the current mode as lit or not, by its block's sample point.
bool Lit(Machine& m, int c, int r);
// The region of Picture1 as text: '#' for the on colour, '.' for black, '?' for anything else.
std::string SurfaceText(const Surface& s, int x0, int y0, int w, int h);

}  // namespace pw::test
