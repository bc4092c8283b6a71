// The instruction trace, declared with the handlers in core/handlers.h. Each line is formatted
// straight into the box's own text, in a few word-sized stores: no piece is built elsewhere and
// copied, and no digit is looked up one call at a time.
#include <array>
#include <cstring>

#include "common/text.h"
#include "core/classic_handlers.h"
#include "core/dispatch.h"
#include "core/handlers.h"
#include "core/machine.h"
#include "host/host.h"

namespace pw {
namespace {

// Each row's trace name, padded so that it is copied as one block of kNameRoom characters.
constexpr std::size_t kNameRoom = 32;
struct PaddedName {
  std::array<char, kNameRoom> text{};
  std::size_t size = 0;
};
constexpr std::array<PaddedName, kRows> kNames = [] {
  std::array<PaddedName, kRows> names{};
  for (std::size_t r = 0; r < kRows; ++r) {
    const std::string_view name = kInstructions[r].traceName;
    for (std::size_t i = 0; i < name.size(); ++i) names[r].text[i] = name[i];
    names[r].size = name.size();
  }
  return names;
}();
static_assert([] {
  for (const Instruction& row : kInstructions) {
    if (row.traceName.size() > kNameRoom) return false;
  }
  return true;
}());

// A byte's two digits with a blank after each: 0x6A gives "6 A ".
constexpr std::array<std::array<char, 4>, 256> kByteText = [] {
  std::array<std::array<char, 4>, 256> text{};
  for (unsigned b = 0; b < 256; ++b) text[b] = {HexDigit(b >> 4), ' ', HexDigit(b), ' '};
  return text;
}();

// Every address an instruction can be fetched from as the start of its line, "200: ", with
// the length in the last character.
constexpr std::size_t kFetchAddresses = kMemorySize - 1;
constexpr std::array<std::array<char, 8>, kFetchAddresses> kAddressText = [] {
  std::array<std::array<char, 8>, kFetchAddresses> text{};
  for (std::size_t a = 0; a < kFetchAddresses; ++a) {
    char* p = text[a].data();
    std::size_t n = 0;
    for (int shift = 12; shift >= 0; shift -= 4) {
      if (a >> shift != 0 || shift == 0) p[n++] = HexDigit(unsigned(a >> shift));
    }
    p[n++] = ':';
    p[n++] = ' ';
    p[7] = char(n);
  }
  return text;
}();

// The longest prefix: an address's digits, then ": 6 A 0 2 -> ". Up to 8 characters more may
// be written past a prefix (the room asked for covers them; the next piece overwrites them).
constexpr std::size_t kMaxPrefix = kMaxHexDigits + 13;
constexpr std::size_t kPrefixRoom = kMaxPrefix + 8;
static_assert(kPrefixRoom + kNameRoom <= kTraceLineRoom);

// "200: 6 A 0 2 -> " at out; returns its length.
[[gnu::always_inline]] inline std::size_t WritePrefix(const Machine& m, char* out) {
  const auto a = std::uint32_t(m.InstructionAddress);
  std::size_t n = 0;
  if (a < kFetchAddresses) [[likely]] {
    std::memcpy(out, kAddressText[a].data(), 8);
    n = std::size_t(kAddressText[a][7]);
  } else {
    n = WriteHex(out, a);
    std::memcpy(out + n, ": ", 2);
    n += 2;
  }
  // The nibbles, from the two bytes that hold them.
  std::memcpy(out + n, kByteText[m.opcode >> 8].data(), 4);
  std::memcpy(out + n + 4, kByteText[m.opcode & 0xFF].data(), 4);
  std::memcpy(out + n + 8, "-> ", 4);
  return n + 11;
}

// Room for the line made first, then the line: so the common case, with room, calls nothing
// before its end.
[[gnu::noinline, gnu::cold]] void GrowThenTrace(Machine& m, std::uint8_t row) {
  m.host.Text1().Room(kPrefixRoom + kNameRoom);
  TracePrefixAndName(m, row);
}

// The prefix and the name at out, which has room for both; returns their length.
std::size_t WritePrefixAndName(const Machine& m, std::uint8_t row, char* out) {
  const std::size_t n = WritePrefix(m, out);
  const PaddedName& name = kNames[row];
  std::memcpy(out + n, name.text.data(), kNameRoom);
  return n + name.size;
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
