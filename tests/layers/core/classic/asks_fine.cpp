// The frame-paced kind may ask which of its machines runs: the check passes it.
#include "core/machine.h"

namespace pw {
int Flags(const Machine& m) { return m.rules.XoChip() ? 16 : 8; }
}  // namespace pw
