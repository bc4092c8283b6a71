// The SHA-1 of a ROM's bytes, the key of the CHIP-8 database.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "romdb/rom_database.h"

namespace pw::romdb {

Sha1 Sha1Of(std::span<const std::uint8_t> bytes);
// 40 lower-case hexadecimal digits, as the database writes it.
std::string Sha1Text(const Sha1& sha1);
// The reverse: false unless `text` is 40 hexadecimal digits.
bool ParseSha1(std::string_view text, Sha1& out);

}  // namespace pw::romdb
