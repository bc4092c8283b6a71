// Fetch, decode and dispatch of one instruction. Both are defined here so that the run loop
// compiles them in place: an instruction then costs a few host instructions, not calls.
#pragma once
#include <cstdint>

#include "core/dispatch.h"
#include "core/machine.h"

namespace pw {

namespace interpret_detail {
// Stops the machine at a fetch past the end of memory.
[[gnu::cold]] void FetchFault(Machine& m, std::int32_t pc);
}  // namespace interpret_detail

// Fetches the two bytes at ProgramCounter into the four nibbles and steps past them. Returns
// the instruction, high byte first, or -1 when the fetch would read past the end of memory
// (the machine is then stopped).
[[gnu::always_inline]] inline int getopcode(Machine& m) {
  const std::int32_t pc = m.ProgramCounter;
  m.InstructionAddress = pc;
  // An instruction may start at any address up to 0x1FFF (bytes 0x1FFF and 0x2000).
  if (std::uint32_t(pc) >= std::uint32_t(kMemorySize - 1)) [[unlikely]] {
    interpret_detail::FetchFault(m, pc);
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

// Executes one instruction: fetch, trace prefix, dispatch, trace name, handler, line end.
[[gnu::always_inline]] inline void Interpret(Machine& m) {
  const int op = getopcode(m);
  if (op < 0) return;
  PumpGate& gate = m.gate;
  // Decoding changes nothing, so it may come before the prefix: then the prefix and the
  // name, between which no event can come, are written together.
  const std::uint8_t row = kDecodeRows[std::uint16_t(op)];
  if (row == kNoRow) {
    if (gate.marks & PumpGate::kTracing) [[unlikely]] TraceLineWithoutName(m);
    gate.CountExecuted();
    return;
  }
  if (gate.marks & PumpGate::kTracing) [[unlikely]] TracePrefixAndName(m, kInstructions[row].traceName);
  CallHandler(m, row);
  if (gate.marks & (PumpGate::kUnwind | PumpGate::kTracing)) [[unlikely]] {
    // A restart or the end inside the handler's pump abandons the instruction: no line end.
    if (m.restartPending || m.ending) return;
    if (gate.marks & PumpGate::kTracing) TraceLineEnd(m);
    if (m.faulted) return;
  }
  gate.CountExecuted();
}

}  // namespace pw
