// View > Keys, F1: the machine's keys and the gamepad's controls as the machine has them bound.
#pragma once
#include "host/keys_help.h"

namespace pw {

struct Machine;

KeysHelp KeysHelpOf(const Machine& m);

}  // namespace pw
