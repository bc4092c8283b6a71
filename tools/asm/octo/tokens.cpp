#include "tools/asm/octo/tokens.h"

namespace pw::asm_::octo {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

}  // namespace

std::string_view WithoutByteOrderMark(std::string_view source) {
  if (source.substr(0, 3) == "\xEF\xBB\xBF") source.remove_prefix(3);
  return source;
}

bool Tokenize(std::string_view source, std::vector<Token>& tokens, Diagnostic& error) {
  source = WithoutByteOrderMark(source);
  int line = 1;
  std::size_t lineStart = 0;
  const auto column = [&](std::size_t at) { return int(at - lineStart) + 1; };
  for (std::size_t i = 0; i < source.size();) {
    const char c = source[i];
    if (c == '\n') {
      ++line;
      lineStart = ++i;
      continue;
    }
    if (IsBlank(c)) {
      ++i;
      continue;
    }
    if (c == '#') {
      while (i < source.size() && source[i] != '\n') ++i;
      continue;
    }
    Token token;
    token.line = line;
    token.column = column(i);
    if (c == '"') {
      token.string = true;
      for (++i;; ++i) {
        if (i >= source.size() || source[i] == '\n') {
          error = {token.line, "this string has no closing '\"'", token.column};
          return false;
        }
        if (source[i] == '"') break;
        if (source[i] != '\\') {
          token.text += source[i];
          continue;
        }
        const char e = i + 1 < source.size() ? source[i + 1] : '\0';
        const char* known = "tnrv0\\\"";
        const char* meant = "\t\n\r\v\0\\\"";
        const std::string_view escapes(known, 7);
        const std::size_t k = escapes.find(e);
        if (k == std::string_view::npos || e == '\0') {
          error = {line, "a string may use only the escapes \\t \\n \\r \\v \\0 \\\\ and \\\"", column(i)};
          return false;
        }
        token.text += meant[k];
        ++i;
      }
      ++i;
    } else {
      const std::size_t start = i;
      while (i < source.size() && !IsBlank(source[i]) && source[i] != '#') ++i;
      token.text = std::string(source.substr(start, i - start));
    }
    tokens.push_back(std::move(token));
  }
  return true;
}

}  // namespace pw::asm_::octo
