#include "tools/asm/code_walk.h"

#include <algorithm>
#include <set>

#include "common/text.h"
#include "tools/asm/assembler.h"
#include "tools/asm/disassembler.h"
#include "tools/asm/forms.h"
#include "tools/asm/text.h"

namespace pw::asm_ {

bool CodeMap::IsInstruction(int address) const {
  const int at = address - kOrigin;
  return at >= 0 && std::size_t(at) < bytes.size() && bytes[std::size_t(at)] == Byte::Instruction;
}

CodeMap WalkCode(std::span<const std::uint8_t> program, std::span<const int> entries, unsigned machines) {
  using Byte = CodeMap::Byte;
  CodeMap map;
  map.bytes.assign(program.size(), Byte::Data);
  const auto inside = [&](int address) { return address >= kOrigin && std::size_t(address - kOrigin) < program.size(); };
  std::vector<int> pending;
  if (entries.empty()) {
    pending.push_back(kOrigin);
  } else {
    pending.assign(entries.begin(), entries.end());
  }
  std::set<int> targets, unknown;
  while (!pending.empty()) {
    int at = pending.back();
    pending.pop_back();
    while (inside(at) && inside(at + 1)) {
      const std::size_t i = std::size_t(at - kOrigin);
      const auto word = std::uint16_t((program[i] << 8) | program[i + 1]);
      const Form* form = FormOf(word, machines);
      if (!form) {
        if (map.bytes[i] == Byte::Data) unknown.insert(at);
        break;
      }
      // Walked already, or overlapping an instruction found before, or a LONG form whose two
      // bytes are not all there: this path ends.
      const int size = FormSize(*form);
      if (!inside(at + size - 1)) break;
      bool free = true;
      for (int k = 0; k < size; ++k) free = free && map.bytes[i + std::size_t(k)] == Byte::Data;
      if (!free) break;
      map.bytes[i] = Byte::Instruction;
      for (int k = 1; k < size; ++k) map.bytes[i + std::size_t(k)] = Byte::Operand;
      const std::string_view operands = form->operands;
      const int address = size == 4 ? program[i + 2] << 8 | program[i + 3] : word & 0xFFF;
      const bool named = operands.find('a') != std::string_view::npos || operands.find('L') != std::string_view::npos;
      if (named && inside(address)) targets.insert(address);
      const Flow flow = form->flow;
      if (flow == Flow::Jump || flow == Flow::Call) pending.push_back(address);
      if (flow == Flow::Skip) {
        // Past the next instruction: two bytes, or on XO-CHIP four over F000 NNNN.
        const bool longNext = SkipsLongLoads(machines) && inside(at + 3) && program[i + 2] == 0xF0 && program[i + 3] == 0x00;
        pending.push_back(at + (longNext ? 6 : 4));
      }
      if (flow == Flow::Jump || flow == Flow::Return || flow == Flow::Computed) break;
      at += size;
    }
  }
  map.targets.assign(targets.begin(), targets.end());
  map.unknown.assign(unknown.begin(), unknown.end());
  return map;
}

std::vector<bool> InstructionStarts(std::span<const std::uint8_t> memory, const std::vector<std::int32_t>& entries) {
  return InstructionStartsOn(memory, entries, kOnPixelwren);
}

std::vector<bool> InstructionStartsOn(std::span<const std::uint8_t> memory, const std::vector<std::int32_t>& entries,
                                      unsigned machines) {
  std::vector<bool> starts(memory.size(), false);
  if (memory.size() <= std::size_t(kOrigin)) return starts;
  const std::vector<int> from(entries.begin(), entries.end());
  const CodeMap map = WalkCode(memory.subspan(std::size_t(kOrigin)), from, machines);
  for (std::size_t i = 0; i < map.bytes.size(); ++i) starts[std::size_t(kOrigin) + i] = map.bytes[i] == CodeMap::Byte::Instruction;
  return starts;
}

std::string DefaultLabel(int address) {
  std::string name = "L";
  AppendHex(name, unsigned(address));
  return name;
}

namespace {

// A name the assembler takes as a label.
bool UsableName(const std::string& name) {
  if (name.empty() || !IsIdentStart(name.front()) || IsReserved(name)) return false;
  return std::all_of(name.begin(), name.end(), IsIdentChar);
}

void AppendLine(std::string& out, std::string line, int address, std::span<const std::uint8_t> bytes) {
  line.resize(std::max<std::size_t>(line.size() + 1, 32), ' ');
  line += "; ";
  AppendHex(line, unsigned(address), 4);
  line += ':';
  for (const std::uint8_t b : bytes) {
    line += ' ';
    AppendHex(line, b, 2);
  }
  out += line;
  out += '\n';
}

}  // namespace

std::string DisassembleProgram(std::span<const std::uint8_t> program, const AddressNames& names, unsigned machines) {
  using Byte = CodeMap::Byte;
  const CodeMap map = WalkCode(program, {}, machines);
  const auto startsLine = [&](int address) {
    const int at = address - kOrigin;
    return at >= 0 && std::size_t(at) < program.size() && map.bytes[std::size_t(at)] != Byte::Operand;
  };
  // Every label, each name once: the symbol file's where it gives a usable one, else Lxxx.
  AddressNames labels;
  std::set<std::string> used;
  for (const auto& [address, name] : names) {
    if (startsLine(address) && UsableName(name) && used.insert(name).second) labels[address] = name;
  }
  for (const int address : map.targets) {
    if (!startsLine(address) || labels.contains(address)) continue;
    std::string name = DefaultLabel(address);
    while (!used.insert(name).second) name += '_';
    labels[address] = name;
  }

  std::string out;
  for (std::size_t at = 0; at < program.size();) {
    const int address = kOrigin + int(at);
    if (const auto label = labels.find(address); label != labels.end()) out += label->second + ":\n";
    if (map.bytes[at] == Byte::Instruction) {
      const Disassembled d = DisassembleAt(program.subspan(at), &labels, machines);
      AppendLine(out, "        " + d.text, address, program.subspan(at, std::size_t(d.size)));
      at += std::size_t(d.size);
      continue;
    }
    // Data up to the next instruction or label, eight bytes a line.
    std::size_t end = at + 1;
    while (end < program.size() && end - at < 8 && map.bytes[end] == Byte::Data &&
           !labels.contains(kOrigin + int(end))) {
      ++end;
    }
    std::string line = "        DB ";
    for (std::size_t k = at; k < end; ++k) {
      if (k > at) line += ", ";
      line += "0x";
      AppendHex(line, program[k], 2);
    }
    AppendLine(out, line, address, program.subspan(at, end - at));
    at = end;
  }
  return out;
}

}  // namespace pw::asm_
