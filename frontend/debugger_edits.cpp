// The debugger's edits of the paused machine (frontend/debugger.h).
#include "common/text.h"
#include "core/machine.h"
#include "frontend/debugger.h"
#include "frontend/typed_number.h"

namespace pw {

using typed::HexValue;
using typed::ParseNumber;
using typed::Trimmed;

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
  history_.MachineChanged();  // memory is not in the record's changes: the next pass keeps it whole
  return true;
}

}  // namespace pw
