/*
 * The functions returned here look up the machine's instruction set at each call, so a listing
 * follows a change of machine without being built again.
 */
#include "app/machine_listing.h"

#include "tools/asm/code_walk.h"
#include "tools/asm/disassembler.h"
#include "tools/asm/forms.h"

namespace pw {

std::function<std::string(std::uint8_t high, std::uint8_t low)> MachineListing(const Machine& m,
                                                                              const AddressLabels& labels) {
  // The machine and the labels are captured by reference: both must outlive the returned function.
  return [&m, &labels](std::uint8_t high, std::uint8_t low) {
    return asm_::DisassembleNamed(high, low, labels.byAddress(), asm_::MachinesOf(m.rules.instructions));
  };
}

std::function<std::vector<bool>(std::span<const std::uint8_t> memory, const std::vector<std::int32_t>& entries)>
MachineCodeWalk(const Machine& m) {
  return [&m](std::span<const std::uint8_t> memory, const std::vector<std::int32_t>& entries) {
    return asm_::InstructionStartsOn(memory, entries, asm_::MachinesOf(m.rules.instructions));
  };
}

}  // namespace pw
