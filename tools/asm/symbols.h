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

#include "common/address_labels.h"
#include "tools/asm/assembler.h"

namespace pw::asm_ {

std::string SymbolFileText(const std::vector<Definition>& names);
// The same with an Octo source's further symbols: "breakpoint ADDRESS NAME", "monitor ADDRESS
// LENGTH BASE" (or "monitor vX LENGTH BASE" for registers) and "line LINE ADDRESS", the name and
// base running to the end of the line.
std::string SymbolFileText(const Program& program);

struct SymbolFile {
  std::vector<Definition> names;
  std::vector<Breakpoint> breakpoints;
  std::vector<Monitor> monitors;
  std::vector<SourceLine> lines;
  std::vector<Diagnostic> errors;  // lines that are not in the format, at most kErrorsKept
};
// Whether the name can stand in a symbol file: one word of printable characters, not a register
// (an Octo source's names, "draw-player" say, as well as the project's own).
bool IsSymbolName(std::string_view name);
// Whether it is a name of the project's own syntax (letters, digits, '_' and '.', no register).
bool IsAsmName(std::string_view name);
// Reads a symbol file; the lines in the format are kept even when others are not.
SymbolFile ReadSymbolFile(std::string_view text);

// The symbol file a ROM's labels are looked for in: beside it, with ".sym" for its extension
// ("games/pong.ch8" gives "games/pong.sym"; a name without one gets ".sym" added).
std::string SymbolFileBeside(const std::string& romPath);
// The labels of the symbol file at path, put in `labels` (cleared first). False with why when
// the file cannot be read (a pipe, socket or device is refused, as a ROM is) or has lines that
// are not in the format (the good lines still count).
bool ReadLabels(const std::string& path, AddressLabels& labels, std::string& error);

}  // namespace pw::asm_
