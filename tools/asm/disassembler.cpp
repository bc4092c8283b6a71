/*
 * Turns instruction bytes back into assembler text. FormOf finds the form for a word, and Text
 * writes its mnemonic and then one operand per letter of the form, the same letters Emit in
 * assembler.cpp uses to put the bits in. The two-byte functions go through DisassembleWord and
 * fall back to DB when it returns nothing, while DisassembleAt also reads four-byte forms.
 * Disassemble runs straight through a program from its first byte, without telling code from data.
 */
#include "tools/asm/disassembler.h"

#include <algorithm>

#include "common/text.h"
#include "tools/asm/assembler.h"
#include "tools/asm/forms.h"

namespace pw::asm_ {
namespace {

std::string ByteText(unsigned byte) {
  std::string out = "0x";
  AppendHex(out, byte, 2);
  return out;
}

// Falls back to the number when names is null or has no entry for the address. digits is the least
// width: 3 for a 12-bit address, 4 for a LONG one.
void AppendAddress(std::string& out, int address, int digits, const AddressNames* names) {
  if (names) {
    if (const auto it = names->find(address); it != names->end()) {
      out += it->second;
      return;
    }
  }
  out += "0x";
  AppendHex(out, unsigned(address), std::size_t(digits));
}

// `long_`: the two bytes after the instruction, for a LONG operand.
void AppendOperand(std::string& out, char shape, std::uint16_t word, int long_, const AddressNames* names) {
  switch (shape) {
    case 'x': out += 'V'; out += HexDigit(unsigned(word) >> 8); break;
    case 'y': out += 'V'; out += HexDigit(unsigned(word) >> 4); break;
    case '0': out += "V0"; break;
    case 'a': AppendAddress(out, word & 0xFFF, 3, names); break;
    case 'L':
      out += "LONG ";
      AppendAddress(out, long_, 4, names);
      break;
    // Bits 8 and 9, the two that the assembler fills from a value of 0 to 3.
    case 'p': out += std::to_string((word >> 8) & 3); break;
    case 'b': out += ByteText(word & 0xFFu); break;
    case 'n': out += std::to_string(word & 0xF); break;
    case 'I': out += 'I'; break;
    case '[': out += "[I]"; break;
    case 'D': out += "DT"; break;
    case 'S': out += "ST"; break;
    case 'K': out += 'K'; break;
    case 'F': out += 'F'; break;
    case 'B': out += 'B'; break;
    case 'H': out += "HF"; break;
    case 'R': out += 'R'; break;
    default: break;
  }
}

std::string Text(const Form& form, std::uint16_t word, int long_, const AddressNames* names) {
  std::string out = form.mnemonic;
  // Each character of the operand string is one operand; the first follows a space, the others a
  // comma.
  for (const char* c = form.operands; *c; ++c) {
    out += c == form.operands ? " " : ", ";
    AppendOperand(out, *c, word, long_, names);
  }
  return out;
}

}  // namespace

std::string DisassembleWord(std::uint16_t word, const AddressNames* names, unsigned machines) {
  const Form* form = FormOf(word, machines);
  // A four-byte form is refused because its address is not in the word.
  if (!form || FormSize(*form) != 2) return std::string();
  return Text(*form, word, 0, names);
}

Disassembled DisassembleAt(std::span<const std::uint8_t> bytes, const AddressNames* names, unsigned machines) {
  if (bytes.size() < 2) return {};
  const auto word = std::uint16_t(bytes[0] << 8 | bytes[1]);
  const Form* form = FormOf(word, machines);
  if (!form) return {};
  const int size = FormSize(*form);
  // A LONG form cut off by the end of the bytes counts as no instruction, so the caller gets size
  // 0.
  if (bytes.size() < std::size_t(size)) return {};
  // F0 00 12 34 gives the address 0x1234 and size 4.
  return {Text(*form, word, size == 4 ? bytes[2] << 8 | bytes[3] : 0, names), size};
}

std::string DisassembleBytes(std::uint8_t high, std::uint8_t low) { return DisassembleBytesOn(high, low, kOnPixelwren); }

std::string DisassembleBytesOn(std::uint8_t high, std::uint8_t low, unsigned machines) {
  std::string text = DisassembleWord(std::uint16_t((high << 8) | low), nullptr, machines);
  // Empty text means no two-byte form matched, and that includes the first word of a LONG
  // instruction. DB keeps both bytes exact.
  return text.empty() ? "DB " + ByteText(high) + ", " + ByteText(low) : text;
}

std::string DisassembleNamed(std::uint8_t high, std::uint8_t low, const AddressNames& names, unsigned machines) {
  std::string text = DisassembleWord(std::uint16_t((high << 8) | low), &names, machines);
  return text.empty() ? "DB " + ByteText(high) + ", " + ByteText(low) : text;
}

std::string Disassemble(std::span<const std::uint8_t> program, unsigned machines) {
  std::string out;
  for (std::size_t at = 0; at < program.size();) {
    const Disassembled d = DisassembleAt(program.subspan(at), nullptr, machines);
    // Does not use d.size directly, since 0 would stop the loop from advancing. Two unknown bytes
    // still take two, and a single last byte takes one.
    const std::size_t size = d.size == 4 ? 4 : std::min<std::size_t>(2, program.size() - at);
    std::string line = "        ";
    // Three cases: the LONG instruction already decoded, a pair of bytes as an instruction or DB,
    // and a last odd byte as DB.
    line += d.size == 4 ? d.text
            : size == 2 ? DisassembleBytesOn(program[at], program[at + 1], machines)
                        : "DB " + ByteText(program[at]);
    // Pads to column 32, or by one space when the text is longer, so the comment stays apart from
    // the operands.
    line.resize(std::max<std::size_t>(line.size() + 1, 32), ' ');
    line += "; ";
    AppendHex(line, unsigned(kOrigin + int(at)), 4);
    line += ':';
    for (std::size_t k = at; k < at + size; ++k) {
      line += ' ';
      AppendHex(line, program[k], 2);
    }
    at += size;
    out += line;
    out += '\n';
  }
  return out;
}

}  // namespace pw::asm_
