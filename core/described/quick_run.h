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

// The instructions QuickRun runs, each once: its step's label, its row's pattern in the dispatch
// table, and its form over the registers alone (the one its handler applies to the machine), on
// QuickRun's locals v, pc, index and op. The pattern list, the labels and the steps are all made
// from this one list, in its order. Each also says what it writes (quick_detail's Writes): a
// watchpoint on that stops QuickRun before it.
#define PW_QUICK_STEPS(X)                                                           \
  X(jump, "1???", quick_detail::kNothing, JumpToAddress(pc, op))                    \
  X(jump_plus_v0, "B???", quick_detail::kNothing, JumpToAddressPlusReg0(v, pc, op)) \
  X(skip_eq, "3???", quick_detail::kNothing, SkipIfRegEqual(v, pc, op))             \
  X(skip_ne, "4???", quick_detail::kNothing, SkipIfRegNotEqual(v, pc, op))          \
  X(skip_eq_reg, "5???", quick_detail::kNothing, SkipIfRegEqualReg(v, pc, op))      \
  X(skip_ne_reg, "9???", quick_detail::kNothing, SkipIfRegNotEqualReg(v, pc, op))   \
  X(load_const, "6???", quick_detail::kVX, LoadRegWithConstant(v, op))              \
  X(add_const, "7???", quick_detail::kVX, AddConstantToReg(v, op))                  \
  X(load_reg, "8??0", quick_detail::kVX, LoadRegWithReg(v, op))                     \
  X(or_reg, "8??1", quick_detail::kVX, OrRegWithReg(v, op))                         \
  X(and_reg, "8??2", quick_detail::kVX, AndRegWithReg(v, op))                       \
  X(xor_reg, "8??3", quick_detail::kVX, XorRegWithReg(v, op))                       \
  X(add_reg, "8??4", quick_detail::kVXAndFlag, AddRegToReg(v, op))                  \
  X(sub_reg, "8??5", quick_detail::kVXAndFlag, SubRegFromReg(v, op))                \
  X(shift_right, "8??6", quick_detail::kVXAndFlag, ShiftRegRight(v, op))            \
  X(rsub_reg, "8??7", quick_detail::kVXAndFlag, RSubRegFromReg(v, op))              \
  X(shift_left, "8??E", quick_detail::kVXAndFlag, ShiftRegLeft(v, op))              \
  X(load_index, "A???", quick_detail::kIndex, LoadIndexWithConstant(index, op))     \
  X(add_to_index, "F?1E", quick_detail::kIndex, AddRegToIndex(v, index, op))        \
  X(font_index, "F?2?", quick_detail::kIndex, PointIndexToFont(v, index, op))

namespace quick_detail {

// What a step may write of what a watchpoint watches (it writes no memory).
enum Writes { kNothing, kVX, kVXAndFlag, kIndex };
// Whether the instruction `op` of a step that writes `writes` may write a register of `regs` (bit
// r: Vr) or, with `index`, I.
[[gnu::always_inline]] constexpr bool MayWrite(Writes writes, std::uint16_t op, std::uint32_t regs, bool index) {
  const std::uint32_t x = 1u << ((op >> 8) & 0xF);
  switch (writes) {
    case kNothing: return false;
    case kVX: return (regs & x) != 0;
    case kVXAndFlag: return (regs & (x | 0x8000u)) != 0;
    case kIndex: return index;
  }
  return false;
}

// The rows QuickRun runs, by pattern. The place of each here is its step; step 0 is every other
// row, step 1 an instruction of no row (which does nothing).
#define PW_QUICK_PATTERN(label, pattern, writes, form) pattern,
inline constexpr std::string_view kSteps[] = {"", "", PW_QUICK_STEPS(PW_QUICK_PATTERN)};
#undef PW_QUICK_PATTERN
inline constexpr std::size_t kStepCount = std::size(kSteps);

// The step of each row.
inline constexpr std::array<std::uint8_t, 256> kStepOfRow = [] {
  std::array<std::uint8_t, 256> step{};
  step[kNoRow] = 1;
  for (std::size_t s = 2; s < kStepCount; ++s) step[RowOf(kSteps[s])] = std::uint8_t(s);
  return step;
}();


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
  using Step = void*;
#define PW_QUICK_LABEL(label, pattern, writes, form) &&label,
  static Step const kLabelsByStep[quick_detail::kStepCount] = {&&other, &&no_row, PW_QUICK_STEPS(PW_QUICK_LABEL)};
#undef PW_QUICK_LABEL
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

// With Watches, an instruction that may write a watched register or I is left to the full pass.
#define PW_WRITES(writes)                                                               \
  if constexpr (Watches) {                                                              \
    if (quick_detail::MayWrite(writes, op, watched.regs, watched.index)) goto other; \
  }
no_row: PW_NEXT;
#define PW_QUICK_STEP(label, pattern, writes, form) \
  label:                                             \
  PW_WRITES(writes)                                  \
  form;                                              \
  PW_NEXT;
PW_QUICK_STEPS(PW_QUICK_STEP)
#undef PW_QUICK_STEP
#undef PW_WRITES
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
#undef PW_QUICK_STEPS

}  // namespace pw
