#include "frontend/debugger.h"

#include <algorithm>
#include <limits>

#include "common/text.h"
#include "core/kind.h"
#include "core/machine.h"
#include "frontend/state_file.h"

namespace pw {

Debugger::Debugger(Machine& m) : m_(m) {
  m_.stops.onStop = [this] { OnStop(); };
  m_.stops.atPassStart = [this] {
    if (backPending_ != Back::None) {
      const StopMarks& s = m_.stops;
      if (!m_.Paused && (s.stepOne || s.stepTaken)) {
        // Asked while a Step was under way: taken once the step has stopped.
        m_.stops.passStartPending = true;
        m_.stops.Rearm();
      } else {
        const Back kind = backPending_;
        backPending_ = Back::None;
        if (m_.Paused) {
          GoBack(kind);
        } else {  // the step was cancelled (a Reset) and the machine runs on
          RefuseBack(kind, "the machine is not paused");
        }
      }
    }
    WritePendingState(false);
  };
  m_.stops.inWait = [this] { WritePendingState(true); };
  atStop_ = beforeStop_ = Take();
}

Debugger::~Debugger() {
  m_.stops.onStop = nullptr;
  m_.stops.atPassStart = nullptr;
  m_.stops.inWait = nullptr;
}

void Debugger::SaveState(const std::string& path) {
  const HostCall stance = m_.running ? m_.stops.history.stance : HostCall::Between;
  if (stance == HostCall::Handler && m_.stops.history.calls == 1) {
    // In an instruction's first pump call, which the instruction has not yet gone past: the
    // state is taken between two, at the next pass start (or at once if the instruction waits).
    savePath_ = path;  // the latest asked for
    m_.stops.passStartPending = true;
    m_.stops.Rearm();
    return;
  }
  // Between two instructions as it is; inside a wait (FX0A's, or a rebinding inside an
  // instruction's pump call), which no pass start ends, with the instruction not begun, so that a
  // load runs it and waits again.
  WriteState(path, stance != HostCall::Between);
}

void Debugger::WritePendingState(bool abandoned) {
  if (savePath_.empty()) return;
  const std::string path = std::move(savePath_);
  savePath_.clear();
  WriteState(path, abandoned);
}

void Debugger::WriteState(const std::string& path, bool abandoned) {
  std::string error;
  if (!SaveStateFile(m_, path, error, abandoned)) {
    m_.host.MessageBox("Pixelwren could not save the state: " + error + ".", "Pixelwren");
    return;
  }
  note_ = "Saved the state to \"" + path + "\"";
  ++notes_;
}

void Debugger::LoadState(const std::string& path) {
  std::string error;
  if (!LoadStateFile(m_, path, error)) {
    m_.host.MessageBox(error, "Pixelwren");
    return;
  }
  // Loaded while idle, the state has run by now: a fault of that run is what the status says.
  note_ = m_.faulted ? m_.faultMessage : "Loaded the state from \"" + path + "\"";
  ++notes_;
}

void Debugger::StepBack() { AskBack(Back::Step, "step back"); }
void Debugger::RunBack() { AskBack(Back::Run, "run back"); }
void Debugger::GoBackTo(std::uint64_t executed) {
  backTarget_ = executed;
  AskBack(Back::To, "go back");
}

void Debugger::AskBack(Back kind, const char* what) {
  // A Step under way (asked just before) stops at the next pass: the going back follows it.
  const bool stepping = m_.stops.stepOne || m_.stops.stepTaken;
  if (!m_.running || m_.faulted || !(m_.Paused || stepping)) {
    m_.host.MessageBox(std::string("Pixelwren cannot ") + what + ": the machine is not paused.", "Pixelwren");
    return;
  }
  backPending_ = kind;  // the latest asked for
  m_.stops.passStartPending = true;
  m_.stops.Rearm();
}

void Debugger::GoBack(Back kind) {
  const std::uint64_t now = m_.gate.executed;
  std::uint64_t target = kind == Back::To ? backTarget_ : now == 0 ? 0 : now - 1;
  std::string why;
  bool ok = true;
  if (kind == Back::Run && !history_.StopBefore(now, target)) {
    ok = false;
    why = history_.on() ? "there is no earlier stop that the record reaches" : "no record of the run is kept";
  }
  if (ok) ok = history_.GoBack(target, why);
  if (!ok) {
    RefuseBack(kind, why);
    return;
  }
  SeeWatched(m_);
  if (m_.stops.executedAtStop > m_.gate.executed) m_.stops.executedAtStop = m_.gate.executed;
  StopHere(m_, StopReason::Back);
}

void Debugger::RefuseBack(Back kind, const std::string& why) {
  const char* what = kind == Back::Run ? "run back" : kind == Back::Step ? "step back" : "go back";
  m_.host.MessageBox(std::string("Pixelwren cannot ") + what + ": " + why + ".", "Pixelwren");
}

void Debugger::OnStop() {
  history_.NoteStop(m_.stops.executedAtStop);
  beforeStop_ = std::move(atStop_);
  atStop_ = Take();
  if (listener_) listener_();
  // The stop of a Step that a going back was asked during, at a pass start: it goes back now.
  if (backPending_ != Back::None && m_.Paused) {
    const Back kind = backPending_;
    backPending_ = Back::None;
    GoBack(kind);
  }
}
void Debugger::Request() {
  StopMarks& s = m_.stops;
  s.requestRestarts = m_.restarts;
  s.breakPending = s.stepOne = s.stepTaken = false;
  s.until = -1;
  if (m_.Paused) {
    s.resumeAt = m_.ProgramCounter;
    m_.Paused = false;
  }
}

void Debugger::Break() {
  StopMarks& s = m_.stops;
  s.stepOne = s.stepTaken = false;
  s.until = -1;
  if (!m_.Paused) {
    m_.Paused = true;  // as CPU > Pause: the pass under way ends, the next one is paused
    s.breakPending = true;
  }
  s.Rearm();
}

void Debugger::Continue() {
  Request();
  m_.stops.Rearm();
}

void Debugger::Step() {
  Request();
  m_.stops.stepOne = true;
  m_.stops.Rearm();
}

void Debugger::StepOver() {
  const std::int32_t pc = m_.ProgramCounter;
  const bool call = m_.Paused && pc >= 0 && pc + 1 < MemoryEnd() && (m_.Memory[std::size_t(pc)] >> 4) == 0x2;
  if (!call) {
    Step();
    return;
  }
  const std::int32_t depth = m_.StackPointer;
  Request();
  m_.stops.until = pc + 2;
  m_.stops.untilDepth = depth;
  m_.stops.untilReason = StopReason::Step;
  m_.stops.Rearm();
}

bool Debugger::StepOut() {
  const std::int32_t depth = m_.StackPointer;
  if (depth <= 0 || depth > kStackSize) return false;
  const std::int32_t back = m_.Stack[std::size_t(depth - 1)];
  Request();
  m_.stops.until = back;
  m_.stops.untilDepth = depth - 1;
  m_.stops.untilReason = StopReason::Step;
  m_.stops.Rearm();
  return true;
}

std::uint64_t Debugger::InstructionsSinceStop() const {
  return Stopped() && !m_.faulted ? m_.stops.executedBetween : m_.gate.executed - m_.stops.executedAtStop;
}

bool Debugger::RunToCursor(std::int32_t address) {
  if (address < 0 || address >= MemoryEnd()) return false;
  Request();
  m_.stops.until = address;
  m_.stops.untilDepth = std::numeric_limits<std::int32_t>::max();
  m_.stops.untilReason = StopReason::Cursor;
  m_.stops.Rearm();
  return true;
}

std::string Debugger::HandlerName(std::uint16_t instruction) const {
  return std::string(KindOf(m_.rules).instructionName(m_.rules, instruction));
}

std::string Debugger::ChangeText() const {
  const std::vector<WatchChange>& changes = m_.stops.changes;
  if (changes.empty()) return {};
  const WatchChange& c = changes.front();
  std::string t = "0x" + HexText(std::uint64_t(std::max(m_.stops.changedBy, 0))) + " changed ";
  switch (c.kind) {
    case Watch::Kind::Memory: t += "the byte at 0x" + HexText(std::uint64_t(c.address)); break;
    case Watch::Kind::Register: t += std::string("V") + HexDigit(unsigned(c.address)); break;
    case Watch::Kind::Index: t += "I"; break;
  }
  const int digits = c.kind == Watch::Kind::Index ? 3 : 2;
  t += " from 0x";
  AppendHex(t, std::uint64_t(c.from), std::size_t(digits));
  t += " to 0x";
  AppendHex(t, std::uint64_t(c.to), std::size_t(digits));
  if (changes.size() > 1) t += " (and " + std::to_string(changes.size() - 1) + " more)";
  return t;
}

std::string Debugger::Status() const {
  // A classic machine is named after the state, so that the debugger says what it debugs.
  if (m_.rules.named) return MachineStatus() + " (" + std::string(m_.rules.name) + ")";
  return MachineStatus();
}

std::string Debugger::MachineStatus() const {
  if (m_.faulted) return m_.faultMessage;
  const std::string at = "0x" + HexText(std::uint64_t(std::max(m_.ProgramCounter, 0)));
  if (!m_.running) return m_.classic.exited ? "Ended by 00FD" : "Not running";
  if (!m_.Paused) return "Running";
  if (m_.ProgramCounter != m_.stops.stopAddress) return "Paused at " + at;
  switch (m_.stops.reason) {
    case StopReason::Breakpoint: {
      const auto named = breakpointNames_.find(m_.ProgramCounter);
      if (named == breakpointNames_.end()) return "Stopped at the breakpoint at " + at;
      return "Stopped at the breakpoint \"" + PrintableText(named->second, 200) + "\" at " + at;
    }
    case StopReason::Step: return "Stopped after a step, at " + at;
    case StopReason::Cursor: return "Stopped at the cursor, at " + at;
    case StopReason::Watch: return "Stopped at " + at + ": " + ChangeText();
    case StopReason::Back: return "Went back to " + at + ", instruction " + std::to_string(m_.gate.executed);
    case StopReason::Break:
    case StopReason::None: break;
  }
  return "Stopped at " + at;
}

std::vector<std::int32_t> Debugger::ReturnStack(const MachineSnapshot& s) {
  std::vector<std::int32_t> stack;
  for (std::int32_t i = std::clamp(s.state.StackPointer, 0, kStackSize); i > 0; --i) {
    stack.push_back(s.state.Stack[std::size_t(i - 1)]);
  }
  return stack;
}

bool Debugger::Stopped() const { return m_.faulted || (m_.Paused && m_.ProgramCounter == m_.stops.stopAddress); }

namespace {

// The planes that drawing, clearing and scrolling work on (FN01), on a screen of more than one.
void PlanesFields(const ClassicState& now, const ClassicState& before, std::vector<RegisterField>& out) {
  static constexpr const char* kPlanes[] = {"none", "1", "2", "1 and 2"};
  RegisterField planes;
  planes.name = "Planes";
  planes.value = now.planes;
  planes.hexDigits = 0;
  planes.text = kPlanes[now.planes & 3];
  planes.changed = now.planes != before.planes;
  out.push_back(std::move(planes));
}

// A sound pattern's pitch (FX3A) and its pattern (F002), four bytes a line as they stand in memory.
void SoundPatternFields(const ClassicState& now, const ClassicState& before, std::vector<RegisterField>& out) {
  RegisterField pitch;
  pitch.name = "Pitch";
  pitch.value = now.pitch;
  std::string text = "0x";
  AppendHex(text, now.pitch, 2);
  text += "  ";
  text += std::to_string(now.pitch);
  pitch.text = std::move(text);
  pitch.changed = now.pitch != before.pitch;
  out.push_back(std::move(pitch));
  for (std::size_t first = 0; first < now.pattern.size(); first += 4) {
    RegisterField line;
    line.name = std::string("Pattern ") + HexDigit(unsigned(first)) + "-" + HexDigit(unsigned(first + 3));
    line.hexDigits = 0;
    for (std::size_t i = first; i < first + 4; ++i) {
      AppendHex(line.text, now.pattern[i], 2);
      line.changed = line.changed || now.pattern[i] != before.pattern[i];
    }
    out.push_back(std::move(line));
  }
}

}  // namespace

PlanesView Debugger::Planes() const {
  if (m_.rules.planes < 2) return {};
  const bool extended = m_.ExtendedScreen;
  const auto bytes = PlanesBytes(m_.classic.screen);
  return {{bytes.begin(), bytes.end()}, extended ? kPlanesWidth : kPlanesWidth / 2, extended ? kPlanesHeight : kPlanesHeight / 2,
          kPlanesWidth};
}

std::vector<RegisterField> Debugger::Registers() const {
  const bool atTheStop = m_.Paused && m_.ProgramCounter == m_.stops.stopAddress;
  return Registers(Take(), atTheStop ? beforeStop_ : atStop_);
}

std::vector<RegisterField> Debugger::Registers(const MachineSnapshot& nowSnapshot, const MachineSnapshot& beforeSnapshot) {
  const MachineState& now = nowSnapshot.state;
  const MachineState& before = beforeSnapshot.state;
  std::vector<RegisterField> out;
  const auto number = [&](std::string name, std::int64_t value, std::int64_t old, int digits) {
    RegisterField f;
    f.name = std::move(name);
    f.value = value;
    f.hexDigits = digits;
    const std::uint64_t magnitude = value < 0 ? std::uint64_t(0) - std::uint64_t(value) : std::uint64_t(value);
    f.text = value < 0 ? "-0x" : "0x";
    AppendHex(f.text, magnitude, std::size_t(digits));
    f.text += "  " + std::to_string(value);
    f.changed = value != old;
    out.push_back(std::move(f));
  };
  const auto word = [&](std::string name, bool value, bool old, const char* yes, const char* no) {
    RegisterField f;
    f.name = std::move(name);
    f.value = value;
    f.hexDigits = 0;
    f.text = value ? yes : no;
    f.changed = value != old;
    out.push_back(std::move(f));
  };
  // I and PC reach 0xFFFF on a machine of 64 KB.
  const int addressDigits = nowSnapshot.rules.memorySize > kMemorySize ? 4 : 3;
  for (std::size_t r = 0; r < 16; ++r) number(std::string("V") + HexDigit(unsigned(r)), now.Reg[r], before.Reg[r], 2);
  number("I", now.Index, before.Index, addressDigits);
  number("PC", now.ProgramCounter, before.ProgramCounter, addressDigits);
  number("SP", now.StackPointer, before.StackPointer, 2);
  number("DT", now.DelayTimer, before.DelayTimer, 2);
  number("ST", now.SoundTimer, before.SoundTimer, 2);
  number("KeyPressed", now.KeyPressed, before.KeyPressed, 2);
  number("LastKeyCode", now.LastKeyCode, before.LastKeyCode, 2);
  word("Screen", now.ExtendedScreen, before.ExtendedScreen, "128x64", "64x32");
  word("Paused", now.Paused, before.Paused, "yes", "no");
  if (nowSnapshot.rules.planes > 1) PlanesFields(nowSnapshot.classic, beforeSnapshot.classic, out);
  if (nowSnapshot.rules.soundPattern) SoundPatternFields(nowSnapshot.classic, beforeSnapshot.classic, out);
  return out;
}

// What the model reads of the machine, out of line so that its header needs only a declaration.
const std::vector<WatchChange>& Debugger::WatchChanges() const { return m_.stops.changes; }
std::int32_t Debugger::ChangedBy() const { return m_.stops.changedBy; }
MachineSnapshot Debugger::Take() const { return TakeSnapshot(m_); }
bool Debugger::Halted() const { return m_.Paused || m_.faulted; }
StopReason Debugger::LastReason() const { return m_.stops.reason; }
std::int32_t Debugger::LastStopAddress() const { return m_.stops.stopAddress; }
std::int32_t Debugger::ProgramCounter() const { return m_.ProgramCounter; }
std::int32_t Debugger::FaultAddress() const { return m_.faulted ? m_.InstructionAddress : -1; }
std::int64_t Debugger::IndexRegister() const { return m_.Index; }
std::int32_t Debugger::MemoryEnd() const { return m_.rules.memorySize; }

std::span<const std::uint8_t> Debugger::MemoryBytes() const {
  return {m_.Memory.data(), std::size_t(MemoryEnd())};
}

}  // namespace pw
