// The program's text services, for every layer: hexadecimal text of a number (fault messages, the
// trace, key captions) and one-character text of a key code.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pw {

// The upper-case hexadecimal digit of the low four bits of value.
constexpr char HexDigit(unsigned value) { return "0123456789ABCDEF"[value & 0xFu]; }
// The longest text WriteHex writes: 16 digits.
inline constexpr std::size_t kMaxHexDigits = 16;

// Upper-case digits, no leading zeros, no prefix: 0x2A4 gives "2A4". WriteHex puts them at out
// (room for kMaxHexDigits) and returns how many it wrote; inline, since the trace writes an
// address with it for every instruction.
inline std::size_t WriteHex(char* out, std::uint64_t value) {
  char reversed[kMaxHexDigits];
  std::size_t n = 0;
  do {
    reversed[n++] = HexDigit(unsigned(value));
    value >>= 4;
  } while (value != 0);
  for (std::size_t k = 0; k < n; ++k) out[k] = reversed[n - 1 - k];
  return n;
}
std::string HexText(std::uint64_t value);
// Appends the same text to out without allocating when out has room; with minDigits, leading
// zeros make it at least that long (0x2A4 with 4 gives "02A4").
void AppendHex(std::string& out, std::uint64_t value, std::size_t minDigits = 1);
// The character whose code is the low byte of code, in the Windows-1252 code page, as UTF-8.
std::string CharText(int code);

// The length of the well-formed UTF-8 sequence of a character beyond ASCII at s[i] (no overlong
// form, no surrogate, nothing past U+10FFFF; 2 to 4), or 0 when the bytes there are not one.
std::size_t Utf8SequenceAt(std::string_view s, std::size_t i);
// Text as it may be shown on a terminal (a name, a message holding one): control characters (a
// line break, an escape, a C1 control) and bytes that are not UTF-8 are written as \xNN, and text
// past maxBytes is cut with "...", so that no text shown can move the cursor or split a line.
std::string PrintableText(std::string_view s, std::size_t maxBytes = std::string_view::npos);

}  // namespace pw
