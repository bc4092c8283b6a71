// The frame-paced machines' run loop (CHIP-8, SUPER-CHIP, XO-CHIP and the database's rows): frames of a number of
// instructions, each frame ended by a wait for the next 60 Hz frame and one step of both timers.
// It is entered from start_cpu and unwinds as the described loop does: a Reset or the end
// inside any pump call makes Pump return false, and the loop begins anew or returns.
#pragma once
#include <array>
#include <cstdint>

#include "host/host.h"

namespace pw {

struct Machine;

// SUPER-CHIP's sixteen big digits, 8x10 pixels each.
extern const std::array<std::uint8_t, 160> BigFont;

// The run loop of a frame-paced machine. Returns when the program ends, faults or exits (00FD).
void RunFrames(Machine& m);
// Reset on a frame-paced machine: a fresh start. Registers, Index, stack, timers and screen
// cleared, memory zeros with the digits and the ROM's bytes.
void StartAfresh(Machine& m);
// The instructions of one frame: the machine's count at Speed 500, scaled as the Speed bar
// scales the described machine's passes (larger, slower); Speed 0 as the bar's fastest step, 1.
std::uint64_t FrameInstructions(const Machine& m);
// One frame's step of the timers, and the tone turned on or off with the sound timer.
void FrameTick(Machine& m);
// The end of a frame inside a wait (FX0A): the host's frame wait, then the timers' step when
// the frame's time is over. False when the wait must be abandoned (a restart or the end).
bool WaitOneFrame(Machine& m);
// What a wait pump call may see change without an event (see WaitChanges): the timers, once a
// frame, while they run and the machine is not paused.
WaitChanges FrameWaitChanges(const Machine& m);

// One instruction as a frame runs it, the display wait's mark included (ReplayInstruction).
void ReplayFrameInstruction(Machine& m);

}  // namespace pw
