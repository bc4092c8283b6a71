// A wrong-way include for the layer check to catch: one kind of machine names the other's header.
#pragma once
#include "core/machine.h"
#include "core/classic/state.h"
