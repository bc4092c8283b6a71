// What the debugger's window shows, read from the debugger's model: the model
// (frontend/debugger.h) implements it and the window (host/qt/debugger_window.h) reads it,
// so that neither includes the other. The window's clicks come back as user events.
#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace pw {

// One line of the registers view.
struct RegisterField {
  std::string name;     // "V0".."VF", "I", "PC", "SP", "DT", "ST", "KeyPressed", "LastKeyCode", "Screen", "Paused"
  std::int64_t value = 0;
  int hexDigits = 2;    // 0: not a number (Screen, Paused): `text` says it
  std::string text;     // "0x2A4  676", "128x64", "yes"
  bool changed = false; // since the last stop
};

// One line of the breakpoint list: a breakpoint (id = its address) or a watchpoint
// (id = kWatchIds + its number).
struct StopEntry {
  static constexpr int kWatchIds = 0x10000;
  int id = 0;
  bool watch = false;
  bool on = true;
  std::string text;  // "Break at 0x208", "Watch V3", "Watch I", "Watch 0x300", "Watch 0x300..0x303"
  bool operator==(const StopEntry&) const = default;
};

// XO-CHIP's screen as its two bit planes: one byte a pixel (bit 0 plane 1, bit 1 plane 2), row r
// from r * stride on, in the current mode's width and height; none (width 0) on other machines.
struct PlanesView {
  std::vector<std::uint8_t> pixels;
  int width = 0, height = 0, stride = 0;
};

class DebugView {
 public:
  virtual ~DebugView() = default;

  // The registers, with what changed since the last stop marked.
  virtual std::vector<RegisterField> Registers() const = 0;
  // The return addresses, newest first.
  virtual std::vector<std::int32_t> ReturnStack() const = 0;
  virtual std::int32_t ProgramCounter() const = 0;
  // Where the instruction that stopped the program with a fault stands, or -1 with no fault.
  virtual std::int32_t FaultAddress() const = 0;
  virtual std::int64_t IndexRegister() const = 0;
  // All of the running machine's memory: 0 to 0x2000 on Pixelwren's own, 0 to 0xFFF on the classic ones.
  virtual std::span<const std::uint8_t> MemoryBytes() const = 0;
  // A breakpoint that is on at the address.
  virtual bool HasBreakpoint(std::int32_t address) const = 0;
  // Every breakpoint (on or off) by address, then every watchpoint in the order set.
  virtual std::vector<StopEntry> StopList() const = 0;
  // Whether a watch typed in the window would be set (V3, I, 300, 300:4, hexadecimal): "" when
  // it would, else why not.
  virtual std::string CheckWatch(const std::string& text) const = 0;
  // Whether an edit would be made: `target` is V0..VF, I, DT, ST, PC, or M and a memory address
  // (M2A4), `value` hexadecimal (with or without 0x). "" when it would, else why not.
  virtual std::string CheckEdit(const std::string& target, const std::string& value) const = 0;
  // The name of the handler the machine runs for the instruction, or "" for none.
  virtual std::string HandlerName(std::uint16_t instruction) const = 0;
  // Paused at a stop, or stopped by a fault: the views show the state at once.
  virtual bool Stopped() const = 0;
  // Paused (at a stop, by Break or by CPU > Pause) or stopped by a fault.
  virtual bool Halted() const = 0;
  // One line for the window's status: where and why it stopped, or that it runs.
  virtual std::string Status() const = 0;
  // Stopped at a stop: the instructions executed from the stop before to this one; else those
  // executed since the last stop.
  virtual std::uint64_t InstructionsSinceStop() const = 0;
  // A line about the last state saved or loaded ("Saved the state to ..."), and how many there
  // have been, so that the window shows each new one once.
  virtual std::string Note() const = 0;
  virtual std::uint64_t Notes() const = 0;
  virtual PlanesView Planes() const { return {}; }
  // Told of every stop of the debugger, once the machine is paused there.
  virtual void SetStopListener(std::function<void()> listener) = 0;
};

}  // namespace pw
