// The debugger's model: breakpoints, the Break, Continue, Step, Step over and Run to cursor
// requests, and the machine's state as its views show it. Plain C++ over the machine, so that
// the window, the headless runner and the tests share it.
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/snapshot.h"
#include "core/stops.h"
#include "frontend/history.h"
#include "host/debug_view.h"

namespace pw {

struct Machine;  // core/machine.h: what reads the machine itself includes it

class Debugger final : public DebugView {
 public:
  explicit Debugger(Machine& m);
  ~Debugger() override;
  Debugger(const Debugger&) = delete;
  Debugger& operator=(const Debugger&) = delete;

  // Told of every stop, after the model has taken the state at it.
  void SetStopListener(std::function<void()> listener) override { listener_ = std::move(listener); }

  // Breakpoints: any address of memory, 0 to 0x2000. False for an address outside it. Setting
  // one adds it, on; clearing (or toggling one that is there, on or off) removes it.
  bool ToggleBreakpoint(std::int32_t address);
  bool SetBreakpoint(std::int32_t address, bool on);
  bool HasBreakpoint(std::int32_t address) const override;
  std::vector<std::int32_t> Breakpoints() const;  // those on
  // The names a program's source gives its breakpoints (Octo's :breakpoint NAME), which the
  // status says at a stop there; they replace those given before.
  void SetBreakpointNames(std::map<std::int32_t, std::string> names) { breakpointNames_ = std::move(names); }

  // Watchpoints: the machine stops after an instruction that changes what one watches. A
  // watch written as text: "V0".."VF", "I", "ADDR" or "ADDR:LEN" (bytes ADDR .. ADDR+LEN-1),
  // the numbers hexadecimal (with or without 0x) when `bareIsHex`, else decimal unless 0x.
  static bool ParseWatch(std::string_view text, bool bareIsHex, Watch& watch, std::string& why);
  // Its id (StopEntry::kWatchIds + n); the same watch set twice is one.
  int AddWatch(Watch watch);
  // From its text as ParseWatch reads it with hexadecimal numbers; false (nothing set) and why.
  bool AddWatch(std::string_view text, std::string& why);
  // The breakpoint list's on/off and remove, by StopEntry id. False for no such entry.
  bool EnableStop(int id, bool on);
  bool RemoveStop(int id);
  std::vector<StopEntry> StopList() const override;
  std::string CheckWatch(const std::string& text) const override;

  // Edits the machine while it is paused (or not running): a register V0..VF, I, the timers DT
  // and ST, PC, or a byte of memory (target M and its address, M2A4), to a value typed in
  // hexadecimal. False, with why and nothing changed, for a bad target or value or a machine
  // that runs. The machine goes on from the edited state; watchpoints take it as seen.
  bool Edit(const std::string& target, const std::string& value, std::string& why);
  std::string CheckEdit(const std::string& target, const std::string& value) const override;

  // States (frontend/state_file.h). Save state writes the machine as it is between two
  // instructions: at once when nothing runs or the run stands between two, at the start of the
  // next pass when asked in an instruction's first pump call, and inside a wait (FX0A, a
  // rebinding) at once with that instruction not begun, so that a load waits again. Load state
  // puts the file's machine in place, as a Reset would (running, the instruction under way is
  // abandoned). A failure says why in the box "Pixelwren" and changes nothing.
  void SaveState(const std::string& path);
  void LoadState(const std::string& path);
  // The last state saved or loaded, as a line for the window; the count tells a new one.
  std::string Note() const override { return note_; }
  std::uint64_t Notes() const override { return notes_; }
  // What the last watch stop saw change, and the address of the instruction that changed it.
  const std::vector<WatchChange>& WatchChanges() const;
  std::int32_t ChangedBy() const;
  static std::string WatchText(const Watch& w);
  // The last watch stop's change, as the status says it: "0x208 changed V3 from 0x01 to 0x02".
  std::string ChangeText() const;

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

  // Step back and Run back, while the machine is paused (or a Step is under way, which they then
  // follow once it has stopped): the machine as it stood before the
  // last instruction ran, or at the last stop before this one, over the record of the run
  // (frontend/history.h), done at the start of the next pass. Refused with why in the box
  // "Pixelwren", nothing changed, when it is not paused, at the start of the run, or further back
  // than the record reaches. The record is kept only while it is on (the window's debugger, a
  // script that steps back), so that a run without it pays nothing.
  void StepBack();
  void RunBack();
  // The same to the start of the pass of the instruction counted `executed` (the pump gate's count).
  void GoBackTo(std::uint64_t executed);
  void KeepHistory(bool on) { history_.SetOn(on); }
  // A Step back, Run back or going back asked for and not yet done.
  bool BackWaiting() const { return backPending_ != Back::None; }
  const History& history() const { return history_; }

  // The machine as it is now (the views show it as it was at the last stop and the one before).
  MachineSnapshot Take() const;
  // A snapshot's return addresses, newest first.
  static std::vector<std::int32_t> ReturnStack(const MachineSnapshot& s);
  bool Stopped() const override;
  bool Halted() const override;
  StopReason LastReason() const;
  std::int32_t LastStopAddress() const;
  // The registers view: stopped, the state at the stop against the one before; running, the
  // state now against the last stop.
  std::vector<RegisterField> Registers() const override;
  PlanesView Planes() const override;
  static std::vector<RegisterField> Registers(const MachineSnapshot& now, const MachineSnapshot& before);

  // DebugView
  std::vector<std::int32_t> ReturnStack() const override { return ReturnStack(Take()); }
  std::int32_t ProgramCounter() const override;
  std::int32_t FaultAddress() const override;
  std::int64_t IndexRegister() const override;
  // The running machine's memory (rules.memorySize).
  std::span<const std::uint8_t> MemoryBytes() const override;
  // The bytes there are: breakpoints, Run to cursor and the edits take addresses below it.
  std::int32_t MemoryEnd() const;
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
  void WatchesChanged();
  // With `abandoned`, the instruction under way is written as not begun (frontend/state_file.h).
  void WriteState(const std::string& path, bool abandoned = false);
  void WritePendingState(bool abandoned);
  // Where an edit goes and the largest value it takes; false with why.
  bool EditPlace(const std::string& target, const std::string& value, std::int64_t& v, std::string& why) const;
  MachineSnapshot atStop_, beforeStop_;
  std::map<std::int32_t, bool> breakpoints_;  // every breakpoint, and whether it is on
  std::map<std::int32_t, std::string> breakpointNames_;
  int nextWatch_ = 1;
  std::string savePath_;  // a Save state waiting for the next pass
  enum class Back : std::uint8_t { None, Step, Run, To };
  void RefuseBack(Back kind, const std::string& why);
  Back backPending_ = Back::None;  // waiting for the next pass (or for a Step under way to stop)
  std::uint64_t backTarget_ = 0;   // of Back::To
  void AskBack(Back kind, const char* what);
  void GoBack(Back kind);
  History history_{m_};
  std::string note_;
  std::uint64_t notes_ = 0;
};

}  // namespace pw
