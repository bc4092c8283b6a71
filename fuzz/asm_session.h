// One input for the assembler, fuzzed, and what it must keep. An input that begins with the byte
// 1 is a symbol file (the text after it): the names read from it are usable labels and constants
// that write and read back the same, and its errors are bounded and on its lines, as a source's.
// An input that begins with a zero byte is a ROM (the bytes after it, the first 65,024): its listings (two bytes a line, and the one
// that follows the code) must assemble to the same bytes. Any other input is a source: it
// assembles to at most 65,024 bytes, whose listings again assemble to the same bytes, and its
// symbol file reads back as the names it defines; or it gives errors, each on a line of the source, with a message
// that is short and holds no control character, the first kErrorsKept by line and a count of all.
// An input that begins with the byte 2 is an Octo source (the text after it): it assembles to at
// most 65,024 bytes, whose listing by the instructions of a machine that has them all assembles
// to the same bytes, and whose symbol file reads back as what it holds; or it gives one error, at
// a line and column of the source, with a message as above, which shows with its source line.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tools/asm/assembler.h"
#include "tools/asm/code_walk.h"
#include "tools/asm/diagnostic_text.h"
#include "tools/asm/disassembler.h"
#include "tools/asm/forms.h"
#include "tools/asm/octo/octo.h"
#include "tools/asm/symbols.h"

namespace pw::fuzz::assembler {

constexpr std::size_t kMaxProgram = asm_::kLastAddress + 1 - asm_::kOrigin;
constexpr std::size_t kMaxMessage = 400;

using Bytes = std::vector<std::uint8_t>;

// The listing of the bytes assembled again: "" when it gives the same bytes, else what went wrong.
inline std::string CheckRoundTrip(const Bytes& program, const char* what, const asm_::AddressNames& names = {}) {
  for (const bool walked : {false, true}) {
    const std::string listing = walked ? asm_::DisassembleProgram(program, names) : asm_::Disassemble(program);
    const std::string which = std::string(what) + (walked ? ": the walked listing" : ": the listing");
    try {
      if (asm_::Assemble(listing) != program) return which + " assembles to other bytes";
    } catch (const asm_::AssemblyError& e) {
      return which + " does not assemble: " + e.what();
    }
  }
  return "";
}

inline std::string CheckDiagnostics(const std::vector<asm_::Diagnostic>& errors, std::string_view source) {
  int lines = 1;
  for (const char c : source) lines += c == '\n';
  if (errors.size() > asm_::kErrorsKept) return "the errors are not bounded";
  int previous = 0;
  for (const asm_::Diagnostic& d : errors) {
    if (d.line < 1 || d.line > lines) return "an error on line " + std::to_string(d.line) + " of " + std::to_string(lines);
    if (d.line < previous) return "the errors are not in line order";
    previous = d.line;
    if (d.message.empty() || d.message.size() > kMaxMessage) return "a message of " + std::to_string(d.message.size()) + " bytes";
    for (const char c : d.message) {
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return "a control character in: " + d.message;
    }
  }
  return "";
}

inline std::string CheckErrors(const asm_::AssemblyError& e, std::string_view source) {
  if (e.errors().empty()) return "an error without a diagnostic";
  if (e.count() < e.errors().size()) return "the errors are not counted";
  return CheckDiagnostics(e.errors(), source);
}

inline std::string CheckSymbolFile(std::string_view text) {
  const asm_::SymbolFile file = asm_::ReadSymbolFile(text);
  if (std::string problem = CheckDiagnostics(file.errors, text); !problem.empty()) return "a symbol file: " + problem;
  for (const asm_::Definition& d : file.names) {
    // Every name kept of the project's own syntax is one its assembler takes: as a label line and
    // as an operand. (Octo's names, which may hold '-' and the like, are kept for the debugger.)
    if (!asm_::IsAsmName(d.name)) continue;
    try {
      if (d.label && asm_::AssembleProgram(d.name + ":\n").names.front().name != d.name) return "a label that changed";
    } catch (const asm_::AssemblyError& e) {
      return "a label the assembler refuses: " + d.name + ": " + e.what();
    }
  }
  const asm_::SymbolFile again = asm_::ReadSymbolFile(asm_::SymbolFileText(file.names));
  if (!again.errors.empty() || again.names != file.names) return "a symbol file that does not read back as written";
  return "";
}

inline std::string CheckOcto(std::string_view source) {
  asm_::Program program;
  try {
    program = asm_::AssembleOcto(source);
  } catch (const asm_::AssemblyError& e) {
    if (e.errors().size() != 1) return "an Octo source with " + std::to_string(e.errors().size()) + " errors";
    const asm_::Diagnostic& d = e.errors()[0];
    if (std::string problem = CheckDiagnostics(e.errors(), source); !problem.empty()) return "an Octo source: " + problem;
    if (d.column < 1) return "an Octo error without a column: " + d.message;
    if (asm_::DiagnosticText("f.8o", source, d).find(d.message) == std::string::npos) return "a message not shown";
    return "";
  }
  if (program.bytes.size() > kMaxProgram) return "an Octo program of " + std::to_string(program.bytes.size()) + " bytes";
  const unsigned machine = program.machines & asm_::kOnXoChip ? asm_::kOnXoChip
                           : program.machines & asm_::kOnSchip ? asm_::kOnSchip
                           : program.machines & asm_::kOnChip8 ? asm_::kOnChip8
                                                               : asm_::kOnPixelwren;
  try {
    if (asm_::Assemble(asm_::DisassembleProgram(program.bytes, {}, machine)) != program.bytes) {
      return "an Octo program's listing assembles to other bytes";
    }
  } catch (const asm_::AssemblyError& e) {
    return std::string("an Octo program's listing does not assemble: ") + e.what();
  }
  const asm_::SymbolFile symbols = asm_::ReadSymbolFile(asm_::SymbolFileText(program));
  if (!symbols.errors.empty()) return "an Octo program's symbol file: " + symbols.errors.front().message;
  if (symbols.breakpoints.size() != program.breakpoints.size() || symbols.lines != program.lines) {
    return "an Octo program's symbol file does not read back";
  }
  return "";
}

// What went wrong with this input, or "" when every promise held.
inline std::string Run(const std::uint8_t* data, std::size_t size) {
  if (size > 0 && data[0] == 2) return CheckOcto({reinterpret_cast<const char*>(data) + 1, size - 1});
  if (size > 0 && data[0] == 1) return CheckSymbolFile({reinterpret_cast<const char*>(data) + 1, size - 1});
  if (size > 0 && data[0] == 0) {
    const Bytes program(data + 1, data + 1 + std::min(size - 1, kMaxProgram));
    return CheckRoundTrip(program, "a ROM");
  }
  const std::string_view source(reinterpret_cast<const char*>(data), size);
  asm_::Program program;
  try {
    program = asm_::AssembleProgram(source);
  } catch (const asm_::AssemblyError& e) {
    return CheckErrors(e, source);
  }
  if (program.bytes.size() > kMaxProgram) return "a program of " + std::to_string(program.bytes.size()) + " bytes";
  const asm_::SymbolFile symbols = asm_::ReadSymbolFile(asm_::SymbolFileText(program.names));
  if (!symbols.errors.empty() || symbols.names != program.names) return "the symbol file does not read back";
  // The source's own labels name the walked listing's targets.
  asm_::AddressNames names;
  for (const auto& d : program.names) {
    if (d.label) names.emplace(int(d.value), d.name);
  }
  return CheckRoundTrip(program.bytes, "an assembled source", names);
}

}  // namespace pw::fuzz::assembler
