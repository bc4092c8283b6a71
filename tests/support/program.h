// Program bytes from instruction mnemonics, through the project's own assembler.
//   Asm({"LD V1, 200", "ADD V1, V2"})  or  Asm("loop: JP loop")
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace pw::test {

std::vector<std::uint8_t> Asm(std::string_view source);
std::vector<std::uint8_t> Asm(std::initializer_list<std::string_view> lines);

}  // namespace pw::test
