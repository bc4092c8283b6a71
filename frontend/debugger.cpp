#include "frontend/debugger.h"

#include <algorithm>
#include <limits>

#include "common/text.h"
#include "core/dispatch.h"

namespace pw {

Debugger::Debugger(Machine& m) : m_(m) {
  m_.stops.onStop = [this] { OnStop(); };
  atStop_ = beforeStop_ = Take();
}

Debugger::~Debugger() { m_.stops.onStop = nullptr; }

void Debugger::OnStop() {
  beforeStop_ = std::move(atStop_);
  atStop_ = Take();
  if (listener_) listener_();
}

namespace {

// The loop's mark of one breakpoint.
void MarkBreakpoint(Machine& m, std::int32_t address, bool on) {
  StopMarks& s = m.stops;
  bool& mark = s.breakpoints[std::size_t(address)];
  if (mark == on) return;
  // The loop has not been looking: a pause it did not see ends where the machine stands.
  if (!s.armed) s.resumeAt = m.Paused ? m.ProgramCounter : -1;
  mark = on;
  s.breakpointCount += on ? 1 : -1;
  s.Rearm();
}

// A number as typed: hexadecimal digits (bare, when bareIsHex, or after 0x) or decimal.
bool ParseNumber(std::string_view t, bool bareIsHex, std::int64_t& value) {
  int base = bareIsHex ? 16 : 10;
  if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
    t.remove_prefix(2);
    base = 16;
  }
  if (t.empty() || t.size() > 8) return false;
  value = 0;
  for (char c : t) {
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    if (d < 0) return false;
    value = value * base + d;
  }
  return true;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string_view Trimmed(std::string_view t) {
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
  return t;
}

}  // namespace

bool Debugger::SetBreakpoint(std::int32_t address, bool on) {
  if (address < 0 || address >= kMemorySize) return false;
  if (on) {
    breakpoints_[address] = true;
  } else {
    breakpoints_.erase(address);
  }
  MarkBreakpoint(m_, address, on);
  return true;
}

bool Debugger::ToggleBreakpoint(std::int32_t address) {
  return SetBreakpoint(address, !breakpoints_.contains(address));
}

bool Debugger::HasBreakpoint(std::int32_t address) const {
  return address >= 0 && address < kMemorySize && m_.stops.breakpoints[std::size_t(address)];
}

bool Debugger::ParseWatch(std::string_view text, bool bareIsHex, Watch& watch, std::string& why) {
  const std::string_view t = Trimmed(text);
  watch = Watch{};
  if (t.size() == 2 && (t[0] == 'V' || t[0] == 'v')) {
    std::int64_t r = 0;
    if (ParseNumber(t.substr(1), true, r)) {
      watch.kind = Watch::Kind::Register;
      watch.reg = std::uint8_t(r);
      return true;
    }
  }
  if (t == "I" || t == "i") {
    watch.kind = Watch::Kind::Index;
    return true;
  }
  const std::size_t colon = t.find(':');
  std::int64_t address = 0, length = 1;
  const std::string numbers = bareIsHex ? "hexadecimal" : "decimal or 0x hexadecimal";
  if (!ParseNumber(Trimmed(t.substr(0, colon)), bareIsHex, address) || address >= kMemorySize) {
    why = "a watch is V0 to VF, I, or an address from 0 to 0x2000 (" + numbers + ") with :LENGTH if more than one byte";
    return false;
  }
  if (colon != std::string_view::npos && (!ParseNumber(Trimmed(t.substr(colon + 1)), bareIsHex, length) || length < 1)) {
    why = "the length after ':' is a number of bytes from 1 (" + numbers + ")";
    return false;
  }
  if (address + length > kMemorySize) {
    why = "the bytes watched end past 0x2000, the end of memory";
    return false;
  }
  watch.kind = Watch::Kind::Memory;
  watch.address = std::int32_t(address);
  watch.length = std::int32_t(length);
  return true;
}

std::string Debugger::WatchText(const Watch& w) {
  switch (w.kind) {
    case Watch::Kind::Register: return std::string("V") + HexDigit(w.reg);
    case Watch::Kind::Index: return "I";
    case Watch::Kind::Memory: break;
  }
  std::string t = "0x" + HexText(std::uint64_t(w.address));
  if (w.length > 1) t += "..0x" + HexText(std::uint64_t(w.address + w.length - 1));
  return t;
}

void Debugger::WatchesChanged() {
  m_.stops.Rearm();
  // What the watches see from now on is what the machine holds now.
  SeeWatched(m_);
}

int Debugger::AddWatch(Watch watch) {
  watch.on = true;
  for (Watch& w : m_.stops.watches) {
    Watch same = watch;
    same.id = w.id;
    same.on = w.on;
    if (same == w) {
      w.on = true;
      WatchesChanged();
      return w.id;
    }
  }
  watch.id = StopEntry::kWatchIds + nextWatch_++;
  m_.stops.watches.push_back(watch);
  WatchesChanged();
  return watch.id;
}

bool Debugger::AddWatch(std::string_view text, std::string& why) {
  Watch w;
  if (!ParseWatch(text, true, w, why)) return false;
  AddWatch(w);
  return true;
}

bool Debugger::EnableStop(int id, bool on) {
  if (id < StopEntry::kWatchIds) {
    auto it = breakpoints_.find(id);
    if (it == breakpoints_.end()) return false;
    it->second = on;
    MarkBreakpoint(m_, id, on);
    return true;
  }
  for (Watch& w : m_.stops.watches) {
    if (w.id != id) continue;
    w.on = on;
    WatchesChanged();
    return true;
  }
  return false;
}

bool Debugger::RemoveStop(int id) {
  if (id < StopEntry::kWatchIds) return breakpoints_.contains(id) && SetBreakpoint(id, false);
  std::vector<Watch>& ws = m_.stops.watches;
  const auto it = std::find_if(ws.begin(), ws.end(), [id](const Watch& w) { return w.id == id; });
  if (it == ws.end()) return false;
  ws.erase(it);
  WatchesChanged();
  return true;
}

std::string Debugger::CheckWatch(const std::string& text) const {
  Watch w;
  std::string why;
  return ParseWatch(text, true, w, why) ? std::string() : why;
}

bool Debugger::EditPlace(const std::string& target, const std::string& value, std::int64_t& v, std::string& why) const {
  if (m_.running && !m_.Paused) {
    why = "pause the machine to edit it";
    return false;
  }
  std::int64_t most = 0xFF;
  std::string what = target, range = "00 to FF";
  if (target.size() == 2 && (target[0] == 'V') && HexValue(target[1]) >= 0) {
    what = target;
  } else if (target == "I") {
    most = 0xFFFF;
    range = "0 to FFFF";
  } else if (target == "PC") {
    most = kMemorySize - 2;
    range = "0 to 1FFF";
  } else if (target == "DT" || target == "ST") {
  } else if (target.size() > 1 && target[0] == 'M') {
    std::int64_t address = 0;
    if (!ParseNumber(target.substr(1), true, address) || address >= kMemorySize) {
      why = "there is no byte " + target.substr(1) + " in memory";
      return false;
    }
    what = "the byte at " + HexText(std::uint64_t(address));
  } else {
    why = "there is no register " + target;
    return false;
  }
  const std::string_view t = Trimmed(value);
  if (!ParseNumber(t, true, v)) {
    why = what;
    if (t.empty()) {
      why += ": type a hexadecimal value";
    } else {
      why += ": \"";
      why.append(t);
      why += "\" is not a hexadecimal number";
    }
    return false;
  }
  if (v > most) {
    why = what + " takes " + range;
    return false;
  }
  return true;
}

std::string Debugger::CheckEdit(const std::string& target, const std::string& value) const {
  std::int64_t v = 0;
  std::string why;
  return EditPlace(target, value, v, why) ? std::string() : why;
}

bool Debugger::Edit(const std::string& target, const std::string& value, std::string& why) {
  std::int64_t v = 0;
  if (!EditPlace(target, value, v, why)) return false;
  if (target[0] == 'V') {
    m_.Reg[std::size_t(HexValue(target[1]))] = std::uint8_t(v);
  } else if (target == "I") {
    m_.Index = v;
  } else if (target == "PC") {
    m_.ProgramCounter = std::int32_t(v);
    // Going on runs the instruction there, breakpoint or not, as after any pause.
    if (m_.Paused) m_.stops.resumeAt = m_.ProgramCounter;
  } else if (target == "DT") {
    m_.DelayTimer = std::int32_t(v);
  } else if (target == "ST") {
    m_.SoundTimer = std::int32_t(v);
  } else {
    std::int64_t address = 0;
    ParseNumber(target.substr(1), true, address);
    m_.Memory[std::size_t(address)] = std::uint8_t(v);
  }
  m_.stops.Rearm();
  SeeWatched(m_);  // an edit is no instruction's change
  return true;
}

std::vector<StopEntry> Debugger::StopList() const {
  std::vector<StopEntry> out;
  for (const auto& [address, on] : breakpoints_) {
    out.push_back({address, false, on, "Break at 0x" + HexText(std::uint64_t(address))});
  }
  for (const Watch& w : m_.stops.watches) out.push_back({w.id, true, w.on, "Watch " + WatchText(w)});
  return out;
}

std::vector<std::int32_t> Debugger::Breakpoints() const {
  std::vector<std::int32_t> out;
  for (const auto& [address, on] : breakpoints_) {
    if (on) out.push_back(address);
  }
  return out;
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
  const bool call = m_.Paused && pc >= 0 && pc + 1 < kMemorySize && (m_.Memory[std::size_t(pc)] >> 4) == 0x2;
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
  if (address < 0 || address >= kMemorySize) return false;
  Request();
  m_.stops.until = address;
  m_.stops.untilDepth = std::numeric_limits<std::int32_t>::max();
  m_.stops.untilReason = StopReason::Cursor;
  m_.stops.Rearm();
  return true;
}

std::string Debugger::HandlerName(std::uint16_t instruction) const {
  const Instruction* row = Decode(instruction);
  return row ? std::string(row->traceName) : std::string();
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
  if (m_.faulted) return m_.faultMessage;
  const std::string at = "0x" + HexText(std::uint64_t(std::max(m_.ProgramCounter, 0)));
  if (!m_.running) return "Not running";
  if (!m_.Paused) return "Running";
  if (m_.ProgramCounter != m_.stops.stopAddress) return "Paused at " + at;
  switch (m_.stops.reason) {
    case StopReason::Breakpoint: return "Stopped at the breakpoint at " + at;
    case StopReason::Step: return "Stopped after a step, at " + at;
    case StopReason::Cursor: return "Stopped at the cursor, at " + at;
    case StopReason::Watch: return "Stopped at " + at + ": " + ChangeText();
    case StopReason::Break:
    case StopReason::None: break;
  }
  return "Stopped at " + at;
}

std::vector<std::int16_t> Debugger::ReturnStack(const MachineSnapshot& s) {
  std::vector<std::int16_t> stack;
  for (std::int32_t i = std::clamp(s.state.StackPointer, 0, kStackSize); i > 0; --i) {
    stack.push_back(s.state.Stack[std::size_t(i - 1)]);
  }
  return stack;
}

bool Debugger::Stopped() const { return m_.faulted || (m_.Paused && m_.ProgramCounter == m_.stops.stopAddress); }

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
  for (std::size_t r = 0; r < 16; ++r) number(std::string("V") + HexDigit(unsigned(r)), now.Reg[r], before.Reg[r], 2);
  number("I", now.Index, before.Index, 3);
  number("PC", now.ProgramCounter, before.ProgramCounter, 3);
  number("SP", now.StackPointer, before.StackPointer, 2);
  number("DT", now.DelayTimer, before.DelayTimer, 2);
  number("ST", now.SoundTimer, before.SoundTimer, 2);
  number("KeyPressed", now.KeyPressed, before.KeyPressed, 2);
  number("LastKeyCode", now.LastKeyCode, before.LastKeyCode, 2);
  word("Screen", now.ExtendedScreen, before.ExtendedScreen, "128x64", "64x32");
  word("Paused", now.Paused, before.Paused, "yes", "no");
  return out;
}

}  // namespace pw
