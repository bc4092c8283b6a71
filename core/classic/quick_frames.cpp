#include "core/classic/quick_frames.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "core/classic/dispatch.h"
#include "core/classic/register_forms.h"
#include "core/machine.h"

namespace pw {
namespace {

using classic::forms::Regs;

// The steps, each the handler it stands for; every other row is step 0, `other`.
struct Step {
  void (*handler)(Machine&);
};
constexpr Step kSteps[] = {
    {nullptr},
    {classic::JumpToAddress},        {classic::JumpToAddressPlusReg}, {classic::SkipIfRegEqual},
    {classic::SkipIfRegNotEqual},    {classic::SkipIfRegEqualReg},    {classic::SkipIfRegNotEqualReg},
    {classic::LoadRegWithConstant},  {classic::AddConstantToReg},     {classic::LoadRegWithReg},
    {classic::OrRegWithReg},         {classic::AndRegWithReg},        {classic::XorRegWithReg},
    {classic::AddRegToReg},          {classic::SubRegFromReg},        {classic::ShiftRegRight},
    {classic::RSubRegFromReg},       {classic::ShiftRegLeft},         {classic::LoadIndexWithConstant},
};
constexpr std::size_t kStepCount = std::size(kSteps);

// The step of each row of kClassicInstructions (and of kNoClassicRow: `other`). Worked out at
// start-up, not at compile time: with the sanitizers on, GCC does not take the comparison of two
// functions' addresses as a constant.
const std::array<std::uint8_t, 256> kStepOfRow = [] {
  std::array<std::uint8_t, 256> step{};
  for (std::size_t r = 0; r < kClassicRows; ++r) {
    for (std::size_t s = 1; s < kStepCount; ++s) {
      if (kClassicInstructions[r].handler == kSteps[s].handler) step[r] = std::uint8_t(s);
    }
  }
  return step;
}();

const std::array<std::uint8_t, 65536>& RowsOf(InstructionSet set) {
  return set == InstructionSet::XoChip         ? kXoChipRows
         : set == InstructionSet::SuperChip    ? kSuperChipRows
         : set == InstructionSet::TwoPageChip8 ? kTwoPageRows
                                               : kChip8Rows;
}

// The instruction at pc, high byte first: both bytes in one load.
[[gnu::always_inline]] inline std::uint16_t WordAt(const MemoryArray& memory, std::int32_t pc) {
  std::uint16_t pair;
  std::memcpy(&pair, memory.data() + std::uint32_t(pc), 2);
  return std::endian::native == std::endian::little ? std::uint16_t(pair << 8 | pair >> 8) : pair;
}

}  // namespace

// Threaded code, as the described machine's quick run is (core/described/quick_run.h): each step
// ends by fetching the next instruction and jumping to its step through a table of labels by row,
// and the bounds are worked out once a stretch. A stretch from pc can run n instructions with no
// fetch past memory, and leave ProgramCounter fetchable, when pc + 4 n is: each steps by 4 at
// most (a skip over XO-CHIP's F000 NNNN), and a jump ends the stretch unless it lands at or
// below the stretch's start.
#if defined(__clang__)
#define PW_THREADED_FRAMES [[gnu::noinline]]
#else
#define PW_THREADED_FRAMES [[gnu::noinline, gnu::optimize("no-crossjumping")]]
#endif
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"  // labels as values, a GCC and Clang extension
namespace {

template <bool Stops, bool Watches>
PW_THREADED_FRAMES std::uint64_t Run(Machine& m, std::uint64_t most, std::uint32_t watchedRegs, bool watchedIndex) {
  static void* const kLabelsByStep[kStepCount] = {
      &&other,     &&jump,      &&jump_plus, &&skip_eq,   &&skip_ne,   &&skip_eq_reg, &&skip_ne_reg,
      &&load_const, &&add_const, &&load_reg, &&or_reg,    &&and_reg,   &&xor_reg,     &&add_reg,
      &&sub_reg,   &&shift_right, &&rsub_reg, &&shift_left, &&load_index,
  };
  static const std::array<void*, 256> labels = [] {
    std::array<void*, 256> byRow{};
    for (std::size_t r = 0; r < byRow.size(); ++r) byRow[r] = kLabelsByStep[kStepOfRow[r]];
    return byRow;
  }();

  const MachineRules& rules = m.rules;
  const std::array<std::uint8_t, 65536>& rows = RowsOf(rules.instructions);
  const bool logic = rules.logic, shift = rules.shift, jumpRule = rules.jump, xo = rules.XoChip();
  const std::int32_t memorySize = rules.memorySize;
  const MemoryArray& memory = m.Memory;
  PumpGate& gate = m.gate;
  // All but the last before the gate opens or the frame ends, which the full pass runs (and
  // counts, and opens the gate), as it runs an instruction of any other kind that this loop stops
  // before. Its fetch then writes the instruction's word, digits and address at once, so they
  // need not be kept here but where a jump leaves memory.
  const std::uint64_t gateLeft = gate.due > gate.executed ? gate.due - gate.executed : 0;
  const std::uint64_t all = std::min(most, gateLeft) > 0 ? std::min(most, gateLeft) - 1 : 0;
  // With stops armed: the breakpoints, where the full pass's stop test must run, and what the
  // watchpoints watch of the registers and I (this loop writes no memory), which an instruction
  // that may write is left to the full pass to run, watched.
  [[maybe_unused]] const bool* const breakpoints = m.stops.breakpoints.data();
  Regs v = m.Reg;
  std::int32_t pc = m.ProgramCounter;
  std::int64_t index = m.Index;
  std::uint64_t done = 0;     // instructions run in the stretches before this one
  std::uint64_t stretch = 0;  // the instructions of this stretch
  std::uint64_t n = 0;        // those of them not yet fetched
  std::int32_t from = 0;      // where this stretch began
  std::uint16_t op = 0;
  std::int32_t at = -1;  // where the instruction in `op` was fetched, when a jump ended a stretch
                         // (or with stops armed)

// With stops armed, a breakpoint ahead ends the run with the last instruction's word, digits and
// address written (the stop test runs before the next is fetched), so `at` follows each fetch.
#define PW_FRAME_NEXT            \
  if (n == 0) goto refill;       \
  if constexpr (Stops) {         \
    if (breakpoints[pc]) goto end; \
    at = pc;                     \
  }                              \
  --n;                           \
  op = WordAt(memory, pc);       \
  pc += 2;                       \
  goto* labels[rows[op]]

refill:
  done += stretch - n;
  stretch = n = 0;
  // A stretch ends with ProgramCounter fetchable still, unless a jump ends it (which keeps `at`).
  if (pc >= 0 && pc + 1 < memorySize && done < all) {
    from = pc;
    stretch = n = std::min(all - done, std::uint64_t((memorySize - 2 - pc) / 4));
  }
  if (n == 0) goto end;
  if constexpr (Stops) {
    if (breakpoints[pc]) goto end;
    at = pc;
  } else {
    at = -1;
  }
  --n;
  op = WordAt(memory, pc);
  pc += 2;
  goto* labels[rows[op]];

// A jump ends the stretch unless it lands at or below the stretch's start.
#define PW_JUMP(target_)        \
  {                             \
    const std::int32_t target = target_; \
    if (target > from) {        \
      at = pc - 2;              \
      pc = target;              \
      goto refill;              \
    }                           \
    pc = target;                \
  }                             \
  PW_FRAME_NEXT
jump:
  PW_JUMP(op & 0xFFF);
jump_plus:
  PW_JUMP(classic::forms::JumpPlusRegTarget(v, op, jumpRule));

// A skip passes the next instruction: two bytes, or on XO-CHIP all four of F000 NNNN.
#define PW_SKIP                                                                                                \
  pc += xo && pc + 1 < memorySize && memory[std::size_t(pc)] == 0xF0 && memory[std::size_t(pc) + 1] == 0x00 ? 4 \
                                                                                                            : 2
skip_eq:
  if (classic::forms::EqualConstant(v, op)) PW_SKIP;
  PW_FRAME_NEXT;
skip_ne:
  if (!classic::forms::EqualConstant(v, op)) PW_SKIP;
  PW_FRAME_NEXT;
skip_eq_reg:
  if (classic::forms::EqualReg(v, op)) PW_SKIP;
  PW_FRAME_NEXT;
skip_ne_reg:
  if (!classic::forms::EqualReg(v, op)) PW_SKIP;
  PW_FRAME_NEXT;
// With stops armed, an instruction that may write a watched register (VX, and VF for those
// that set a flag) or I is left to the full pass.
#define PW_WRITES(regs)                                          \
  if constexpr (Watches)                                         \
    if (watchedRegs & (regs)) goto other
#define PW_X (1u << ((op >> 8) & 0xF))
load_const:
  PW_WRITES(PW_X);
  classic::forms::LoadConstant(v, op);
  PW_FRAME_NEXT;
add_const:
  PW_WRITES(PW_X);
  classic::forms::AddConstant(v, op);
  PW_FRAME_NEXT;
load_reg:
  PW_WRITES(PW_X);
  classic::forms::LoadReg(v, op);
  PW_FRAME_NEXT;
or_reg:
  PW_WRITES(PW_X | 0x8000u);
  classic::forms::Or(v, op, logic);
  PW_FRAME_NEXT;
and_reg:
  PW_WRITES(PW_X | 0x8000u);
  classic::forms::And(v, op, logic);
  PW_FRAME_NEXT;
xor_reg:
  PW_WRITES(PW_X | 0x8000u);
  classic::forms::Xor(v, op, logic);
  PW_FRAME_NEXT;
add_reg:
  PW_WRITES(PW_X | 0x8000u);
  classic::forms::Add(v, op);
  PW_FRAME_NEXT;
sub_reg:
  PW_WRITES(PW_X | 0x8000u);
  classic::forms::Sub(v, op);
  PW_FRAME_NEXT;
shift_right:
  PW_WRITES(PW_X | 0x8000u);
  classic::forms::ShiftRight(v, op, shift);
  PW_FRAME_NEXT;
rsub_reg:
  PW_WRITES(PW_X | 0x8000u);
  classic::forms::RSub(v, op);
  PW_FRAME_NEXT;
shift_left:
  PW_WRITES(PW_X | 0x8000u);
  classic::forms::ShiftLeft(v, op, shift);
  PW_FRAME_NEXT;
load_index:
  if constexpr (Watches)
    if (watchedIndex) goto other;
  index = op & 0xFFF;
  PW_FRAME_NEXT;

other:
  // Not run here: the full pass fetches it again, and its fetch writes the instruction's word,
  // digits and address before anything can look at them.
  pc -= 2;
  ++n;
  at = -1;
end:
  done += stretch - n;
  if (done > 0) {
    m.Reg = v;
    m.ProgramCounter = pc;
    m.Index = index;
    if (at >= 0) {  // its word, digits and address, as the full pass leaves them
      m.opcode = op;
      m.InstructionAddress = at;
      m.Nibble1 = std::uint8_t(op >> 12);
      m.Nibble2 = std::uint8_t((op >> 8) & 0xF);
      m.Nibble3 = std::uint8_t((op >> 4) & 0xF);
      m.Nibble4 = std::uint8_t(op & 0xF);
    }
    gate.executed += done;
    if (gate.executed >= gate.due) gate.marks |= PumpGate::kOpen;
  }
  return done;
#undef PW_FRAME_NEXT
#undef PW_SKIP
#undef PW_JUMP
#undef PW_WRITES
#undef PW_X
}
#pragma GCC diagnostic pop

}  // namespace

std::uint64_t QuickFrameRun(Machine& m, std::uint64_t most) { return Run<false, false>(m, most, 0, false); }

std::uint64_t QuickFrameRunArmed(Machine& m, std::uint64_t most) {
  std::uint32_t watchedRegs = 0;
  bool watchedIndex = false;
  for (const Watch& w : m.stops.watches) {
    if (!w.on) continue;
    if (w.kind == Watch::Kind::Register) watchedRegs |= 1u << (w.reg & 0xF);
    if (w.kind == Watch::Kind::Index) watchedIndex = true;
  }
  if (watchedRegs == 0 && !watchedIndex) return Run<true, false>(m, most, 0, false);
  return Run<true, true>(m, most, watchedRegs, watchedIndex);
}

}  // namespace pw
