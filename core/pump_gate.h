// The machine's scheduling word, read on its hot path: when a pump call reaches the host, and one
// word of marks that the run loop tests before each instruction.
#pragma once
#include <cstdint>

#include "host/pump.h"

namespace pw {

// `marks` has one bit for each reason the run loop cannot take its quick pass, so that the loop
// tests one word per instruction: while it is 0, no pump is due, Debug is off, Speed is 0, the
// delay timer is at most 1, and the machine is neither paused, stopping nor unwinding. (The
// frame-paced machines' loop leaves Speed's and the delay timer's bits aside: their frames count
// Speed, and their timers step once a frame.) The gate's
// bit follows `executed` and `due` (CountExecuted, SetDue); the host sets `due` and the Debug and
// Speed bits through GateControls; the machine works out its own bits in one place
// (Machine::RefreshMarks, core/machine.h).
struct PumpGate final : GateControls {
  enum Mark : std::uint32_t {
    kOpen = 1u << 0,      // executed >= due: a pump call now reaches the host
    kTracing = 1u << 1,   // Debug ticked
    kSpeed = 1u << 2,     // Speed above 0: pump calls at the end of each pass (Pixelwren's own)
    kUnwind = 1u << 3,    // a restart, the end of the program or a fault
    kPaused = 1u << 4,
    kStops = 1u << 5,     // the debugger has breakpoints or a request armed
    kDelay = 1u << 6,     // the delay timer above 1: each pass of Pixelwren's own machine steps it down
    // Bits 8 and above are free for what a later feature needs tested before each instruction.
  };
  static constexpr std::uint32_t kMachineMarks = kUnwind | kPaused | kStops | kDelay;

  std::uint64_t executed = 0;  // instructions executed since start-up
  std::uint64_t due = 0;       // the nearer of the two below
  std::uint64_t hostDue = 0;   // the host's (SetDue)
  std::uint64_t ownDue = UINT64_MAX;  // the machine's own: a pass start its record of the run wants
  std::uint32_t marks = kOpen;

  void SetMark(std::uint32_t bits, bool on) { marks = on ? marks | bits : marks & ~bits; }
  void CountExecuted() {
    if (++executed >= due) marks |= kOpen;
  }
  // Whether a pump call now is one the host asked for (the gate may be open for the machine alone).
  bool HostOpen() const { return executed >= hostDue; }
  void SetOwnDue(std::uint64_t value) {
    ownDue = value;
    Recompute();
  }
  void SetExecuted(std::uint64_t value) {
    executed = value;
    Recompute();
  }

  // GateControls
  std::uint64_t Executed() const override { return executed; }
  void SetDue(std::uint64_t value) override {
    hostDue = value;
    Recompute();
  }
  void SetTracing(bool on) override { SetMark(kTracing, on); }
  void SetSpeed(bool on) override { SetMark(kSpeed, on); }

 private:
  void Recompute() {
    due = hostDue < ownDue ? hostDue : ownDue;
    SetMark(kOpen, executed >= due);
  }
};

}  // namespace pw
