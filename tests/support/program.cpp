/*
 * Hands source text to the assembler; the list form first joins its lines, each ended by a
 * newline, so that labels reach across them.
 */
#include "tests/support/program.h"

#include <string>

#include "tools/asm/assembler.h"

namespace pw::test {

std::vector<std::uint8_t> Asm(std::string_view source) { return asm_::Assemble(source); }

std::vector<std::uint8_t> Asm(std::initializer_list<std::string_view> lines) {
  std::string source;
  for (std::string_view line : lines) {
    source += line;
    source += '\n';
  }
  return asm_::Assemble(source);
}

}  // namespace pw::test
