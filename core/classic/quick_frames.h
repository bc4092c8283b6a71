// The frames' fastest part: the instructions that touch nothing but the registers,
// ProgramCounter and Index, run over local copies of those, untraced.
#pragma once
#include <cstdint>

namespace pw {

struct Machine;

// Runs fewer than `most` instructions from ProgramCounter on, the jumps, the skips on registers
// and the register and Index instructions, each by its form over the registers alone
// (core/classic/register_forms.h), and returns how many it ran. It runs only while no mark but
// Speed's and the delay timer's (and for QuickFrameRunArmed, the stops') is set (the caller's test: no
// pump due, no trace, not paused), so that each instruction needs nothing of the frame's services; it stops before
// an instruction of any other kind, near the end of memory, and before the last one until the
// gate opens, each of which the caller's full pass then runs, its fetch writing the instruction's
// word, digits and address before anything looks. The copies are written back in that one place.
//
std::uint64_t QuickFrameRun(Machine& m, std::uint64_t most);
// The same while the stops armed are breakpoints and watchpoints alone (no request, not paused):
// it also stops before an instruction at a breakpoint, where the full pass's stop test pauses the
// machine, and before one that may write a register or I that a watchpoint watches, which the
// full pass runs watched. It writes no memory, so a watch on memory costs it nothing more.
std::uint64_t QuickFrameRunArmed(Machine& m, std::uint64_t most);

}  // namespace pw
