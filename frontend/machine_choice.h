// Which machine runs: --machine and CPU > Machine.
#pragma once
#include "common/machine_rules.h"

namespace pw {

struct Machine;

// The machine the next Reset runs: its rules, and, when it reads the keys otherwise than the
// machine before it, its own default binding (keypad or laptop, as chosen at start-up).
void ChooseMachine(Machine& m, const MachineRules& rules);
// CPU > Machine: the choice, then the ROM last loaded afresh in memory and a Reset under the
// new rules. A ROM too long for the new machine is refused with a message and dropped.
void SwitchMachine(Machine& m, const MachineRules& rules);
// The key map of the machine's keys as every run starts with it.
void BindDefaultKeys(Machine& m);

}  // namespace pw
