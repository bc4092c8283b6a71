// The debugger's reading of typed numbers: hexadecimal digits (bare, or after 0x) or decimal,
// shared by its watch and edit fields.
#pragma once
#include <cstdint>
#include <string_view>

namespace pw::typed {

// False for anything but 1 to 8 digits of the base (0x always means hexadecimal).
inline bool ParseNumber(std::string_view t, bool bareIsHex, std::int64_t& value) {
  int base = bareIsHex ? 16 : 10;
  if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
    t.remove_prefix(2);
    base = 16;
  }
  if (t.empty() || t.size() > 8) return false;
  value = 0;
  for (char c : t) {
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    if (d < 0) return false;
    value = value * base + d;
  }
  return true;
}

// An upper-case hexadecimal digit's value, or -1.
inline int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

inline std::string_view Trimmed(std::string_view t) {
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
  return t;
}

}  // namespace pw::typed
