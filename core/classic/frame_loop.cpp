#include "core/classic/frame_loop.h"

#include <algorithm>
#include <string>

#include "common/text.h"
#include "core/classic/dispatch.h"
#include "core/classic/handlers.h"
#include "core/classic/quick_frames.h"
#include "core/trace.h"
#include "core/machine.h"
#include "host/host.h"
#include "core/startup.h"
#include "core/kind.h"
#include "core/services.h"
#include "core/stops.h"

namespace pw {

const std::array<std::uint8_t, 160> BigFont = {
    0x3C, 0x7E, 0xC3, 0xC3, 0xC3, 0xC3, 0xC3, 0xC3, 0x7E, 0x3C,  // 0
    0x18, 0x38, 0x58, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x3C,  // 1
    0x3E, 0x7F, 0xC3, 0x06, 0x0C, 0x18, 0x30, 0x60, 0xFF, 0xFF,  // 2
    0x3C, 0x7E, 0xC3, 0x03, 0x0E, 0x0E, 0x03, 0xC3, 0x7E, 0x3C,  // 3
    0x06, 0x0E, 0x1E, 0x36, 0x66, 0xC6, 0xFF, 0xFF, 0x06, 0x06,  // 4
    0xFF, 0xFF, 0xC0, 0xC0, 0xFC, 0xFE, 0x03, 0xC3, 0x7E, 0x3C,  // 5
    0x3E, 0x7C, 0xC0, 0xC0, 0xFC, 0xFE, 0xC3, 0xC3, 0x7E, 0x3C,  // 6
    0xFF, 0xFF, 0x03, 0x06, 0x0C, 0x18, 0x30, 0x60, 0x60, 0x60,  // 7
    0x3C, 0x7E, 0xC3, 0xC3, 0x7E, 0x7E, 0xC3, 0xC3, 0x7E, 0x3C,  // 8
    0x3C, 0x7E, 0xC3, 0xC3, 0x7F, 0x3F, 0x03, 0x03, 0x3E, 0x7C,  // 9
    0x18, 0x3C, 0x66, 0xC3, 0xC3, 0xFF, 0xFF, 0xC3, 0xC3, 0xC3,  // A
    0xFC, 0xFE, 0xC3, 0xC3, 0xFE, 0xFE, 0xC3, 0xC3, 0xFE, 0xFC,  // B
    0x3C, 0x7E, 0xC3, 0xC0, 0xC0, 0xC0, 0xC0, 0xC3, 0x7E, 0x3C,  // C
    0xFC, 0xFE, 0xC3, 0xC3, 0xC3, 0xC3, 0xC3, 0xC3, 0xFE, 0xFC,  // D
    0xFF, 0xFF, 0xC0, 0xC0, 0xFC, 0xFC, 0xC0, 0xC0, 0xFF, 0xFF,  // E
    0xFF, 0xFF, 0xC0, 0xC0, 0xFC, 0xFC, 0xC0, 0xC0, 0xC0, 0xC0,  // F
};

namespace {

void StoreNibbleFields(Machine& m, std::uint16_t op) {
  m.Nibble1 = std::uint8_t(op >> 12);
  m.Nibble2 = std::uint8_t((op >> 8) & 0xF);
  m.Nibble3 = std::uint8_t((op >> 4) & 0xF);
  m.Nibble4 = std::uint8_t(op & 0xF);
}

// Fetch, decode, trace, handler, line end: one instruction. A word that is no instruction of
// the machine stops it, as a fetch past the end of memory does.
void Execute(Machine& m) {
  const std::int32_t pc = m.ProgramCounter;
  if (pc < 0 || pc + 1 >= m.rules.memorySize) {
    if (m.gate.executed > 0) {
      // Named by the instruction that left memory (a skip over the last word, a jump, a return).
      std::string what = "it ran past the end of memory (an instruction fetch at ";
      AppendHex(what, std::uint64_t(pc < 0 ? 0 : pc));
      m.Fault(what + ") after the instruction");
      m.gate.marks |= PumpGate::kUnwind;
      return;
    }
    m.faulted = true;
    m.gate.marks |= PumpGate::kUnwind;
    m.faultMessage = "The program stopped: it ran past the end of memory (an instruction fetch at ";
    AppendHex(m.faultMessage, std::uint64_t(pc < 0 ? 0 : pc));
    m.faultMessage += ").";
    return;
  }
  const auto op = std::uint16_t(m.Memory[std::size_t(pc)] << 8 | m.Memory[std::size_t(pc) + 1]);
  m.InstructionAddress = pc;
  m.opcode = op;
  StoreNibbleFields(m, op);
  m.ProgramCounter = pc + 2;
  const ClassicInstruction* row = DecodeClassic(m.rules.instructions, op);
  if (row == nullptr) {
    if (CallsMachineCode(m.rules.instructions, op)) {
      m.Fault("a call of COSMAC VIP machine code, and " + std::string(kMachineCodeRefusal));
    } else {
      m.Fault("not an instruction of " + std::string(m.rules.name));
    }
    return;
  }
  const bool traced = (m.gate.marks & PumpGate::kTracing) != 0;
  if (traced) TracePrefixAndText(m, row->traceName.data(), row->traceName.size());
  row->handler(m);
  if (m.restartPending || m.ending) return;  // abandoned in FX0A's wait: no line end
  if (m.gate.marks & PumpGate::kTracing) TraceLineEnd(m);
  if (!m.faulted) m.gate.CountExecuted();
}

// The instruction at ProgramCounter draws (DXYN) under the vblank rule, so waits for a frame
// (on the HP48 only in low resolution).
bool NextDraws(const Machine& m) {
  if (!m.rules.vblank || (m.rules.vblankLowResOnly && m.ExtendedScreen)) return false;
  const std::int32_t pc = m.ProgramCounter;
  return pc >= 0 && pc + 1 < m.rules.memorySize && (m.Memory[std::size_t(pc)] & 0xF0) == 0xD0;
}

// A frame's instructions, unless a stop, a pause, the vblank rule or an unwind ends it sooner.
void RunFrame(Machine& m) {
  const std::uint64_t count = FrameInstructions(m);
  for (std::uint64_t i = 0; i < count; ++i) {
    // With no pump due, no trace, no stop armed and not paused, the instructions that need none
    // of this loop's services run in the quick run, up to one it leaves to the full pass below.
    const std::uint32_t marks = m.gate.marks & ~(PumpGate::kSpeed | PumpGate::kDelay);
    if (marks == 0) {
      // A frame that starts at the sprite that waited for it (the vblank rule) starts with the
      // full pass: the quick run would run nothing before it.
      if (i != 0 || !NextDraws(m)) i += QuickFrameRun(m, count - i);
    } else if (marks == PumpGate::kStops && !m.stops.requested) {
      i += QuickFrameRunArmed(m, count - i);
    }
    if (!BeforeInstruction(m)) return;
    if (m.Paused) return;
    // At most one sprite a frame, drawn at its start.
    const bool draws = NextDraws(m);
    if (draws && m.classic.drewInFrame) return;
    WatchedInstruction(m, [](Machine& x) { Execute(x); });
    if (draws) m.classic.drewInFrame = true;
    if (m.Abandoned() || m.classic.exited) return;
    if ((m.gate.marks & PumpGate::kOpen) && !m.Pump(PumpKind::Pass)) return;
  }
}

// The host's frame wait; a paused machine's waits are Wait pumps, as paused passes are. True
// when the frame's time is over; false when it is not (or the machine is to unwind).
bool AwaitFrame(Machine& m, PumpKind kind) {
  for (;;) {
    const Host::FrameWait wait = m.host.AwaitFrame(kind);
    m.RefreshMarks();
    if (wait != Host::FrameWait::Woken || m.restartPending || m.ending) return wait == Host::FrameWait::Over;
  }
}

}  // namespace

std::uint64_t FrameInstructions(const Machine& m) {
  const std::uint64_t perFrame = std::uint64_t(m.rules.instructionsPerFrame) * 500;
  const int speed = std::max(1, m.host.HScroll1());
  return std::max<std::uint64_t>(1, (perFrame + std::uint64_t(speed) / 2) / std::uint64_t(speed));
}

void FrameTick(Machine& m) {
  m.classic.drewInFrame = false;
  if (!m.Paused) {
    if (m.DelayTimer > 0) --m.DelayTimer;
    if (m.SoundTimer > 0) --m.SoundTimer;
  }
  const bool tone = m.SoundTimer > 0 && !m.Paused;
  if (tone != m.classic.toneOn) {
    m.classic.toneOn = tone;
    m.host.SetTone(tone);
  }
}

bool WaitOneFrame(Machine& m) {
  m.HostBegins(HostCall::Wait);
  const bool over = AwaitFrame(m, PumpKind::Wait);
  const bool abandoned = m.restartPending || m.ending;
  if (over && !abandoned) FrameTick(m);
  m.HostEnds(HostCall::Wait);
  return !abandoned;
}

void RunFrames(Machine& m) {
  for (;;) {
    if (m.ending || m.faulted || m.classic.exited) break;
    if (m.restartPending) {
      if (&KindOf(m.rules) != &kClassicKind) return;  // another kind now: start_cpu enters its loop
      m.restartPending = false;  // a frame always starts from the state the last Reset left
      m.RefreshMarks();
    }
    RunFrame(m);
    if (m.Abandoned() || m.classic.exited) continue;
    // Every frame's end reaches the host, whatever its gate says: the window's clock decides
    // when the frame is over.
    m.HostBegins(HostCall::Between);
    const bool over = AwaitFrame(m, m.Paused ? PumpKind::Wait : PumpKind::Pass);
    const bool abandoned = m.restartPending || m.ending;
    if (over && !abandoned) FrameTick(m);
    m.HostEnds(HostCall::Between);
    if (abandoned) continue;
  }
  if (m.classic.toneOn) {
    m.classic.toneOn = false;
    m.host.SetTone(false);
  }
  if (m.classic.exited) m.SetNotice(Notice::EndedBy00FD);
}

void ReplayFrameInstruction(Machine& m) {
  const bool draws = NextDraws(m);
  Execute(m);
  if (draws) m.classic.drewInFrame = true;
}

void StartAfresh(Machine& m) {
  ClearRegisters(m);
  if (m.classic.exited) m.SetNotice(Notice::None);
  m.classic.exited = false;
  m.classic.waitingForKey = false;
  if (m.classic.toneOn) {
    m.classic.toneOn = false;
    m.host.SetTone(false);
  }
  // XO-CHIP starts with the ordinary tone's pattern and pitch; a machine after it has its tone back.
  const bool ownSound = m.classic.pattern != kDefaultSoundPattern || m.classic.pitch != kDefaultPitch;
  m.classic.planes = 1;
  m.classic.pattern = kDefaultSoundPattern;
  m.classic.pitch = kDefaultPitch;
  if (m.rules.XoChip() || ownSound) m.host.SetSoundPattern(m.classic.pattern, m.classic.pitch);
  m.classic.screen = BitPlanes{};
  m.Memory.fill(0);
  std::copy(Font.begin(), Font.end(), m.Memory.begin() + m.rules.fontAddress);
  if (m.rules.bigFontAddress > 0) {
    // The HP48's SUPER-CHIP 1.1 has big digits 0 to 9 alone: A to F would be whatever follows them.
    const std::size_t glyphs = m.rules.bigDigitsOnly ? 10 : 16;
    std::copy_n(BigFont.begin(), 10 * glyphs, m.Memory.begin() + m.rules.bigFontAddress);
  }
  const std::size_t fits = std::min(m.romBytes.size(), std::size_t(m.rules.ProgramSpace()));
  std::copy_n(m.romBytes.begin(), fits, m.Memory.begin() + kProgramStart);
  m.ProgramCounter = kProgramStart;
  m.ExtendedScreen = false;
  if (m.rules.XoChip()) {
    xochip::PaintPlanes(m);  // the background in the ROM's own colour, if it has one
  } else {
    m.host.ForgetScreen(&m);  // what was left to paint is cleared anyway
    m.host.Picture1().Clear();
  }
}

namespace {

// The 17 ms timer: these timers step once a frame, in the frame loop, instead.
void FrameKindTick(Machine&) {}

std::string_view ClassicName(const MachineRules& rules, std::uint16_t word) {
  const ClassicInstruction* row = DecodeClassic(rules.instructions, word);
  return row ? row->traceName : std::string_view();
}

}  // namespace

const MachineKind kClassicKind{
    .run = RunFrames,
    .reset = StartAfresh,
    .replay = ReplayFrameInstruction,
    .waitChanges = FrameWaitChanges,
    .tick = FrameKindTick,
    .instructionName = ClassicName,
    .resetBuildsMemory = true,
};

WaitChanges FrameWaitChanges(const Machine& m) {
  if (m.Paused) {  // a paused machine's timers stand still, but its next frame may have work to do
    return m.stops.passStartPending ? WaitChanges::EveryPass : WaitChanges::Nothing;
  }
  return m.DelayTimer > 0 || m.SoundTimer > 0 ? WaitChanges::EveryPass : WaitChanges::Nothing;
}

}  // namespace pw
