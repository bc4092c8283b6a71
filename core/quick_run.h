// The run loop's fastest part: the instructions that touch nothing but the registers,
// ProgramCounter and Index, run over local copies of those.
#pragma once
#include <cstdint>

#include "core/dispatch.h"
#include "core/handlers.h"
#include "core/interpret.h"
#include "core/machine.h"
#include "host/host.h"

namespace pw {

namespace quick_detail {

// The rows QuickRun runs, by pattern. The case of each in its switch is 1 + its place here,
// checked as the switch is compiled (the case of a pattern not listed is case 0, twice); every
// other row is case 0.
inline constexpr std::string_view kSteps[] = {
    "",  // case 1: an instruction of no row, which does nothing
    "1???", "B???", "3???", "4???", "5???", "9???", "6???", "7???", "8??0", "8??1", "8??2", "8??3", "8??4",
    "8??5", "8??6", "8??7", "8??E", "A???", "F?1E", "F?2?",
};
inline constexpr std::uint8_t kStepCount = std::uint8_t(std::size(kSteps));

// The case of each row.
inline constexpr std::array<std::uint8_t, 256> kStepOfRow = [] {
  std::array<std::uint8_t, 256> step{};
  step[kNoRow] = 1;
  for (std::uint8_t s = 1; s < kStepCount; ++s) step[RowOf(kSteps[s])] = std::uint8_t(s + 1);
  return step;
}();

// The case of a pattern's row.
constexpr int StepOf(std::string_view pattern) { return kStepOfRow[RowOf(pattern)]; }

}  // namespace quick_detail

// Runs, from ProgramCounter on, the jumps, the skips on registers, the register and Index
// instructions and those of no row, each by its form over the registers alone, on local copies
// of the registers, ProgramCounter, Index and the executed count; untraced it calls nothing,
// traced nothing but the trace. It runs only while no mark but Debug's is set (the caller's
// test), so each instruction is a whole pass, and nothing outside can look at the machine while
// it runs. It stops before an instruction of any other kind, before a fetch outside memory, and
// before the last instruction until the gate opens; then, in this one place, the copies are
// written back. The caller then runs the instruction at ProgramCounter by the full pass, whose
// fetch writes InstructionAddress, `opcode` and the nibbles before anything can look at them
// (the fetch past memory leaves the last instruction's word and nibbles: they are written here).
// Traced, every line is written as the full pass writes it, but a line's end waits for the next
// line when the box takes both in its common case, where nothing can come between them
// (lineOpen: the last line still wants its end, which the caller writes before anything else).
template <bool Traced>
[[gnu::always_inline]] inline void QuickRun(Machine& m, bool& lineOpen) {
  PumpGate& gate = m.gate;
  constexpr std::uint32_t kMarks = Traced ? std::uint32_t(PumpGate::kTracing) : 0u;
  [[maybe_unused]] TextBox& box = m.host.Text1();
  Registers v = m.Reg;
  std::int32_t pc = m.ProgramCounter;
  std::int64_t index = m.Index;
  // The instructions to run here: all but the last before the gate opens, which the full pass
  // runs (and counts, and opens the gate) as it runs an instruction of any other kind that this
  // loop stops before. Its fetch then writes InstructionAddress, `opcode` and the nibbles at once,
  // so they need not be kept here but where the loop ends for another reason.
  std::uint64_t left = gate.due - gate.executed - 1;
  // Traced: how many more lines may be written with the line end before them, each a common case
  // of the box (FitsLineEndAnd), while only those are written; worked out again when it runs out.
  [[maybe_unused]] std::size_t joinable = 0;
  while (left != 0 && Fetchable(pc)) {
    if constexpr (Traced) {
      if (lineOpen && joinable == 0 && (joinable = box.TimesLineEndAndFit(kTraceLineRoom)) == 0) {
        lineOpen = false;
        TraceLineEnd(m);
        if (gate.marks != kMarks) break;  // its output failed: the end
      }
    }
    [[maybe_unused]] const std::int32_t at = pc;
    const std::uint16_t op = WordAt(m.Memory, pc);
    const std::uint8_t row = kDecodeRows[op];
    pc += 2;
    bool covered = true;
    using quick_detail::StepOf;
    // The mask tells the compiler that every value has its entry in the jump table: no range test.
    switch (quick_detail::kStepOfRow[row] & 31) {
      case 1: break;  // no row: nothing to do
      case StepOf("1???"): JumpToAddress(pc, op); break;
      case StepOf("B???"): JumpToAddressPlusReg0(v, pc, op); break;
      case StepOf("3???"): SkipIfRegEqual(v, pc, op); break;
      case StepOf("4???"): SkipIfRegNotEqual(v, pc, op); break;
      case StepOf("5???"): SkipIfRegEqualReg(v, pc, op); break;
      case StepOf("9???"): SkipIfRegNotEqualReg(v, pc, op); break;
      case StepOf("6???"): LoadRegWithConstant(v, op); break;
      case StepOf("7???"): AddConstantToReg(v, op); break;
      case StepOf("8??0"): LoadRegWithReg(v, op); break;
      case StepOf("8??1"): OrRegWithReg(v, op); break;
      case StepOf("8??2"): AndRegWithReg(v, op); break;
      case StepOf("8??3"): XorRegWithReg(v, op); break;
      case StepOf("8??4"): AddRegToReg(v, op); break;
      case StepOf("8??5"): SubRegFromReg(v, op); break;
      case StepOf("8??6"): ShiftRegRight(v, op); break;
      case StepOf("8??7"): RSubRegFromReg(v, op); break;
      case StepOf("8??E"): ShiftRegLeft(v, op); break;
      case StepOf("A???"): LoadIndexWithConstant(index, op); break;
      case StepOf("F?1E"): AddRegToIndex(v, index, op); break;
      case StepOf("F?2?"): PointIndexToFont(v, index, op); break;
      // The full pass runs every other row; the values above kStepCount never come.
      case 0: case 22: case 23: case 24: case 25: case 26: case 27: case 28: case 29: case 30: case 31:
        covered = false;
        break;
    }
    static_assert(quick_detail::kStepCount == 21, "one case for each of kSteps");
    if (!covered) {
      pc -= 2;  // no case moved it: the full pass runs this instruction
      break;
    }
    if constexpr (Traced) {
      m.InstructionAddress = at;  // what the line shows
      m.opcode = op;
      if (lineOpen) {
        --joinable;
        TraceLineEndAndLine(m, row);
      } else if (row == kNoRow) {
        joinable = 0;  // the box may have grown or settled
        TraceLineWithoutName(m);
      } else {
        joinable = 0;
        TracePrefixAndName(m, row);
      }
      lineOpen = row != kNoRow;
      if (gate.marks != kMarks) [[unlikely]] {
        // The trace's output failed: the end. The full pass then counts an instruction of no
        // row, and abandons any other before its line end and its count.
        lineOpen = false;
        if (row == kNoRow) --left;
        StoreNibbles(m, op);
        break;
      }
    }
    --left;
    if (!Fetchable(pc)) [[unlikely]] {
      // The full pass's fetch stops the machine here (and writes InstructionAddress), with this
      // instruction's word and nibbles.
      m.opcode = op;
      StoreNibbles(m, op);
      break;
    }
  }
  m.Reg = v;
  m.ProgramCounter = pc;
  m.Index = index;
  gate.executed = gate.due - 1 - left;
}

}  // namespace pw
