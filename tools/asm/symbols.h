// The symbol file: the names a source defines, with their values, as plain text that the
// debugger (and any script) reads back.
//
//   # pixelwren-asm symbols: "label NAME ADDRESS" or "constant NAME VALUE", values in hexadecimal
//   label start 0x200
//   label draw_score 0x23A
//   constant WIDTH 0x8
//
// One name a line, three words apart by spaces or tabs: the kind, the name, the value (0x and
// hexadecimal digits, a constant's with a '-' when it is negative). Lines beginning with '#', and
// empty lines, are comments. Labels come first, by address, then the constants by name.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "tools/asm/assembler.h"

namespace pw::asm_ {

std::string SymbolFileText(const std::vector<Definition>& names);

struct SymbolFile {
  std::vector<Definition> names;
  std::vector<Diagnostic> errors;  // lines that are not in the format, at most kErrorsKept
};
// Reads a symbol file; the lines in the format are kept even when others are not.
SymbolFile ReadSymbolFile(std::string_view text);

}  // namespace pw::asm_
