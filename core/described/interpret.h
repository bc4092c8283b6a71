// Fetch, decode and dispatch of one instruction. Both are defined here so that the run loop
// compiles them in place: an instruction then costs a few host instructions, not calls.
#pragma once
#include <array>
#include <bit>
#include <cstring>
#include <cstdint>

#include "core/described/dispatch.h"
#include "core/machine.h"

namespace pw {

namespace interpret_detail {
// Stops the machine at a fetch past the end of memory.
[[gnu::cold]] void FetchFault(Machine& m, std::int32_t pc);
}  // namespace interpret_detail

// A byte's two digits as two bytes, the high digit in the low byte: two of them side by side
// are the four nibbles in their order.
inline constexpr std::array<std::uint16_t, 256> kByteDigits = [] {
  std::array<std::uint16_t, 256> digits{};
  for (std::size_t b = 0; b < 256; ++b) digits[b] = std::uint16_t((b >> 4) | (b & 0xF) << 8);
  return digits;
}();

// Stores the instruction's four digits in the nibble fields.
[[gnu::always_inline]] inline void StoreNibbles(Machine& m, std::uint16_t op) {
  const std::uint32_t digits = kByteDigits[op >> 8] | std::uint32_t(kByteDigits[op & 0xFF]) << 16;
  m.Nibble1 = std::uint8_t(digits);
  m.Nibble2 = std::uint8_t(digits >> 8);
  m.Nibble3 = std::uint8_t(digits >> 16);
  m.Nibble4 = std::uint8_t(digits >> 24);
}

// The instruction at pc, high byte first: both bytes in one load. pc is at most 0x1FFF (bytes
// 0x1FFF and 0x2000).
[[gnu::always_inline]] inline std::uint16_t WordAt(const MemoryArray& memory,
                                                   std::int32_t pc) {
  std::uint16_t pair;
  std::memcpy(&pair, memory.data() + std::uint32_t(pc), 2);
  const bool little = std::endian::native == std::endian::little;
  return little ? std::uint16_t(pair << 8 | pair >> 8) : pair;
}

// Whether an instruction can be fetched at pc: it may start at any address up to 0x1FFF.
[[gnu::always_inline]] inline bool Fetchable(std::int32_t pc) {
  return std::uint32_t(pc) < std::uint32_t(kMemorySize - 1);
}

// Fetches the two bytes at ProgramCounter into `opcode` and the four nibbles, records where they
// were fetched (InstructionAddress) and steps past them. Returns the instruction, high byte
// first, or -1 when the fetch would read past the end of memory (the machine is then stopped).
[[gnu::always_inline]] inline int getopcode(Machine& m) {
  const std::int32_t pc = m.ProgramCounter;
  m.InstructionAddress = pc;
  if (!Fetchable(pc)) [[unlikely]] {
    interpret_detail::FetchFault(m, pc);
    return -1;
  }
  const std::uint16_t op = WordAt(m.Memory, pc);
  m.ProgramCounter = pc + 2;
  m.opcode = op;
  StoreNibbles(m, op);
  return op;
}

// What an instruction still does once its handler has returned, when a mark may have been set
// meanwhile (its first pump call handled events, or it stopped the machine).
inline void FinishInstruction(Machine& m) {
  // A restart or the end inside the instruction's first pump call (or a wait of its handler)
  // abandons the instruction: no line end.
  if (m.restartPending || m.ending) return;
  if (m.gate.marks & PumpGate::kTracing) TraceLineEnd(m);
  if (!m.faulted) m.gate.CountExecuted();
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
    if (gate.marks & PumpGate::kTracing) TraceLineWithoutName(m);
    gate.CountExecuted();
    return;
  }
  if (gate.marks & PumpGate::kTracing) TracePrefixAndName(m, row);
  CallHandler(m, row);
  if (gate.marks & (PumpGate::kUnwind | PumpGate::kTracing)) {
    FinishInstruction(m);
  } else {
    gate.CountExecuted();
  }
}

}  // namespace pw
