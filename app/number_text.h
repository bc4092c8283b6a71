// Numbers as the command line and the script take them: digits only, nothing around them.
#pragma once
#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>

namespace pw {

// Digits only: no sign, no blanks, no trailing characters, nothing that overflows. Leading
// zeros count for nothing, however many there are.
inline bool ParseNumber(std::string_view text, std::uint64_t min, std::uint64_t max, std::uint64_t& out) {
  if (text.empty()) return false;
  std::uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    const std::uint64_t d = std::uint64_t(c - '0');
    if (v > (UINT64_MAX - d) / 10) return false;
    v = v * 10 + d;
  }
  if (v < min || v > max) return false;
  out = v;
  return true;
}

// Hexadecimal digits only, at most eight of them.
inline bool ParseHex(std::string_view text, std::uint64_t& out) {
  if (text.empty() || text.size() > 8) return false;
  std::uint64_t v = 0;
  for (char c : text) {
    const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (d < 0) return false;
    v = v * 16 + std::uint64_t(d);
  }
  out = v;
  return true;
}

// An address: decimal digits, or 0x and hexadecimal digits; at most max.
inline bool ParseAddress(std::string_view text, std::uint64_t max, std::uint64_t& out) {
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  std::uint64_t v = 0;
  if (!(hex ? ParseHex(text.substr(2), v) : ParseNumber(text, 0, UINT64_MAX, v)) || v > max) return false;
  out = v;
  return true;
}

// A label's name as the assembler writes it: a letter, '_' or '.', then letters, digits, '_' and '.'.
inline bool IsLabelName(std::string_view text) {
  if (text.empty() || !(std::isalpha(static_cast<unsigned char>(text[0])) || text[0] == '_' || text[0] == '.')) {
    return false;
  }
  for (char c : text) {
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.')) return false;
  }
  return true;
}

// Every limit is named, the largest number there is too: a number past it is not "not a whole
// number", it is too large.
inline std::string RangeText(std::uint64_t min, std::uint64_t max) {
  return "a whole number from " + std::to_string(min) + " to " + std::to_string(max);
}

}  // namespace pw
