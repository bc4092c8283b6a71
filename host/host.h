// Everything the program asks of its window and run time, behind one small interface.
// The Qt window (host/qt) and the scripted headless host (host/headless_host.h)
// implement it; core/ and frontend/ see nothing else of the outside world.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/keypad.h"
#include "common/machine_rules.h"
#include "common/read_input.h"
#include "host/pump.h"
#include "host/surface.h"
#include "host/text_box.h"
#include "host/user_event.h"

namespace pw {

// What can still change the machine while it waits for an event (a key, or a resume): the
// run loop's paused passes count the delay timer down to 1, and a Timer1 tick takes it to 0
// and turns the sound timer into a tone.
enum class WaitChanges : std::uint8_t { EveryPass, AtTicks, Nothing };

// The place of an event that comes while no pump call runs (the machine idle: before its first run,
// after a fault or a rebinding's wait), as a pump call of its clock no run reaches: a replay
// delivers it idle too, once the run it follows has stopped.
inline constexpr std::uint64_t kIdlePump = UINT64_MAX;

// What the window's logic receives: every user action, one at a time (Form1 implements it).
class HostEvents {
 public:
  virtual ~HostEvents() = default;
  virtual void Handle(const UserEvent& event) = 0;
  // Asked during a wait by a host whose clock may skip the time in which nothing can change.
  virtual WaitChanges WhatAWaitChanges() const { return WaitChanges::EveryPass; }
};

class Host {
 public:
  virtual ~Host() = default;

  void Connect(HostEvents* events, GateControls* gate) {
    events_ = events;
    gate_ = gate;
    ShowMarks();
    Connected();
  }

  // The two drawing surfaces: the machine's screen and the scratch image for scrolling.
  // Picture1 is brought up to date first when a machine that keeps its screen itself has
  // changed it since (ScreenChanged).
  Surface& Picture1() {
    if (staleRows_ != 0) PaintStaleRows();
    return picture1_;
  }
  Surface& Picture2() { return picture2_; }
  // The trace box's content.
  TextBox& Text1() { return text1_; }

  // Handles every pending event, the handlers included, and returns.
  virtual void DoEvents(PumpKind kind) = 0;
  // Called by the run loop at Speed 0 once the executed count reaches the gate's due count, and
  // on every paused pass: the host decides whether the window needs a pump to stay responsive.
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
  // Reads at most maxBytes from the start of the file, refusing a pipe, socket or device
  // (common/read_input.h).
  FileRead ReadFile(const std::string& path, std::size_t maxBytes) { return ReadInputFile(path, maxBytes); }
  // Told of the path of every ROM loaded, as its bytes are stored and before it runs (File >
  // Open ROM, a dropped file, the command line): the window's debugger reads its labels then,
  // and a recording notes the ROM. Each listener added hears of each, in the order added.
  void AddRomListener(std::function<void(const std::string&)> listener) { romListeners_.push_back(std::move(listener)); }
  // A ROM given as its source (an Octo .8o file) is assembled: the program installs its
  // assembler (app/, the layer that links it), which turns the source's bytes into the ROM's, or
  // into the assembler's message. Without one, every file is read as a ROM.
  using SourceAssembler = std::function<FileRead(const std::string& path, const FileRead& source)>;
  void SetSourceAssembler(SourceAssembler assembler) { sourceAssembler_ = std::move(assembler); }
  // Whether the path names a source (its name ends in ".8o") that this host assembles.
  bool AssemblesSource(const std::string& path) const {
    return sourceAssembler_ && path.size() > 3 && path.compare(path.size() - 3, 3, ".8o") == 0;
  }
  // The source read (at most kMaxSourceBytes) and assembled.
  FileRead AssembleSource(const std::string& path) {
    const FileRead source = ReadFile(path, kMaxSourceBytes + 1);
    if (!source.ok) return source;
    if (source.bytes.size() > kMaxSourceBytes) {
      FileRead refused;
      refused.error = "it is larger than the " + std::to_string(kMaxSourceBytes) + " bytes a source may hold";
      return refused;
    }
    return sourceAssembler_(path, source);
  }
  static constexpr std::size_t kMaxSourceBytes = 4u << 20;
  void RomLoaded(const std::string& path) {
    for (const auto& listener : romListeners_) listener(path);
  }

  virtual void Randomize() = 0;  // seeds the generator from the clock
  virtual double Rnd() = 0;      // 0 <= r < 1
  // Where the generator stands, which a state holds, and a return there (a state loaded): the
  // numbers drawn after it are those drawn after the state was saved.
  virtual std::uint64_t RandomPosition() const = 0;
  virtual void SetRandomPosition(std::uint64_t position) = 0;

  // A tone of the given pitch and length; returns when it has ended.
  virtual void Beep(int hertz, int milliseconds) = 0;
  // Ends the program; callers unwind at once (the machine sees its end mark).
  virtual void EndProgram() = 0;

  // The frame-paced machines. The end of a frame: handles events, and a host with a clock waits
  // for the start of the next 60 Hz frame meanwhile. Over: the frame's time is over (a host
  // without a clock: at once); Woken: events were handled and the frame goes on (the machine
  // looks whether to unwind, then waits again); RunOn: not over, but the machine is to run more
  // instructions meanwhile (a window at Speed 0).
  enum class FrameWait : std::uint8_t { Over, Woken, RunOn };
  virtual FrameWait AwaitFrame(PumpKind kind) {
    DoEvents(kind);
    return FrameWait::Over;
  }
  // Their tone: sounds from on until off, and never blocks.
  virtual void SetTone(bool /*on*/) {}
  // The sound of machines that load their own: a pattern of 128 one-bit samples (16 bytes, the
  // first sample in the high bit of the first byte, as F002 reads them) and the pitch FX3A sets,
  // the pattern playing at 4000 * 2^((pitch - 64) / 48) samples a second (host/pattern_player.h).
  // The held tone of SetTone loops this pattern while it is on; until a machine gives one, the
  // tone is kOrdinaryTonePattern at kOrdinaryTonePitch, the ordinary 500 Hz tone. Never blocks.
  virtual void SetSoundPattern(const std::array<std::uint8_t, 16>& /*pattern*/, int /*pitch*/) {}
  // The machine that runs, for a window to show.
  virtual void ShowMachine(const MachineRules& /*rules*/) {}
  // What the CHIP-8 database says of the ROM, for a window's title ("Space Invaders (David Winter,
  // 1996)", or under auto that it does not know it; "" for nothing), and whether the machine is
  // chosen automatically (CPU > Machine > Automatic). Called after ShowMachine.
  virtual void ShowRom(const std::string& /*line*/, bool /*automatic*/) {}
  // The screen's colours: with `given`, lit pixels in foreground and the others in background
  // (0xRRGGBB); else the machine's own.
  virtual void ShowScreenColours(bool /*given*/, std::uint32_t /*foreground*/, std::uint32_t /*background*/) {}

  // A machine that keeps its screen itself (as rows of bits) tells which of its rows changed
  // (bit y: row y); Picture1 is painted from them by paint(owner, rows, picture) when it is next
  // looked at, so that a screen drawn many times between two looks is painted once.
  using ScreenPainter = void (*)(void* owner, std::uint64_t rows, Surface& picture);
  void ScreenChanged(ScreenPainter paint, void* owner, std::uint64_t rows) {
    if (owner != painterOwner_ && staleRows_ != 0) PaintStaleRows();
    painter_ = paint;
    painterOwner_ = owner;
    staleRows_ |= rows;
  }
  // The owner goes: what it left unpainted is dropped with it.
  void ForgetScreen(const void* owner) {
    if (owner != painterOwner_) return;
    staleRows_ = 0;
    painter_ = nullptr;
    painterOwner_ = nullptr;
  }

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
  GateControls* gate_ = nullptr;  // the machine's pump gate

 private:
  // The gate's Debug and Speed bits from the controls' values.
  void ShowMarks() {
    if (!gate_) return;
    gate_->SetTracing(check1_);
    gate_->SetSpeed(hscroll1_ != 0);
  }

  void PaintStaleRows() {
    const std::uint64_t rows = staleRows_;
    staleRows_ = 0;
    painter_(painterOwner_, rows, picture1_);
  }

  bool check1_ = false;
  int hscroll1_ = 500;
  ScreenPainter painter_ = nullptr;
  void* painterOwner_ = nullptr;
  std::uint64_t staleRows_ = 0;
  Surface picture1_;
  Surface picture2_;
  TextBox text1_;
  std::string label1_;
  std::string captions_[16];
  std::vector<std::function<void(const std::string&)>> romListeners_;
  SourceAssembler sourceAssembler_;
};

}  // namespace pw
