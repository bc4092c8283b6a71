// The debugger's breakpoint list and watchpoints (frontend/debugger.h).
#include <algorithm>

#include "common/text.h"
#include "core/machine.h"
#include "frontend/debugger.h"
#include "frontend/typed_number.h"

namespace pw {
namespace {

using typed::ParseNumber;
using typed::Trimmed;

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

}  // namespace pw
