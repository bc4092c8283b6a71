// The debugger's model: breakpoints, the Break, Continue, Step, Step over and Run to cursor
// requests, and the machine's state as its views show it. Plain C++ over the machine, so that
// the window, the headless runner and the tests share it.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/machine.h"
#include "core/snapshot.h"
#include "host/debug_view.h"

namespace pw {

class Debugger final : public DebugView {
 public:
  explicit Debugger(Machine& m);
  ~Debugger() override;
  Debugger(const Debugger&) = delete;
  Debugger& operator=(const Debugger&) = delete;

  // Told of every stop, after the model has taken the state at it.
  void SetStopListener(std::function<void()> listener) override { listener_ = std::move(listener); }

  // Breakpoints: any address of memory, 0 to 0x2000. False for an address outside it.
  bool ToggleBreakpoint(std::int32_t address);
  bool SetBreakpoint(std::int32_t address, bool on);
  bool HasBreakpoint(std::int32_t address) const override;
  std::vector<std::int32_t> Breakpoints() const;

  // The buttons. Break pauses as CPU > Pause does; Continue ends the pause; Step runs one
  // instruction at the next pass and pauses again; Step over runs a 2NNN until its return
  // comes back to the next address (any other instruction: Step); Step out runs until the
  // subroutine at the top of the stack has returned (false, and nothing done, with the stack
  // empty); Run to cursor runs until ProgramCounter reaches the address. A breakpoint or a
  // fault stops any of them first.
  void Break();
  void Continue();
  void Step();
  void StepOver();
  bool StepOut();
  bool RunToCursor(std::int32_t address);

  // The machine as it is now (the views show it as it was at the last stop and the one before).
  MachineSnapshot Take() const { return TakeSnapshot(m_); }
  // A snapshot's return addresses, newest first.
  static std::vector<std::int16_t> ReturnStack(const MachineSnapshot& s);
  bool Stopped() const override;
  bool Halted() const override { return m_.Paused || m_.faulted; }
  StopReason LastReason() const { return m_.stops.reason; }
  std::int32_t LastStopAddress() const { return m_.stops.stopAddress; }
  // The registers view: stopped, the state at the stop against the one before; running, the
  // state now against the last stop.
  std::vector<RegisterField> Registers() const override;
  static std::vector<RegisterField> Registers(const MachineSnapshot& now, const MachineSnapshot& before);

  // DebugView
  std::vector<std::int16_t> ReturnStack() const override { return ReturnStack(Take()); }
  std::int32_t ProgramCounter() const override { return m_.ProgramCounter; }
  std::int32_t FaultAddress() const override { return m_.faulted ? m_.InstructionAddress : -1; }
  std::int64_t IndexRegister() const override { return m_.Index; }
  std::span<const std::uint8_t> MemoryBytes() const override { return m_.Memory; }
  std::string HandlerName(std::uint16_t instruction) const override;
  std::string Status() const override;
  std::uint64_t InstructionsSinceStop() const override;

  Machine& machine() { return m_; }

 private:
  void OnStop();
  std::string MachineStatus() const;
  void Request();  // a request is about to be made: it belongs to the run as it is now

  Machine& m_;
  std::function<void()> listener_;
  MachineSnapshot atStop_, beforeStop_;
};

}  // namespace pw
