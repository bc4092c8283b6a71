// The instruction trace, declared with the handlers in core/handlers.h.
#include <cstring>

#include "common/text.h"
#include "core/handlers.h"
#include "core/machine.h"

namespace pw {
namespace {

// The longest prefix: the address's digits, ':', four times a space and a digit, " -> ".
constexpr std::size_t kMaxPrefix = kMaxHexDigits + 1 + 8 + 4;

// "200: 6 A 0 2 -> " into buf (room for kMaxPrefix); returns its length.
std::size_t BuildPrefix(const Machine& m, char* buf) {
  std::size_t n = WriteHex(buf, std::uint32_t(m.InstructionAddress));
  buf[n++] = ':';
  for (std::uint8_t nibble : {m.Nibble1, m.Nibble2, m.Nibble3, m.Nibble4}) {
    buf[n++] = ' ';
    buf[n++] = HexDigit(nibble);
  }
  for (char c : {' ', '-', '>', ' '}) buf[n++] = c;
  return n;
}

// The prefix and what follows it at once, as one append: no event can come between them.
void AppendAfterPrefix(Machine& m, std::string_view rest) {
  char buf[kMaxPrefix + 32];
  const std::size_t n = BuildPrefix(m, buf);
  TextBox& box = m.host.Text1();
  if (rest.size() <= sizeof buf - n) {
    std::memcpy(buf + n, rest.data(), rest.size());
    box.Append(std::string_view(buf, n + rest.size()));
  } else {
    box.Append(std::string_view(buf, n));
    box.Append(rest);
  }
}

}  // namespace

void TraceLineEnd(Machine& m) {
  TextBox& box = m.host.Text1();
  box.Append("\r\n");
  box.SelectAll();
}

void TracePrefixAndName(Machine& m, std::string_view name) { AppendAfterPrefix(m, name); }

void TraceLineWithoutName(Machine& m) {
  AppendAfterPrefix(m, "\r\n");
  m.host.Text1().SelectAll();
}

}  // namespace pw
