// The machine: its state, the host it runs on, and the marks that let a restart,
// the end of the program or a fault unwind every caller back to the run loop.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/classic/state.h"
#include "common/machine_rules.h"
#include "core/machine_state.h"
#include "core/notice.h"
#include "core/rom_facts.h"
#include "core/pump_gate.h"
#include "core/stops.h"
#include "host/pump.h"

namespace pw {

class Host;     // host/host.h: whatever calls into the host includes it
class Surface;  // host/surface.h

struct Machine : MachineState {
  explicit Machine(Host& h);
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  Host& host;
  Surface& picture1;  // the host's visible surface, looked up once: sprites touch it per block
  PumpGate gate;
  StopMarks stops;  // the debugger's breakpoints and requests

  bool running = false;         // the run loop is active
  bool restartPending = false;  // a Reset was handled inside a pump call: unwind to the loop
  bool ending = false;          // Exit or the window's closing: unwind and end
  bool faulted = false;         // the running program did something impossible: stopped
  std::string faultMessage;
  std::int32_t InstructionAddress = 0;  // where the instruction being executed was fetched
  std::uint16_t opcode = 0;             // its two bytes, high byte first: every handler's operands
  int runDepth = 0;             // how many run loops are active (never more than one)
  std::uint64_t restarts = 0;   // counts Resets, so a wait can tell that it was abandoned

  MachineRules rules = kPixelwrenMachine;  // which machine this is (common/machine_rules.h)
  ClassicState classic;                    // what only the frame-paced machines hold
  std::vector<std::uint8_t> romBytes;      // the ROM last loaded, for a Reset that starts afresh
  RomFacts romFacts;                       // what the CHIP-8 database says of it (core/rom_facts.h)
  // --poke: bytes written after every Reset (so after each ROM load), address << 8 | byte, in the
  // order given; those outside the running machine's memory are left out.
  std::vector<std::uint32_t> pokes;
  Notice notice = Notice::None;
  // Installed by the front end, so that the machine calls nothing above it: shows `notice` as it
  // changes; and, when a run has stopped on a fault, shows the fault (or starts the program again
  // some other way, the next platform under auto, which then shows whatever it has to).
  void (*showNotice)(Machine&) = nullptr;
  void (*afterFault)(Machine&) = nullptr;
  void SetNotice(Notice n) {
    notice = n;
    if (showNotice != nullptr) showNotice(*this);
  }

  // Runs the host's event pump once. Returns false when the caller must abandon
  // what it is doing at once, changing nothing more: a restart or the end.
  bool Pump(PumpKind kind = PumpKind::Handler) {
    if (kind != PumpKind::Wait && !(gate.marks & PumpGate::kOpen)) return true;
    return PumpEvents(kind);
  }
  bool Abandoned() const { return restartPending || ending || faulted; }

  // The machine's own bits of gate.marks, worked out here alone from the fields they stand for.
  // It runs whenever one of those fields may have changed: after the host has handled events,
  // before the run loop starts, and at once where the machine changes one itself (the unwind
  // marks below, a fault, FX15, the loop's delay-timer step).
  void RefreshMarks() {
    std::uint32_t bits = 0;
    if (restartPending || ending || faulted) bits |= PumpGate::kUnwind;
    if (Paused) bits |= PumpGate::kPaused;
    if (stops.armed) bits |= PumpGate::kStops;
    if (DelayTimer > 1) bits |= PumpGate::kDelay;
    gate.marks = (gate.marks & ~PumpGate::kMachineMarks) | bits;
  }
  // The host's pump, then the marks brought up to date with whatever the events changed.
  bool PumpEvents(PumpKind kind);

  // A call to the host that may change the machine (a pump, a keep-alive, a frame's wait), made
  // where the machine stands `where`: the outermost of the run's calls nested in each other says
  // where the run stands (`stops.history.stance`), and is told to the record of the run when one is kept.
  // A wait inside an instruction has no pass start to come until it ends: work kept for one
  // (a Save state) is offered to it (`stops.inWait`).
  void HostBegins(HostCall where) {
    HistoryLink& h = stops.history;
    if (h.calls++ == 0) {
      h.stance = where;
      if (where == HostCall::Wait && stops.passStartPending && stops.inWait) stops.inWait();
    }
    if (h.hooks && h.depth++ == 0) h.hooks->HostBegins(*this);
  }
  void HostEnds(HostCall where) {
    HistoryLink& h = stops.history;
    if (h.calls > 0 && --h.calls == 0) h.stance = HostCall::Between;
    if (h.hooks && h.depth > 0 && --h.depth == 0) h.hooks->HostEnds(*this, where);
  }
  // The host's next random number (0 <= r < 1), which the record of the run keeps.
  double Random();
  // One draw (exactly one) as a byte, 0 to 255: a host number outside [0, 1), or NaN, is kept in
  // range rather than converted blindly. CXNN of every machine takes it.
  std::uint8_t RandomByte();

  // Sets one of the three unwind marks, and the gate's marks at once: a caller may be anywhere
  // (the end can come from a trace output that fails in the middle of an instruction).
  void MarkRestart() {
    restartPending = true;
    RefreshMarks();
  }
  void MarkEnding() {
    ending = true;
    RefreshMarks();
  }

  // Stops the running program: no further instruction runs until the next Reset.
  void Fault(std::string_view what);

  // Memory access for instructions: false (and the machine stopped) outside 0..0x2000.
  bool ReadMemory(std::int64_t address, std::uint8_t& value) {
    if (address < 0 || address >= kMemorySize) return FaultAt("a read", address);
    value = Memory[std::size_t(address)];
    return true;
  }
  bool WriteMemory(std::int64_t address, std::uint8_t value) {
    if (address < 0 || address >= kMemorySize) return FaultAt("a write", address);
    Memory[std::size_t(address)] = value;
    return true;
  }

 private:
  bool FaultAt(const char* access, std::int64_t address);
};

}  // namespace pw
