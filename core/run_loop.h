#pragma once
#include "host/host.h"

namespace pw {

struct Machine;

// The run loop: one instruction per pass, then Speed pump calls. Returns only when the
// program ends or the running program is stopped by a fault; a Reset inside any pump
// call starts a new pass instead of nesting a second loop.
void start_cpu(Machine& m);
// What a wait pump call made now may see change without an event (see WaitChanges).
WaitChanges WhatAWaitChanges(const Machine& m);
// The 17 ms timer.
void Timer1_Timer(Machine& m);
// The CPU menu's Pause item.
void pausex_Click(Machine& m);

// One instruction as a pass that is not paused runs it, without the stop test before it and the
// pump calls after it (the described machine's delay-timer step first; a frame-paced machine's
// display wait kept): what a replay of a record of the run repeats (frontend/history.cpp).
void ReplayInstruction(Machine& m);

}  // namespace pw
