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

void AppendOperand(std::string& out, char shape, std::uint16_t word, const AddressNames* names) {
  switch (shape) {
    case 'x': out += 'V'; out += HexDigit(unsigned(word) >> 8); break;
    case 'y': out += 'V'; out += HexDigit(unsigned(word) >> 4); break;
    case '0': out += "V0"; break;
    case 'a':
      if (names) {
        if (const auto it = names->find(word & 0xFFF); it != names->end()) {
          out += it->second;
          break;
        }
      }
      out += "0x";
      AppendHex(out, word & 0xFFFu, 3);
      break;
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

}  // namespace

std::string DisassembleWord(std::uint16_t word, const AddressNames* names, unsigned machines) {
  const Form* form = FormOf(word, machines);
  if (!form) return std::string();
  std::string out = form->mnemonic;
  for (const char* c = form->operands; *c; ++c) {
    out += c == form->operands ? " " : ", ";
    AppendOperand(out, *c, word, names);
  }
  return out;
}

std::string DisassembleBytes(std::uint8_t high, std::uint8_t low) { return DisassembleBytesOn(high, low, kOnPixelwren); }

std::string DisassembleBytesOn(std::uint8_t high, std::uint8_t low, unsigned machines) {
  std::string text = DisassembleWord(std::uint16_t((high << 8) | low), nullptr, machines);
  return text.empty() ? "DB " + ByteText(high) + ", " + ByteText(low) : text;
}

std::string DisassembleNamed(std::uint8_t high, std::uint8_t low, const AddressNames& names, unsigned machines) {
  std::string text = DisassembleWord(std::uint16_t((high << 8) | low), &names, machines);
  return text.empty() ? "DB " + ByteText(high) + ", " + ByteText(low) : text;
}

std::string Disassemble(std::span<const std::uint8_t> program, unsigned machines) {
  std::string out;
  for (std::size_t at = 0; at < program.size(); at += 2) {
    const bool pair = at + 1 < program.size();
    std::string line = "        ";
    line += pair ? DisassembleBytesOn(program[at], program[at + 1], machines) : "DB " + ByteText(program[at]);
    line.resize(std::max<std::size_t>(line.size() + 1, 32), ' ');
    line += "; ";
    AppendHex(line, unsigned(kOrigin + int(at)), 4);
    line += ": ";
    AppendHex(line, program[at], 2);
    if (pair) {
      line += ' ';
      AppendHex(line, program[at + 1], 2);
    }
    out += line;
    out += '\n';
  }
  return out;
}

}  // namespace pw::asm_
