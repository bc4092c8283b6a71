// A wrong-way include for the layer check to catch: core names the window logic.
#pragma once
#include "core/machine.h"
#include "frontend/form1.h"
