#include "core/machine.h"

#include "common/text.h"
#include "host/host.h"

namespace pw {

Machine::Machine(Host& h) : host(h), picture1(h.Picture1()) {}

Machine::~Machine() { host.ForgetScreen(this); }

bool Machine::PumpEvents(PumpKind kind) {
  // The gate may stand open for the machine's own record alone: the host did not ask for this call.
  if (kind != PumpKind::Wait && !gate.HostOpen()) return !(restartPending || ending);
  const HostCall where = kind == PumpKind::Handler                            ? HostCall::Handler
                        : kind == PumpKind::Pass || stops.history.betweenPumps ? HostCall::Between
                                                                               : HostCall::Wait;
  HostBegins(where);
  host.DoEvents(kind);
  RefreshMarks();
  HostEnds(where);
  return !(restartPending || ending);
}

double Machine::Random() {
  const double r = host.Rnd();
  if (stops.history.hooks) stops.history.hooks->Random(*this, r);
  return r;
}

std::uint8_t Machine::RandomByte() {
  const double scaled = 256.0 * Random();
  if (scaled >= 256.0) return 255;
  return scaled > 0.0 ? std::uint8_t(scaled) : 0;  // NaN fails both tests: 0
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
