#include "frontend/trace.h"

#include "core/machine.h"

namespace pw {

void TracePrefix(Machine& m) {
  // Built whole before it is appended, so the box never holds half a prefix.
  char buf[32];
  int n = 0;
  auto hex = [&](std::uint32_t v) {
    char digits[8];
    int k = 0;
    do {
      digits[k++] = "0123456789ABCDEF"[v & 0xF];
      v >>= 4;
    } while (v != 0);
    while (k > 0) buf[n++] = digits[--k];
  };
  hex(std::uint32_t(m.ProgramCounter - 2));
  buf[n++] = ':';
  for (std::uint8_t nibble : {m.Nibble1, m.Nibble2, m.Nibble3, m.Nibble4}) {
    buf[n++] = ' ';
    buf[n++] = "0123456789ABCDEF"[nibble];
  }
  for (char c : {' ', '-', '>', ' '}) buf[n++] = c;
  m.host.Text1().Append(std::string_view(buf, std::size_t(n)));
}

void TraceName(Machine& m, std::string_view name) { m.host.Text1().Append(name); }

void TraceLineEnd(Machine& m) {
  TextBox& box = m.host.Text1();
  box.Append("\r\n");
  box.SelectAll();
}

}  // namespace pw
