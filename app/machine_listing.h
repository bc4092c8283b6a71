// The debugger's listing of the machine that runs, which CPU > Machine may change at any time:
// each instruction's text (with the program's labels), and the walk that finds where the
// instructions begin, both by that machine's instructions.
#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "common/address_labels.h"
#include "core/machine.h"

namespace pw {

std::function<std::string(std::uint8_t high, std::uint8_t low)> MachineListing(const Machine& m,
                                                                              const AddressLabels& labels);
std::function<std::vector<bool>(std::span<const std::uint8_t> memory, const std::vector<std::int32_t>& entries)>
MachineCodeWalk(const Machine& m);

}  // namespace pw
