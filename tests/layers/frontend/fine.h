// Only what the layer may include: the check passes it.
#pragma once
#include <vector>
#include "common/keypad.h"
#include "core/machine.h"
#include "core/described/blocks.h"
#include "host/host.h"
