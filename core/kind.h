// The operations by which the machine's two kinds differ: Pixelwren's own machine (one
// instruction a pass, core/described/) and the frame-paced family (frames of instructions,
// core/classic/). Each kind is one table of them; the row's instruction set picks it, in KindOf
// alone, so no other code asks which machine runs. What else differs between machines is a named
// rule of the row (common/machine_rules.h).
#pragma once
#include <cstdint>
#include <string_view>

#include "common/machine_rules.h"
#include "host/host.h"

namespace pw {

struct Machine;

struct MachineKind {
  // Runs the program until it ends, faults, exits, or a Reset under another kind's rules is
  // pending (start_cpu then enters that kind's loop).
  void (*run)(Machine&);
  // Reset's own part: the machine back at its start, before the run loop (re)starts.
  void (*reset)(Machine&);
  // One instruction as the loop runs it, without the stop test before it and the pump calls
  // after it: what a replay of a record of the run repeats (frontend/history.cpp).
  void (*replay)(Machine&);
  // What a wait pump call made now may see change without an event (see WaitChanges).
  WaitChanges (*waitChanges)(const Machine&);
  // The 17 ms timer's tick.
  void (*tick)(Machine&);
  // The trace name of the instruction `word` under `rules` ("" for a word that is none).
  std::string_view (*instructionName)(const MachineRules& rules, std::uint16_t word);
  // Whether Reset builds memory afresh from the ROM's bytes (else memory keeps what it holds, and
  // a ROM loaded is copied over it).
  bool resetBuildsMemory;
};

extern const MachineKind kDescribedKind;  // core/described/kind.cpp
extern const MachineKind kClassicKind;    // core/classic/kind.cpp

// The kind that runs a row: the one place that tells the two apart.
inline const MachineKind& KindOf(const MachineRules& rules) {
  return rules.instructions == InstructionSet::Described ? kDescribedKind : kClassicKind;
}

}  // namespace pw
