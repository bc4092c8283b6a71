// The one check of a ROM's length against the machine that will run it, and its message.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/machine_rules.h"

namespace pw {

// "" when `length` bytes fit the machine's program space; else the message, which names the file
// at `path` in quotes ("The ROM last loaded" for no path). `fileSize` is the size the file was
// found to have (0 when unknown): the message gives it unless it changed while it was read, when
// it says only what the read found.
std::string RomTooLong(const MachineRules& rules, std::string_view path, std::size_t length, std::uint64_t fileSize);

}  // namespace pw
