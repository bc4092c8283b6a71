// The run loop's fastest part: the instructions that touch nothing but the registers,
// ProgramCounter and Index, run over local copies of those.
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>

#include "core/described/dispatch.h"
#include "core/described/handlers.h"
#include "core/described/interpret.h"
#include "core/machine.h"
#include "core/trace_text.h"
#include "host/host.h"

namespace pw {

namespace quick_detail {

// The rows QuickRun runs, by pattern. The place of each here is its step; step 0 is every other
// row, step 1 an instruction of no row (which does nothing).
inline constexpr std::string_view kSteps[] = {
    "", "",
    "1???", "B???", "3???", "4???", "5???", "9???", "6???", "7???", "8??0", "8??1", "8??2", "8??3", "8??4",
    "8??5", "8??6", "8??7", "8??E", "A???", "F?1E", "F?2?",
};
inline constexpr std::size_t kStepCount = std::size(kSteps);

// The step of each row.
inline constexpr std::array<std::uint8_t, 256> kStepOfRow = [] {
  std::array<std::uint8_t, 256> step{};
  step[kNoRow] = 1;
  for (std::size_t s = 2; s < kStepCount; ++s) step[RowOf(kSteps[s])] = std::uint8_t(s);
  return step;
}();

// The step of a pattern's row.
constexpr std::size_t StepOf(std::string_view pattern) { return kStepOfRow[RowOf(pattern)]; }

// The targets a jump can reach lie below this (NNN + V0 at most 0xFFF + 0xFF).
inline constexpr std::int32_t kJumpReach = 0xFFF + 0xFF + 1;

// How many instructions, at most `left`, can run from pc on with no fetch past memory, whatever
// they are: each steps ProgramCounter by 4 at most, or jumps below kJumpReach.
[[gnu::always_inline]] inline std::uint64_t Stretch(std::uint64_t left, std::int32_t pc) {
  if (!Fetchable(pc)) return 0;
  const std::int32_t from = std::max(pc, kJumpReach);
  const std::uint64_t room = std::uint64_t((kMemorySize - 2 - from) / 4 + 1);
  return std::min(left, room);
}
static_assert(kMemorySize - 2 >= kJumpReach, "a jump lands where an instruction can be fetched");

// The step of each row as the label QuickRun jumps to: worked out once, from its labels by step.
inline std::array<void*, 256> LabelsByRow(void* const (&byStep)[kStepCount]) {
  std::array<void*, 256> labels{};
  for (std::size_t r = 0; r < labels.size(); ++r) labels[r] = byStep[kStepOfRow[r]];
  return labels;
}

}  // namespace quick_detail

// What the watchpoints on watch of what QuickRun can write: the registers (bit r: Vr) and I.
struct QuickWatches {
  std::uint32_t regs = 0;
  bool index = false;
};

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
//
// Each instruction ends by fetching the next and jumping to its step through a table of labels
// (threaded code: one indirect jump an instruction, each predicted from where it is), and the
// bounds of a stretch of instructions are worked out before it (Stretch), so that an instruction
// tests one count. The compiler cannot inline a function that jumps through labels, and need not:
// it is called once for a whole stretch.
// GCC merges the identical ends of the steps into one unless told not to (Clang keeps them apart).
#if defined(__clang__)
#define PW_THREADED [[gnu::noinline]]
#else
#define PW_THREADED [[gnu::noinline, gnu::optimize("no-crossjumping")]]
#endif
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"  // labels as values, a GCC and Clang extension
#pragma GCC diagnostic ignored "-Wunused-label"  // each instantiation jumps to its own
//
// With Breaks (untraced, while the stops armed are breakpoints alone: no request, no watchpoint,
// not paused) it also stops before an instruction at a breakpoint, where the marked pass's stop
// test runs, with the last instruction's word, digits and address written as the full pass
// leaves them. With Watches as well (the stops armed are breakpoints and watchpoints), it also
// stops before an instruction that may write a watched register (VX, and VF for the flag's
// instructions) or I, which the full pass then runs watched; it writes no memory, so a watch on
// memory costs it nothing.
template <bool Traced, bool Breaks = false, bool Watches = false>
PW_THREADED void QuickRun(Machine& m, bool& lineOpen, QuickWatches watched = {}) {
  static_assert(!(Traced && Breaks), "breakpoints are looked at in the untraced run only");
  static_assert(Breaks || !Watches, "watchpoints are looked at with the breakpoints");
  using quick_detail::StepOf;
  using Step = void*;
  static Step const kLabelsByStep[quick_detail::kStepCount] = {
      &&other, &&no_row,
      &&jump, &&jump_plus_v0, &&skip_eq, &&skip_ne, &&skip_eq_reg, &&skip_ne_reg,
      &&load_const, &&add_const, &&load_reg, &&or_reg, &&and_reg, &&xor_reg, &&add_reg,
      &&sub_reg, &&shift_right, &&rsub_reg, &&shift_left,
      &&load_index, &&add_to_index, &&font_index,
  };
  static_assert(StepOf("1???") == 2 && StepOf("B???") == 3 && StepOf("3???") == 4 && StepOf("4???") == 5 &&
                StepOf("5???") == 6 && StepOf("9???") == 7 && StepOf("6???") == 8 && StepOf("7???") == 9 &&
                StepOf("8??0") == 10 && StepOf("8??1") == 11 && StepOf("8??2") == 12 && StepOf("8??3") == 13 &&
                StepOf("8??4") == 14 && StepOf("8??5") == 15 && StepOf("8??6") == 16 && StepOf("8??7") == 17 &&
                StepOf("8??E") == 18 && StepOf("A???") == 19 && StepOf("F?1E") == 20 && StepOf("F?2?") == 21,
                "each step's label in its place");
  static const std::array<Step, 256> kLabels = quick_detail::LabelsByRow(kLabelsByStep);

  PumpGate& gate = m.gate;
  constexpr std::uint32_t kMarks = Traced ? std::uint32_t(PumpGate::kTracing) : 0u;
  [[maybe_unused]] TextBox& box = m.host.Text1();
  const auto& memory = m.Memory;
  Registers v = m.Reg;
  std::int32_t pc = m.ProgramCounter;
  std::int64_t index = m.Index;
  // The instructions to run here: all but the last before the gate opens, which the full pass
  // runs (and counts, and opens the gate) as it runs an instruction of any other kind that this
  // loop stops before. Its fetch then writes InstructionAddress, `opcode` and the nibbles at once,
  // so they need not be kept here but where the loop ends for another reason.
  std::uint64_t left = gate.due - gate.executed - 1;
  const std::uint64_t all = left;
  std::uint64_t stretch = 0;  // the instructions of this stretch
  std::uint64_t n = 0;        // those of them not yet fetched
  std::uint16_t op = 0;
  [[maybe_unused]] std::int32_t at = Breaks ? -1 : 0;
  [[maybe_unused]] const bool* const breakpoints = m.stops.breakpoints.data();
  [[maybe_unused]] std::uint8_t row = 0;
  // Traced: how many more lines may be written with the line end before them, each a common case
  // of the box (FitsLineEndAnd), while only those are written; worked out again when it runs out.
  // While it is above 0 the lines are written here, through `lines` (the box's bookkeeping in
  // locals), which is brought back to the box before anything else touches it.
  [[maybe_unused]] std::size_t joinable = 0;
  [[maybe_unused]] TextBox::LineRun lines{};

// After each instruction: the next, or the end of the stretch.
#define PW_NEXT                               \
  if constexpr (Traced) goto line;            \
  if (n == 0) goto refill;                    \
  if constexpr (Breaks) {                     \
    if (breakpoints[pc]) goto at_breakpoint;  \
    at = pc;                                  \
  }                                           \
  --n;                                        \
  op = WordAt(memory, pc);                    \
  pc += 2;                                    \
  goto* kLabels[kDecodeRows[op]]

refill:
  left -= stretch;
  stretch = n = quick_detail::Stretch(left, pc);
  if (n == 0) {
    if (left != all && !Fetchable(pc)) {
      // The full pass's fetch stops the machine here (and writes InstructionAddress), with the
      // last instruction's word and nibbles.
      m.opcode = op;
      StoreNibbles(m, op);
    }
    goto done;
  }
fetch:
  if constexpr (Traced) {
    if (lineOpen && joinable == 0) {
      joinable = box.TimesLineEndAndFit(kTraceLineRoom);
      if (joinable == 0) {
        lineOpen = false;
        TraceLineEnd(m);
        if (gate.marks != kMarks) goto done;  // its output failed: the end
      } else {
        lines = box.OpenLines();
      }
    }
    at = pc;
  }
  if constexpr (Breaks) {
    if (breakpoints[pc]) goto at_breakpoint;
    at = pc;
  }
  --n;
  op = WordAt(memory, pc);
  pc += 2;
  if constexpr (Traced) row = kDecodeRows[op];
  goto* kLabels[kDecodeRows[op]];

// An instruction that may write a watched register or I is left to the full pass.
#define PW_WRITES(mask_)                                 \
  if constexpr (Watches) {                                \
    if (watched.regs & (mask_)) goto other;              \
  }
#define PW_WRITES_INDEX                                   \
  if constexpr (Watches) {                                \
    if (watched.index) goto other;                        \
  }
#define PW_X (1u << ((op >> 8) & 0xF))
#define PW_XF (PW_X | 0x8000u)
no_row: PW_NEXT;
jump: JumpToAddress(pc, op); PW_NEXT;
jump_plus_v0: JumpToAddressPlusReg0(v, pc, op); PW_NEXT;
skip_eq: SkipIfRegEqual(v, pc, op); PW_NEXT;
skip_ne: SkipIfRegNotEqual(v, pc, op); PW_NEXT;
skip_eq_reg: SkipIfRegEqualReg(v, pc, op); PW_NEXT;
skip_ne_reg: SkipIfRegNotEqualReg(v, pc, op); PW_NEXT;
load_const: PW_WRITES(PW_X) LoadRegWithConstant(v, op); PW_NEXT;
add_const: PW_WRITES(PW_X) AddConstantToReg(v, op); PW_NEXT;
load_reg: PW_WRITES(PW_X) LoadRegWithReg(v, op); PW_NEXT;
or_reg: PW_WRITES(PW_X) OrRegWithReg(v, op); PW_NEXT;
and_reg: PW_WRITES(PW_X) AndRegWithReg(v, op); PW_NEXT;
xor_reg: PW_WRITES(PW_X) XorRegWithReg(v, op); PW_NEXT;
add_reg: PW_WRITES(PW_XF) AddRegToReg(v, op); PW_NEXT;
sub_reg: PW_WRITES(PW_XF) SubRegFromReg(v, op); PW_NEXT;
shift_right: PW_WRITES(PW_XF) ShiftRegRight(v, op); PW_NEXT;
rsub_reg: PW_WRITES(PW_XF) RSubRegFromReg(v, op); PW_NEXT;
shift_left: PW_WRITES(PW_XF) ShiftRegLeft(v, op); PW_NEXT;
load_index: PW_WRITES_INDEX LoadIndexWithConstant(index, op); PW_NEXT;
add_to_index: PW_WRITES_INDEX AddRegToIndex(v, index, op); PW_NEXT;
font_index: PW_WRITES_INDEX PointIndexToFont(v, index, op); PW_NEXT;
#undef PW_WRITES
#undef PW_WRITES_INDEX
#undef PW_X
#undef PW_XF
#undef PW_NEXT

line:
  if constexpr (Traced) {
    m.InstructionAddress = at;  // what the line shows
    m.opcode = op;
    if (lineOpen && row != kNoRow) [[likely]] {
      // The common case: the last line's end and this line, here. Nothing reaches the host while
      // the box takes them, so no mark can have changed.
      lines.Written(trace_text::WritePrefixAndName(at, op, row, lines.LineEnd()));
      if (--joinable == 0) box.CloseLines(lines);
      if (n == 0) goto refill;
      goto fetch;
    }
    if (lineOpen) {
      box.CloseLines(lines);
      joinable = 0;
      TraceLineEndAndLine(m, row);  // a line of no row ends itself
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
      if (row != kNoRow) ++n;
      StoreNibbles(m, op);
      goto done;
    }
    if (n == 0) goto refill;
    goto fetch;
  }

other:
  pc -= 2;  // no step moved it: the full pass runs this instruction
  ++n;
  goto done;
at_breakpoint:
  if constexpr (Breaks) {
    if (at >= 0) {
      m.InstructionAddress = at;
      m.opcode = op;
      StoreNibbles(m, op);
    }
  }
done:
  if constexpr (Traced) {
    if (joinable != 0) box.CloseLines(lines);
  }
  left -= stretch - n;
  m.Reg = v;
  m.ProgramCounter = pc;
  m.Index = index;
  gate.executed = gate.due - 1 - left;
}
#pragma GCC diagnostic pop
#undef PW_THREADED

}  // namespace pw
