// The runner telling the kinds apart by their tables, for the check to catch.
#include "core/kind.h"

namespace pw {
bool Paced(const MachineRules& rules) { return &KindOf(rules) == &kClassicKind; }
bool Own(const MachineRules& rules) { return rules.instructions == InstructionSet::Described; }
}  // namespace pw
