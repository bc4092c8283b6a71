// The instruction trace, declared with the handlers in core/described/handlers.h. Each line is formatted
// straight into the box's own text (core/trace_text.h): no piece is built elsewhere and copied.
#include <array>
#include <cstring>

#include "common/text.h"
#include "core/classic/handlers.h"
#include "core/described/dispatch.h"
#include "core/described/handlers.h"
#include "core/machine.h"
#include "core/trace_text.h"
#include "host/host.h"

namespace pw {
namespace {

using trace_text::kNameRoom;
using trace_text::kPrefixRoom;

// Room for the line made first, then the line: so the common case, with room, calls nothing
// before its end.
[[gnu::noinline, gnu::cold]] void GrowThenTrace(Machine& m, std::uint8_t row) {
  m.host.Text1().Room(kPrefixRoom + kNameRoom);
  TracePrefixAndName(m, row);
}

std::size_t WritePrefix(const Machine& m, char* out) {
  return trace_text::WritePrefix(m.InstructionAddress, m.opcode, out);
}
std::size_t WritePrefixAndName(const Machine& m, std::uint8_t row, char* out) {
  return trace_text::WritePrefixAndName(m.InstructionAddress, m.opcode, row, out);
}

}  // namespace

void TracePrefixAndName(Machine& m, std::uint8_t row) {
  TextBox& box = m.host.Text1();
  if (!box.HasRoom(kPrefixRoom + kNameRoom)) [[unlikely]] return GrowThenTrace(m, row);
  box.AppendWritten(WritePrefixAndName(m, row, box.Room(kPrefixRoom + kNameRoom)));
}

void TraceLineEndAndLine(Machine& m, std::uint8_t row) {
  TextBox& box = m.host.Text1();
  char* const out = box.LineEndInFullBox();
  if (row == kNoRow) [[unlikely]] {
    box.AppendWritten(WritePrefix(m, out));
    box.AppendLineEndAndSelectAll();
    return;
  }
  box.AppendWritten(WritePrefixAndName(m, row, out));
}

void TracePrefixAndText(Machine& m, const char* name, std::size_t size) {
  TextBox& box = m.host.Text1();
  char* const out = box.Room(kPrefixRoom + size);
  const std::size_t n = WritePrefix(m, out);
  std::memcpy(out + n, name, size);
  box.AppendWritten(n + size);
}

void TraceLineEnd(Machine& m) { m.host.Text1().AppendLineEndAndSelectAll(); }

void TraceLineWithoutName(Machine& m) {
  TextBox& box = m.host.Text1();
  box.AppendWritten(WritePrefix(m, box.Room(kPrefixRoom)));
  box.AppendLineEndAndSelectAll();
}

}  // namespace pw
