// The text services: hexadecimal text of a number and one-character text of a code.
#pragma once
#include <cstdint>
#include <string>

namespace pw {

// Appends upper-case hexadecimal digits, no leading zeros, no prefix (0x2A4 gives "2A4"),
// without allocating when out has room.
void AppendHex(std::string& out, std::uint64_t value);
// The character whose code is the low byte of code, in the Windows-1252 code page, as UTF-8.
std::string CharText(int code);

}  // namespace pw
