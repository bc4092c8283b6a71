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

std::size_t Utf8SequenceAt(std::string_view s, std::size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
  std::uint32_t code = c & (0x7Fu >> length);
  bool good = length != 0 && i + length <= s.size();
  for (std::size_t k = 1; good && k < length; ++k) {
    const auto t = static_cast<unsigned char>(s[i + k]);
    good = (t & 0xC0) == 0x80;
    code = (code << 6) | (t & 0x3Fu);
  }
  good = good && code >= (length == 2 ? 0x80u : length == 3 ? 0x800u : 0x10000u) && code <= 0x10FFFF &&
         (code < 0xD800 || code > 0xDFFF);
  return good ? length : 0;
}

std::string PrintableText(std::string_view s, std::size_t maxBytes) {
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
    // A C1 control (U+0080 to U+009F, two bytes from C2 80) is a control too.
    const std::size_t length = Utf8SequenceAt(s, i);
    const bool control = length == 2 && c == 0xC2 && static_cast<unsigned char>(s[i + 1]) < 0xA0;
    if (length != 0 && !control) {
      out.append(s.substr(i, length));
      i += length;
    } else {
      escape(c);
      ++i;
    }
  }
  return out;
}

}  // namespace pw
