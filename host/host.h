// Everything the program asks of its window and run time, behind one small interface.
// The Qt window (host/qt) and the scripted headless host (host/headless_host.h)
// implement it; core/, display/ and frontend/ see nothing else of the outside world.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/keypad.h"
#include "common/machine_rules.h"
#include "host/surface.h"
#include "host/text_box.h"
#include "host/user_event.h"

namespace pw {

// What a pump call is made for. The headless host's clock counts Wait pumps
// (a key wait, or a paused pass) so that a scripted event can end a wait.
enum class PumpKind : std::uint8_t { Pass, Handler, Wait };

// What can still change the machine while it waits for an event (a key, or a resume): the
// run loop's paused passes count the delay timer down to 1, and a Timer1 tick takes it to 0
// and turns the sound timer into a tone.
enum class WaitChanges : std::uint8_t { EveryPass, AtTicks, Nothing };

// What the window's logic receives: every user action, one at a time (Form1 implements it).
class HostEvents {
 public:
  virtual ~HostEvents() = default;
  virtual void Handle(const UserEvent& event) = 0;
  // Asked during a wait by a host whose clock may skip the time in which nothing can change.
  virtual WaitChanges WhatAWaitChanges() const { return WaitChanges::EveryPass; }
};

// The result of reading a file: its first bytes (at most the limit asked for), or why not.
struct FileRead {
  bool ok = false;
  std::vector<std::uint8_t> bytes;
  std::string error;  // the reason, when !ok
  std::uint64_t size = 0;  // the file's whole size when it is a regular file, else 0
};

// Shared by the host and the machine, and read by the machine on its hot path. A pump call
// made while `executed` is below `due` has nothing to do and costs nothing. The Qt window
// keeps `due` at 0, so that every pump call really handles events.
//
// `marks` has one bit for each reason the run loop cannot take its quick pass, so that the
// loop tests one word per instruction: while it is 0, no pump is due, Debug is off, Speed is 0,
// the delay timer is at most 1, and the machine is neither paused, stopping nor unwinding. The gate's bit follows `executed`
// and `due` through CountExecuted and SetDue; the host keeps the Debug and Speed bits as it
// changes those controls; the machine keeps its own (core/machine.h).
struct PumpGate {
  enum Mark : std::uint32_t {
    kOpen = 1u << 0,      // executed >= due: a pump call now reaches the host
    kTracing = 1u << 1,   // Debug ticked
    kSpeed = 1u << 2,     // Speed above 0: pump calls at the end of each pass
    kUnwind = 1u << 3,    // a restart, the end of the program or a fault
    kPaused = 1u << 4,
    kStops = 1u << 5,     // the debugger has breakpoints or a request armed
    kDelay = 1u << 6,     // the delay timer above 1: each pass steps it down
    // Bits 8 and above are free for what a later feature needs tested before each instruction.
  };

  std::uint64_t executed = 0;  // instructions executed since start-up
  std::uint64_t due = 0;
  std::uint32_t marks = kOpen;

  void SetMark(std::uint32_t bits, bool on) { marks = on ? marks | bits : marks & ~bits; }
  void SetDue(std::uint64_t value) {
    due = value;
    SetMark(kOpen, executed >= due);
  }
  void CountExecuted() {
    if (++executed >= due) marks |= kOpen;
  }
};

class Host {
 public:
  virtual ~Host() = default;

  void Connect(HostEvents* events, PumpGate* gate) {
    events_ = events;
    gate_ = gate;
    ShowMarks();
    Connected();
  }

  // The two drawing surfaces: the machine's screen and the scratch image for scrolling.
  Surface& Picture1() { return picture1_; }
  Surface& Picture2() { return picture2_; }
  // The trace box's content.
  TextBox& Text1() { return text1_; }

  // Handles every pending event, the handlers included, and returns.
  virtual void DoEvents(PumpKind kind) = 0;
  // Called by the run loop at Speed 0 once `gate.executed` reaches `gate.due`, and on every
  // paused pass: the host decides whether the window needs a pump to stay responsive.
  virtual void KeepAlive(bool paused) = 0;

  virtual void EnableKeyPreview() = 0;
  virtual void SetTimer1Enabled(bool enabled) = 0;

  // The values of the Debug box and the Speed bar, kept here so that the run loop
  // reads them without a call; a host updates them when the user changes a control.
  bool Check1() const { return check1_; }
  int HScroll1() const { return hscroll1_; }  // 0..1000
  virtual void SetCheck1(bool ticked) {
    check1_ = ticked;
    ShowMarks();
  }
  virtual void SetHScroll1(int value) {
    hscroll1_ = value < 0 ? 0 : value > 1000 ? 1000 : value;
    ShowMarks();
  }
  // The captions of the status label and of the sixteen key-map buttons, kept here for
  // every host; a host with a window shows each change.
  void SetLabel1(const std::string& caption) {
    if (caption == label1_) return;
    label1_ = caption;
    ShowLabel1(caption);
  }
  void SetCommand1Caption(int index, const std::string& caption) {
    if (index < 0 || index > 15) return;
    captions_[index] = caption;
    ShowCommand1Caption(index, caption);
  }

  virtual void MessageBox(const std::string& text, const std::string& title) = 0;
  // The chosen file name, or empty after a cancel.
  virtual std::string OpenFileDialog() = 0;
  // Reads at most maxBytes from the start of the file, never blocking on a device or pipe.
  FileRead ReadFile(const std::string& path, std::size_t maxBytes);  // host/file_read.cpp

  virtual void Randomize() = 0;  // seeds the generator from the clock
  virtual double Rnd() = 0;      // 0 <= r < 1

  // A tone of the given pitch and length; returns when it has ended.
  virtual void Beep(int hertz, int milliseconds) = 0;
  // Ends the program; callers unwind at once (the machine sees its end mark).
  virtual void EndProgram() = 0;

  // The frame-paced machines. The end of a frame: handles events, and a host with a clock waits
  // for the start of the next 60 Hz frame meanwhile. Returns whether the frame's time is over (a
  // window at Speed 0 runs more instructions until it is); a host without a clock: always.
  virtual bool AwaitFrame(PumpKind kind) {
    DoEvents(kind);
    return true;
  }
  // Their tone: sounds from on until off, and never blocks.
  virtual void SetTone(bool /*on*/) {}
  // The machine that runs, for a window to show.
  virtual void ShowMachine(const MachineRules& /*rules*/) {}
  // What the CHIP-8 database says of the ROM, for a window's title ("Space Invaders (David Winter,
  // 1996)", or under auto that it does not know it; "" for nothing), and whether the machine is
  // chosen automatically (CPU > Machine > Automatic). Called after ShowMachine.
  virtual void ShowRom(const std::string& /*line*/, bool /*automatic*/) {}
  // The screen's colours: with `given`, lit pixels in foreground and the others in background
  // (0xRRGGBB); else the machine's own.
  virtual void ShowScreenColours(bool /*given*/, std::uint32_t /*foreground*/, std::uint32_t /*background*/) {}

 protected:
  Host() : picture1_(kSurfaceWidth, kSurfaceHeight), picture2_(kSurfaceWidth, kSurfaceHeight) {
    for (std::size_t i = 0; i < kKeypad.size(); ++i) captions_[i] = kKeypad[i].caption;
  }
  virtual void Connected() {}
  void Deliver(const UserEvent& event) { events_->Handle(event); }
  virtual void ShowLabel1(const std::string& /*caption*/) {}
  virtual void ShowCommand1Caption(int /*index*/, const std::string& /*caption*/) {}
  // For the concrete hosts to offer to those who observe them (tests, the fuzzer).
  const std::string& Label1() const { return label1_; }
  std::string Command1Caption(int index) const { return index >= 0 && index < 16 ? captions_[index] : std::string(); }

  HostEvents* events_ = nullptr;
  PumpGate* gate_ = nullptr;

 private:
  // The gate's Debug and Speed bits from the controls' values.
  void ShowMarks() {
    if (!gate_) return;
    gate_->SetMark(PumpGate::kTracing, check1_);
    gate_->SetMark(PumpGate::kSpeed, hscroll1_ != 0);
  }

  bool check1_ = false;
  int hscroll1_ = 500;
  Surface picture1_;
  Surface picture2_;
  TextBox text1_;
  std::string label1_;
  std::string captions_[16];
};

}  // namespace pw
