#include "common/text.h"

namespace pw {

void AppendHex(std::string& out, std::uint64_t value, std::size_t minDigits) {
  char buf[kMaxHexDigits];
  const std::size_t n = WriteHex(buf, value);
  if (minDigits > n) out.append(minDigits - n, '0');
  out.append(buf, n);
}

std::string HexText(std::uint64_t value) {
  std::string s;
  AppendHex(s, value);
  return s;
}

std::string CharText(int code) {
  // Windows-1252 for 0x80..0x9F; the rest of the byte range is Latin-1.
  static const char16_t k80[32] = {
      0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  unsigned c = unsigned(code) & 0xFFu;
  char32_t u = (c >= 0x80 && c < 0xA0) ? char32_t(k80[c - 0x80]) : char32_t(c);
  std::string s;
  if (u < 0x80) {
    s.push_back(char(u));
  } else if (u < 0x800) {
    s.push_back(char(0xC0 | (u >> 6)));
    s.push_back(char(0x80 | (u & 0x3F)));
  } else {
    s.push_back(char(0xE0 | (u >> 12)));
    s.push_back(char(0x80 | ((u >> 6) & 0x3F)));
    s.push_back(char(0x80 | (u & 0x3F)));
  }
  return s;
}

}  // namespace pw
