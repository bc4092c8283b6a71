// One input for the assembler, fuzzed, and what it must keep. An input that begins with a zero
// byte is a ROM (the bytes after it, the first 7,681): its listing must assemble to the same
// bytes. Any other input is a source: it assembles to at most 7,681 bytes, whose listing again
// assembles to the same bytes, or it gives errors, each on a line of the source, with a message
// that is short and holds no control character, the first kErrorsKept by line and a count of all.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tools/asm/assembler.h"
#include "tools/asm/disassembler.h"

namespace pw::fuzz::assembler {

constexpr std::size_t kMaxProgram = asm_::kLastAddress + 1 - asm_::kOrigin;
constexpr std::size_t kMaxMessage = 400;

using Bytes = std::vector<std::uint8_t>;

// The listing of the bytes assembled again: "" when it gives the same bytes, else what went wrong.
inline std::string CheckRoundTrip(const Bytes& program, const char* what) {
  const std::string listing = asm_::Disassemble(program);
  try {
    if (asm_::Assemble(listing) != program) return std::string(what) + ": the listing assembles to other bytes";
  } catch (const asm_::AssemblyError& e) {
    return std::string(what) + ": the listing does not assemble: " + e.what();
  }
  return "";
}

inline std::string CheckErrors(const asm_::AssemblyError& e, std::string_view source) {
  int lines = 1;
  for (const char c : source) lines += c == '\n';
  if (e.errors().empty()) return "an error without a diagnostic";
  if (e.errors().size() > asm_::kErrorsKept || e.count() < e.errors().size()) return "the errors are not bounded";
  int previous = 0;
  for (const asm_::Diagnostic& d : e.errors()) {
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

// What went wrong with this input, or "" when every promise held.
inline std::string Run(const std::uint8_t* data, std::size_t size) {
  if (size > 0 && data[0] == 0) {
    const Bytes program(data + 1, data + 1 + std::min(size - 1, kMaxProgram));
    return CheckRoundTrip(program, "a ROM");
  }
  const std::string_view source(reinterpret_cast<const char*>(data), size);
  Bytes program;
  try {
    program = asm_::Assemble(source);
  } catch (const asm_::AssemblyError& e) {
    return CheckErrors(e, source);
  }
  if (program.size() > kMaxProgram) return "a program of " + std::to_string(program.size()) + " bytes";
  return CheckRoundTrip(program, "an assembled source");
}

}  // namespace pw::fuzz::assembler
