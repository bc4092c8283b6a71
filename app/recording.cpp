#include "app/recording.h"

#include <cmath>

#include "app/script.h"

namespace pw {
namespace {

// A path the script can hold: open:PATH runs to the line's end, so anything but a line end.
bool Writable(const std::string& path) {
  return !path.empty() && path.find_first_of("\r\n") == std::string::npos && path.find('\0') == std::string::npos;
}

}  // namespace

void Recording::Start(int speed, bool debugTicked) {
  if (speed != 0) Line(0, 0, "speed:" + std::to_string(speed));
  if (!debugTicked) Line(0, 0, "debug");
}

void Recording::Line(std::uint64_t clock, std::uint64_t pump, const std::string& what) {
  lastClock_ = clock;
  lines_ += std::to_string(clock);
  if (pump != 0) {
    lines_ += '.';
    lines_ += std::to_string(pump);
  }
  lines_ += ':';
  lines_ += what;
  lines_ += '\n';
}

void Recording::Note(std::uint64_t clock, const std::string& what) {
  lines_ += "# " + std::to_string(clock) + ": " + what + "\n";
}

void Recording::Event(std::uint64_t clock, std::uint64_t pump, const UserEvent& e) {
  using K = UserEvent::Kind;
  if (e.kind == K::Load) return;
  if (!started_) {
    // Before the ROM's run nothing reaches the machine the runner starts; the ROM is its own.
    if (e.kind == K::File) started_ = true;
    return;
  }
  switch (e.kind) {
    case K::KeyDown:
    case K::KeyUp:
      if (e.value >= 1 && e.value <= 255) {
        Line(clock, pump, std::string(e.kind == K::KeyDown ? "keydown:" : "keyup:") + std::to_string(e.value));
      } else {
        Note(clock, "a key with no code from 1 to 255 (not recorded)");
      }
      return;
    case K::Reset: Line(clock, pump, "reset"); return;
    case K::Pause: Line(clock, pump, "pause"); return;
    case K::Button: Line(clock, pump, "button:" + std::to_string(e.value)); return;
    case K::Debug: Line(clock, pump, "debug"); return;
    case K::Speed:
      Line(clock, pump, "speed:" + std::to_string(e.value));
      return;
    case K::Tick: Line(clock, pump, "tick"); return;
    case K::File:
      if (Writable(e.path)) {
        Line(clock, pump, "open:" + e.path);
      } else {
        Note(clock, "a file whose name holds a line end was opened (not recorded)");
      }
      return;
    case K::Exit:
    case K::Unload: Line(clock, pump, "close"); return;
    case K::OpenROM: return;  // the file the dialog gives comes through Opened
    case K::About: return;    // a message box: the machine sees nothing of it
    // The runner's stops end its run, and its breakpoints come from the command line alone: a
    // session that used the debugger cannot be replayed as it went.
    case K::Continue:
    case K::Step:
    case K::StepOut:
    case K::StepBack:
    case K::RunBack:
    case K::Break:
    case K::StepOver:
    case K::RunToCursor:
    case K::ToggleBreakpoint:
    case K::AddWatch:
    case K::EnableStop:
    case K::DisableStop:
    case K::RemoveStop:
    case K::Edit:
    case K::LoadState:
    case K::Load: Note(clock, "a debugger action the headless runner has no event for (not recorded)"); return;
    case K::SaveState: return;  // writes a file: the machine sees nothing of it
    case K::Machine: Note(clock, "CPU > Machine chose another machine (the runner has no event for it: not recorded)"); return;
  }
}

void Recording::Opened(std::uint64_t clock, std::uint64_t pump, const std::string& path) {
  if (!started_) return;
  Event(clock, pump, UserEvent{UserEvent::Kind::File, 0, path});
}

void Recording::Random(std::uint64_t clock, std::uint64_t pump, double value) {
  if (!started_) return;
  const double scaled = std::floor(value * double(kRandomScale));
  const std::uint64_t v = scaled >= 0 && scaled < double(kRandomScale) ? std::uint64_t(scaled) : 0;
  Line(clock, pump, "random:" + std::to_string(v));
}

std::string Recording::Text() const {
  std::string text =
      "# A session of the Pixelwren window, as a script of the headless runner. Replay it with\n"
      "#   pixelwren --headless ROM --script FILE --max-instructions " +
      std::to_string(lastClock_ + 1) + "\n";
  return text + lines_;
}

}  // namespace pw
