#include "core/machine.h"

#include "common/text.h"
#include "host/host.h"

namespace pw {

Machine::Machine(Host& h) : host(h), picture1(h.Picture1()) {}

bool Machine::PumpEvents(PumpKind kind) {
  host.DoEvents(kind);
  RefreshMarks();
  return !(restartPending || ending);
}

void Machine::Fault(std::string_view what) {
  faulted = true;
  RefreshMarks();
  faultMessage = "The program stopped: ";
  faultMessage += what;
  faultMessage += " at ";
  AppendHex(faultMessage, std::uint64_t(InstructionAddress));
  faultMessage += ": ";
  for (int shift = 12; shift >= 0; shift -= 4) {
    faultMessage += HexDigit(unsigned(opcode >> shift));
    faultMessage += ' ';
  }
  faultMessage.back() = '.';
}

bool Machine::FaultAt(const char* access, std::int64_t address) {
  std::string what = access;
  what += " outside memory (address ";
  if (address < 0) {
    what += '-';
    AppendHex(what, std::uint64_t(-(address + 1)) + 1);
  } else {
    AppendHex(what, std::uint64_t(address));
  }
  what += ')';
  Fault(what);
  return false;
}

}  // namespace pw
