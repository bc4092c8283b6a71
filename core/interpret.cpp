#include "core/interpret.h"

#include "core/dispatch.h"
#include "core/machine.h"
#include "frontend/trace.h"
#include "host/text.h"

namespace pw {

bool getopcode(Machine& m) {
  const std::int32_t pc = m.ProgramCounter;
  m.InstructionAddress = pc;
  // An instruction may start at any address up to 0x1FFF (bytes 0x1FFF and 0x2000).
  if (pc < 0 || pc + 1 >= kMemorySize) {
    m.faulted = true;
    m.faultMessage = "The program stopped: it ran past the end of memory (an instruction fetch at ";
    AppendHex(m.faultMessage, std::uint64_t(pc < 0 ? 0 : pc));
    m.faultMessage += ").";
    return false;
  }
  const std::uint8_t b1 = m.Memory[std::size_t(pc)];
  const std::uint8_t b2 = m.Memory[std::size_t(pc) + 1];
  m.Nibble1 = b1 >> 4;
  m.Nibble2 = b1 & 0x0F;
  m.Nibble3 = b2 >> 4;
  m.Nibble4 = b2 & 0x0F;
  m.ProgramCounter = pc + 2;
  return true;
}

void Interpret(Machine& m) {
  if (!getopcode(m)) return;
  if (m.host.Check1()) TracePrefix(m);
  const std::uint16_t op = std::uint16_t((m.Nibble1 << 12) | (m.Nibble2 << 8) | (m.Nibble3 << 4) | m.Nibble4);
  if (const Instruction* row = Decode(op)) {
    if (m.host.Check1()) TraceName(m, row->traceName);
    row->handler(m);
    // A restart or the end inside the handler's pump abandons the instruction: no line end.
    if (m.restartPending || m.ending) return;
  }
  if (m.host.Check1()) TraceLineEnd(m);
  if (!m.faulted) ++m.gate.executed;
}

}  // namespace pw
