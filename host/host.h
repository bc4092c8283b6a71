// Everything the program asks of its window and run time, behind one small interface.
// The Qt window (host/qt) and the scripted headless host (host/headless_host.h)
// implement it; core/, display/ and frontend/ see nothing else of the outside world.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/surface.h"
#include "host/text_box.h"

namespace pw {

// What a pump call is made for. The headless host's clock counts Wait pumps
// (a key wait, or a paused pass) so that a scripted event can end a wait.
enum class PumpKind : std::uint8_t { Pass, Handler, Wait };

// The events the window delivers to the program, named after the controls they come from.
class HostEvents {
 public:
  virtual ~HostEvents() = default;
  virtual void Form_Load() = 0;
  virtual void Form_KeyDown(int keyCode) = 0;
  virtual void Form_KeyUp(int keyCode) = 0;
  virtual void Form_Unload() = 0;
  virtual void OpenROM_Click() = 0;
  virtual void Exit_Click() = 0;
  virtual void Reset_Click() = 0;
  virtual void pausex_Click() = 0;
  virtual void About_Click() = 0;
  virtual void Command1_Click(int index) = 0;
  virtual void Check1_Click() = 0;
  virtual void Timer1_Timer() = 0;
  // A file dropped on the window or named on the command line: loaded like Open ROM.
  virtual void LoadRomFile(const std::string& path) = 0;
};

// The result of reading a file: its first bytes (at most the limit asked for), or why not.
struct FileRead {
  bool ok = false;
  std::vector<std::uint8_t> bytes;
  std::string error;  // the reason, when !ok
  std::uint64_t size = 0;  // the file's whole size when it is a regular file, else 0
};

// Set by the host, read by the machine on its hot path: a pump call made while
// `executed` is below `due` has nothing to do and costs nothing. The Qt window
// keeps `due` at 0, so that every pump call really handles events.
struct PumpGate {
  std::uint64_t executed = 0;  // instructions executed since start-up
  std::uint64_t due = 0;
};

class Host {
 public:
  virtual ~Host() = default;

  void Connect(HostEvents* events, PumpGate* gate) {
    events_ = events;
    gate_ = gate;
    Connected();
  }

  // The two drawing surfaces: the machine's screen and the scratch image for scrolling.
  virtual Surface& Picture1() = 0;
  virtual Surface& Picture2() = 0;
  // The trace box's content.
  virtual TextBox& Text1() = 0;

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
  virtual void SetCheck1(bool ticked) { check1_ = ticked; }
  virtual void SetHScroll1(int value) { hscroll1_ = value < 0 ? 0 : value > 1000 ? 1000 : value; }
  virtual void SetLabel1(const std::string& caption) = 0;
  virtual std::string Label1() const = 0;
  virtual void SetCommand1Caption(int index, const std::string& caption) = 0;
  virtual std::string Command1Caption(int index) const = 0;

  virtual void MessageBox(const std::string& text, const std::string& title) = 0;
  // The chosen file name, or empty after a cancel.
  virtual std::string OpenFileDialog() = 0;
  // Reads at most maxBytes from the start of the file, never blocking on a device or pipe.
  virtual FileRead ReadFile(const std::string& path, std::size_t maxBytes) = 0;

  virtual void Randomize() = 0;  // seeds the generator from the clock
  virtual double Rnd() = 0;      // 0 <= r < 1

  // A tone of the given pitch and length; returns when it has ended.
  virtual void Beep(int hertz, int milliseconds) = 0;
  // Ends the program; callers unwind at once (the machine sees its end mark).
  virtual void EndProgram() = 0;

 protected:
  virtual void Connected() {}
  HostEvents* events_ = nullptr;
  PumpGate* gate_ = nullptr;
  bool check1_ = false;
  int hscroll1_ = 500;
};

}  // namespace pw
