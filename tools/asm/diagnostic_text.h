// An assembler's message as an author reads it: "FILE:LINE:COLUMN: message", then the source
// line and a caret under the column.
#pragma once
#include <string>
#include <string_view>

#include "tools/asm/assembler.h"

namespace pw::asm_ {

// `kind` is "" for an error, or "warning". The lines end with '\n'. The source line's tabs are
// kept in the caret's line, so that the caret stands under the column on any terminal.
std::string DiagnosticText(std::string_view path, std::string_view source, const Diagnostic& d,
                           std::string_view kind = "");

}  // namespace pw::asm_
