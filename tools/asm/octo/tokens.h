// Octo's source as tokens: words apart by white space, '#' comments to the end of the line, and
// string literals in double quotes with C's escapes (\t \n \r \v \0 \\ \"). A source may begin
// with a UTF-8 byte order mark, which is skipped.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "tools/asm/assembler.h"

namespace pw::asm_::octo {

struct Token {
  std::string text;  // a string literal's characters, escapes worked out
  int line = 0;      // 1-based
  int column = 0;    // 1-based, in bytes of the line (the byte order mark not counted)
  bool string = false;
};

// The tokens, or false with `error` set (a string literal without its closing quote, an escape
// the language does not have).
bool Tokenize(std::string_view source, std::vector<Token>& tokens, Diagnostic& error);

// The source without a leading byte order mark: what the columns count from.
std::string_view WithoutByteOrderMark(std::string_view source);

}  // namespace pw::asm_::octo
