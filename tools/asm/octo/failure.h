// How the Octo assembler stops at a mistake: the first one ends the assembly with one message,
// at the token that shows it.
#pragma once
#include <string>

#include "tools/asm/assembler.h"
#include "tools/asm/octo/tokens.h"

namespace pw::asm_::octo {

struct Failure {
  Diagnostic diagnostic;
};

[[noreturn]] inline void Fail(const Token& at, std::string message) {
  throw Failure{{at.line, std::move(message), at.column}};
}

}  // namespace pw::asm_::octo
