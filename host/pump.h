// What the machine and a host say to each other about the event pump: the kind of each pump
// call, and the few settings of the machine's pump gate (core/pump_gate.h) that a host may make.
#pragma once
#include <cstdint>

namespace pw {

// What a pump call is made for. The headless host's clock counts Wait pumps
// (a key wait, or a paused pass) so that a scripted event can end a wait.
enum class PumpKind : std::uint8_t { Pass, Handler, Wait };

// The host's side of the machine's pump gate. A pump call made while fewer than `due`
// instructions have executed has nothing to do and costs the machine one test, so a host sets
// `due` to the count at which it next wants to be called (the Qt window keeps it at 0 at every
// Speed above 0, so that every pump call reaches it, and a stride ahead at Speed 0); and it says whether Debug is ticked and Speed is above 0, which decide
// how the run loop takes its passes. Everything else of the gate is the machine's own.
class GateControls {
 public:
  virtual std::uint64_t Executed() const = 0;  // instructions executed since start-up
  virtual void SetDue(std::uint64_t due) = 0;
  virtual void SetTracing(bool on) = 0;
  virtual void SetSpeed(bool on) = 0;

 protected:
  ~GateControls() = default;
};

}  // namespace pw
