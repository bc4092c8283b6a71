// Operand values: sums and differences of numbers, names and bracketed expressions, with
// unary minus. Numbers are decimal, 0x or # hexadecimal, or 0b binary.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "tools/asm/assembler.h"

namespace pw::asm_ {

// The value of a name, or nothing (having added why to `problems`).
using NameLookup =
    std::function<std::optional<std::int64_t>(std::string_view name, int line, std::vector<Diagnostic>& problems)>;

// The value, or nothing with the reasons added to `problems`. Values stay within
// +-0xFFFFFFFF; anything larger is an error.
std::optional<std::int64_t> Evaluate(std::string_view text, int line, const NameLookup& lookup,
                                     std::vector<Diagnostic>& problems);

}  // namespace pw::asm_
