// The assembler's instruction forms read backwards: instructions into the text that
// assembles to them again.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace pw::asm_ {

// The instruction in the assembler's syntax ("LD V0, 0x1F"), or "" when no form gives it: on
// Pixelwren's own machine, or (the On forms) on the machines named (MachineBits of forms.h).
std::string DisassembleWord(std::uint16_t word);
std::string DisassembleWordOn(std::uint16_t word, unsigned machines);
// The two bytes as the assembler's syntax has them: the instruction, or a DB of both bytes.
std::string DisassembleBytes(std::uint8_t high, std::uint8_t low);
std::string DisassembleBytesOn(std::uint8_t high, std::uint8_t low, unsigned machines);

// A listing of a program loaded at 0x200 that Assemble turns back into the same bytes: one
// line per two bytes, with the address and the bytes in a comment; a last odd byte, and any
// two bytes that are no instruction, as DB. The program must fit (at most 7681 bytes).
std::string Disassemble(std::span<const std::uint8_t> program);
std::string Disassemble(std::span<const std::uint8_t> program, unsigned machines);
// The MachineBits of a machine's --machine name (pixelwren, chip8, schip), or 0 for none.
unsigned MachineNamed(std::string_view id);

}  // namespace pw::asm_
