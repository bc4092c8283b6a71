// The assembler's instruction forms read backwards: instructions into the text that
// assembles to them again.
#pragma once
#include <cstdint>
#include <map>
#include <span>
#include <string>

namespace pw::asm_ {

// Names of addresses, which an instruction's address operand shows instead of the number.
using AddressNames = std::map<int, std::string>;

// The instruction in the assembler's syntax ("LD V0, 0x1F", or "CALL draw" when `names` names
// 0x1F0 "draw"), or "" when no form gives it.
// `machines`: the machines whose instructions it names (MachineBits of forms.h).
std::string DisassembleWord(std::uint16_t word, const AddressNames* names = nullptr, unsigned machines = 1);
// The instruction at the start of `bytes` (two of them, or four for LD I, LONG) in the
// assembler's syntax, and how many bytes it takes; size 0 and no text when no form gives it
// (an F000 without the two bytes after it among them, say). DisassembleWord gives the forms of
// two bytes alone.
struct Disassembled {
  std::string text;
  int size = 0;
};
Disassembled DisassembleAt(std::span<const std::uint8_t> bytes, const AddressNames* names = nullptr,
                           unsigned machines = 1);

// The two bytes as the assembler's syntax has them: the instruction, or a DB of both bytes.
std::string DisassembleBytes(std::uint8_t high, std::uint8_t low);
std::string DisassembleBytesOn(std::uint8_t high, std::uint8_t low, unsigned machines);
// The same with an address operand that `names` names shown by its name ("CALL draw_score"), on
// the machines named.
std::string DisassembleNamed(std::uint8_t high, std::uint8_t low, const AddressNames& names, unsigned machines = 1);

// A listing of a program loaded at 0x200 that Assemble turns back into the same bytes: one
// line per two bytes (four for LD I, LONG), with the address and the bytes in a comment; a last
// odd byte, and any two bytes that are no instruction, as DB. The program must fit (at most 65,024 bytes, to 0xFFFF). The
// tool's listing follows the code instead (DisassembleProgram, code_walk.h).
std::string Disassemble(std::span<const std::uint8_t> program, unsigned machines = 1);

}  // namespace pw::asm_
