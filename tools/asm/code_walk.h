// The disassembler's walk: which bytes of a program the machine can reach as instructions, found
// by following it from 0x200 through jumps, calls, skips and returns, and the listing that shows
// them as code, everything else as data, with a label at every address an instruction names.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tools/asm/disassembler.h"

namespace pw::asm_ {

struct CodeMap {
  enum class Byte : std::uint8_t { Data, Instruction, Operand };  // Operand: an instruction's further bytes
  std::vector<Byte> bytes;    // one per byte of the program, from 0x200
  std::vector<int> targets;   // the addresses inside the program that instructions name, sorted
  std::vector<int> unknown;   // where a path met two bytes that are no instruction, sorted
  bool IsInstruction(int address) const;
};

// Follows the program from each entry (0x200 when none is given; the debugger adds what it has
// seen the machine execute). A path ends at a return, at JP V0 (its target is known only when it
// runs), at two bytes that are no instruction, at the end of the program, and where its next
// instruction would overlap one already found; a jump or call out of the program goes nowhere.
CodeMap WalkCode(std::span<const std::uint8_t> program, std::span<const int> entries = {}, unsigned machines = 1);

// The walk over the whole memory (address 0 first), the program from 0x200: true at every
// address where an instruction begins. For the debugger's listing.
std::vector<bool> InstructionStarts(std::span<const std::uint8_t> memory, const std::vector<std::int32_t>& entries);
// The same by the instructions of the machines named.
std::vector<bool> InstructionStartsOn(std::span<const std::uint8_t> memory, const std::vector<std::int32_t>& entries,
                                      unsigned machines);

// A listing that Assemble turns back into the same bytes: the walk's instructions, each with its
// address and bytes in a comment, the data between them as DB lines of up to eight bytes, and
// a label line before every target that begins a line. An operand that names a labelled
// address shows the label. `names` gives labels of its own (from a symbol file); the other
// targets get "L" and the address in hexadecimal.
std::string DisassembleProgram(std::span<const std::uint8_t> program, const AddressNames& names = {},
                               unsigned machines = 1);

// "L225" for 0x225.
std::string DefaultLabel(int address);

}  // namespace pw::asm_
