// The instruction forms the assembler knows, and the operands they are made of.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/machine_rules.h"

namespace pw::asm_ {

enum class OperandKind { Register, I, IndirectI, DT, ST, K, F, B, HF, R, Long, Value };

struct Operand {
  OperandKind kind = OperandKind::Value;
  int reg = 0;       // for a register
  std::string text;  // as written
  std::string longValue;  // of LONG value: the value
};

// V0..VF, I, [I], DT, ST, K, F, B, HF, R and LONG value are recognised in any case; anything else
// is a value.
Operand Classify(std::string_view text);
// The register and operand names, which cannot name a label or a constant.
bool IsReserved(std::string_view name);

// Where the machine goes after an instruction: what the disassembler's walk follows.
enum class Flow {
  Next,      // on to the next instruction
  Jump,      // to its address only
  Call,      // to its address, and on to the next once it returns
  Skip,      // on to the next, or past it
  Return,    // back to the caller: the path ends
  Computed,  // to an address known only when it runs (JP V0, a): the path ends
};

// One instruction form. Each character of `operands` is one operand:
//   x, y  a register that goes into the second or third digit
//   0     the register V0 and nothing else
//   a     a 12-bit address, b a byte, n a 4-bit number, p a plane number (0..3) in the second digit
//   L     LONG and a 16-bit address: the two bytes after the instruction (a form of four bytes)
//   I [ D S K F B H R  the operands I, [I], DT, ST, K, F, B, HF (the big digits), R (the flags)
// `machines` says on which machines the form is an instruction (the disassembler's --machine).
enum MachineBits : unsigned char { kOnPixelwren = 1, kOnChip8 = 2, kOnSchip = 4, kOnXoChip = 8, kOnAll = 15 };
struct Form {
  const char* mnemonic;
  const char* operands;
  std::uint16_t base;
  Flow flow = Flow::Next;
  unsigned char machines = kOnAll;
};

// The bits of an instruction that the form's operands fill in.
std::uint16_t OperandBits(const Form& form);
// Its bytes: 2, or 4 for the form with a LONG operand.
int FormSize(const Form& form);
// Whether a skip on these machines passes all four bytes of F000 NNNN (XO-CHIP's rule).
inline bool SkipsLongLoads(unsigned machines) { return (machines & kOnXoChip) != 0; }

// The form that gives this instruction, or nullptr: the first whose fixed bits match.
// Only the forms of the machines named count (MachineBits; Pixelwren's own by default).
const Form* FormOf(std::uint16_t word, unsigned machines = kOnPixelwren);
// The MachineBits of a machine's --machine name (pixelwren, chip8, schip, xochip), or 0 for none.
unsigned MachineNamed(std::string_view id);
// The MachineBits of a row's instruction set: every row (the CHIP-8 database's further platforms
// too) lists the instructions of the set it runs.
unsigned MachinesOf(InstructionSet set);

bool IsMnemonic(std::string_view upperMnemonic);
// The form of this mnemonic whose operands fit, or nullptr.
const Form* FindForm(std::string_view upperMnemonic, const std::vector<Operand>& operands);

}  // namespace pw::asm_
