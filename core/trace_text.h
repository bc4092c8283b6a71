// How a trace line's text is made: the prefix ("200: 6 A 0 2 -> ") and a row's name, written in a
// few word-sized stores from tables, straight into the room the box gives. core/trace.cpp writes
// the lines of the full pass with them, the quick run (core/described/quick_run.h) the lines it joins.
#pragma once
#include <array>
#include <cstdint>
#include <cstring>

#include "common/text.h"
#include "core/described/dispatch.h"
#include "core/described/handlers.h"
#include "core/machine_state.h"

namespace pw::trace_text {

// Each row's trace name, padded so that it is copied as one block of kNameRoom characters.
inline constexpr std::size_t kNameRoom = 32;
struct PaddedName {
  std::array<char, kNameRoom> text{};
  std::size_t size = 0;
};
inline constexpr std::array<PaddedName, kRows> kNames = [] {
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
inline constexpr std::array<std::array<char, 4>, 256> kByteText = [] {
  std::array<std::array<char, 4>, 256> text{};
  for (unsigned b = 0; b < 256; ++b) text[b] = {HexDigit(b >> 4), ' ', HexDigit(b), ' '};
  return text;
}();

// Every address an instruction can be fetched from as the start of its line, "200: ", with
// the length in the last character.
inline constexpr std::size_t kFetchAddresses = kMemorySize - 1;
inline constexpr std::array<std::array<char, 8>, kFetchAddresses> kAddressText = [] {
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
inline constexpr std::size_t kMaxPrefix = kMaxHexDigits + 13;
inline constexpr std::size_t kPrefixRoom = kMaxPrefix + 8;
static_assert(kPrefixRoom + kNameRoom <= kTraceLineRoom);

// "200: 6 A 0 2 -> " at out, for the instruction `op` fetched at `at`; returns its length.
[[gnu::always_inline]] inline std::size_t WritePrefix(std::int32_t at, std::uint16_t op, char* out) {
  const auto a = std::uint32_t(at);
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
  std::memcpy(out + n, kByteText[op >> 8].data(), 4);
  std::memcpy(out + n + 4, kByteText[op & 0xFF].data(), 4);
  std::memcpy(out + n + 8, "-> ", 4);
  return n + 11;
}

// The prefix and the name of row `row` at out, which has room for both; returns their length.
[[gnu::always_inline]] inline std::size_t WritePrefixAndName(std::int32_t at, std::uint16_t op, std::uint8_t row,
                                                             char* out) {
  const std::size_t n = WritePrefix(at, op, out);
  const PaddedName& name = kNames[row];
  std::memcpy(out + n, name.text.data(), kNameRoom);
  return n + name.size;
}

}  // namespace pw::trace_text
