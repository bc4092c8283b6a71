#include "frontend/trace.h"

#include <cstring>

#include "core/machine.h"

namespace pw {
namespace {

// "200: 6 A 0 2 -> " into buf (at least 17 characters); returns its length.
std::size_t BuildPrefix(const Machine& m, char* buf) {
  std::size_t n = 0;
  std::uint32_t address = std::uint32_t(m.ProgramCounter - 2);
  char digits[8];
  int k = 0;
  do {
    digits[k++] = "0123456789ABCDEF"[address & 0xF];
    address >>= 4;
  } while (address != 0);
  while (k > 0) buf[n++] = digits[--k];
  buf[n++] = ':';
  for (std::uint8_t nibble : {m.Nibble1, m.Nibble2, m.Nibble3, m.Nibble4}) {
    buf[n++] = ' ';
    buf[n++] = "0123456789ABCDEF"[nibble];
  }
  for (char c : {' ', '-', '>', ' '}) buf[n++] = c;
  return n;
}

// The prefix and what follows it at once, as one append: no event can come between them.
void AppendAfterPrefix(Machine& m, std::string_view rest) {
  char buf[64];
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
