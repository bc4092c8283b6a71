#include "core/interpret.h"

#include "common/text.h"
#include "core/dispatch.h"
#include "core/handlers.h"
#include "core/machine.h"

namespace pw {
namespace {

[[gnu::noinline, gnu::cold]] void FetchFault(Machine& m, std::int32_t pc) {
  m.faulted = true;
  m.faultMessage = "The program stopped: it ran past the end of memory (an instruction fetch at ";
  AppendHex(m.faultMessage, std::uint64_t(pc < 0 ? 0 : pc));
  m.faultMessage += ").";
}

}  // namespace

int getopcode(Machine& m) {
  const std::int32_t pc = m.ProgramCounter;
  m.InstructionAddress = pc;
  // An instruction may start at any address up to 0x1FFF (bytes 0x1FFF and 0x2000).
  if (pc < 0 || pc + 1 >= kMemorySize) [[unlikely]] {
    FetchFault(m, pc);
    return -1;
  }
  const std::uint8_t b1 = m.Memory[std::size_t(pc)];
  const std::uint8_t b2 = m.Memory[std::size_t(pc) + 1];
  // All four digits at once: the bytes 0, 1, 2, 3 of `digits` are b1's high and low
  // digit and b2's high and low digit.
  const std::uint32_t both = b1 | (std::uint32_t(b2) << 16);
  const std::uint32_t digits = ((both >> 4) & 0x000F000Fu) | ((both & 0x000F000Fu) << 8);
  m.Nibble1 = std::uint8_t(digits);
  m.Nibble2 = std::uint8_t(digits >> 8);
  m.Nibble3 = std::uint8_t(digits >> 16);
  m.Nibble4 = std::uint8_t(digits >> 24);
  m.ProgramCounter = pc + 2;
  return (b1 << 8) | b2;
}

void Interpret(Machine& m) {
  const int op = getopcode(m);
  if (op < 0) return;
  const Host& host = m.host;
  // Decoding changes nothing, so it may come before the prefix: then the prefix and the
  // name, between which no event can come, are written together.
  const Instruction* row = Decode(std::uint16_t(op));
  if (!row) {
    if (host.Check1()) TraceLineWithoutName(m);
    ++m.gate.executed;
    return;
  }
  if (host.Check1()) TracePrefixAndName(m, row->traceName);
  CallHandler(m, *row);
  // A restart or the end inside the handler's pump abandons the instruction: no line end.
  if (m.restartPending || m.ending) return;
  if (host.Check1()) TraceLineEnd(m);
  if (!m.faulted) ++m.gate.executed;
}

}  // namespace pw
