// Code outside the machine's kinds asking which machine runs, for the check to catch.
#include "core/machine.h"

namespace pw {
int Planes(const Machine& m) { return m.rules.XoChip() ? 2 : 1; }
}  // namespace pw
