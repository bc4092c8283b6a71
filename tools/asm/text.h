// Small text helpers of the assembler.
#pragma once
#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/text.h"

namespace pw::asm_ {

inline bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '.'; }
inline bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.'; }
inline bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

inline std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

inline std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = char(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// The parts one after another: messages are built this way rather than with operator+.
template <typename... Parts>
std::string Cat(const Parts&... parts) {
  std::string out;
  ((out += parts), ...);
  return out;
}

// Text from a source or a command line as it may be shown on a terminal (common/text.h), cut
// at 48 bytes unless told otherwise.
inline std::string Printable(std::string_view s, std::size_t maxBytes = 48) { return PrintableText(s, maxBytes); }

// The text in single quotes, as Printable shows it: how messages quote what the source says.
inline std::string Quote(std::string_view s, std::size_t maxBytes = 48) {
  return Cat("'", Printable(s, maxBytes), "'");
}

// 0x2A4, or -0x80.
inline std::string Hex(std::int64_t v) {
  const bool negative = v < 0;
  std::string out = negative ? "-0x" : "0x";
  AppendHex(out, negative ? std::uint64_t(-(v + 1)) + 1 : std::uint64_t(v));
  return out;
}

}  // namespace pw::asm_
