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

// Text from a source or a command line as it may be shown on a terminal: control characters (a
// line break, an escape, a C1 control) and bytes that are not UTF-8 are written as \xNN, and text
// past maxBytes is cut with "...", so that no echoed text can move the cursor or fill the screen.
inline std::string Printable(std::string_view s, std::size_t maxBytes = 48) {
  std::string out;
  const auto escape = [&](unsigned char c) {
    out += "\\x";
    AppendHex(out, c, 2);
  };
  for (std::size_t i = 0; i < s.size();) {
    if (out.size() >= maxBytes) {
      out += "...";
      break;
    }
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      if (c < 0x20 || c == 0x7F) {
        escape(c);
      } else {
        out += char(c);
      }
      ++i;
      continue;
    }
    // A well-formed UTF-8 sequence (no overlong form, no surrogate, nothing past U+10FFFF) that
    // is not a C1 control is kept whole; anything else goes byte by byte.
    const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
    std::uint32_t code = c & (0x7Fu >> length);
    bool good = length != 0 && i + length <= s.size();
    for (std::size_t k = 1; good && k < length; ++k) {
      const auto t = static_cast<unsigned char>(s[i + k]);
      good = (t & 0xC0) == 0x80;
      code = (code << 6) | (t & 0x3Fu);
    }
    good = good && code >= (length == 2 ? 0xA0u : length == 3 ? 0x800u : 0x10000u) && code <= 0x10FFFF &&
           (code < 0xD800 || code > 0xDFFF);
    if (good) {
      out.append(s.substr(i, length));
      i += length;
    } else {
      escape(c);
      ++i;
    }
  }
  return out;
}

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
