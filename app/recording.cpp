#include "app/recording.h"

#include <filesystem>
#include <system_error>

#include "common/machine_rules.h"
#include "host/host.h"
#include "romdb/sha1.h"

namespace pw {
namespace {

// A path the script can hold: open:PATH runs to the line's end, so anything but a line end.
bool Writable(const std::string& path) {
  return !path.empty() && path.find_first_of("\r\n") == std::string::npos && path.find('\0') == std::string::npos;
}

std::string Absolute(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path whole = std::filesystem::absolute(path, ec);
  return ec ? path : whole.lexically_normal().string();
}

// A word of a shell's command line.
std::string ShellWord(const std::string& text) {
  std::string out = "'";
  for (const char c : text) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

// Room for any count of instructions (20 digits), so that the end can write it in place.
constexpr std::size_t kCountWidth = 20;

}  // namespace

bool Recording::Open(const std::string& path, std::string& error) {
  path_ = path;
  return out_.Open(path, error) && out_.OpenDirect(error);
}

void Recording::Start(const RecordingStart& start) {
  start_ = start;
  // The script is the window's timer (no tick or frame comes but its own), and its numbers come
  // from the window's generator as it stands now.
  Line(0, 0, "timer");
  Line(0, 0, "seed:" + std::to_string(start.randomState));
}

void Recording::Heading(const std::string& rom, const std::string& sha1) {
  std::string command = "#   pixelwren --headless " + rom + " --script " + ShellWord(Absolute(path_)) +
                        " --machine " + start_.machine;
  if (start_.ipf > 0) command += " --ipf " + std::to_string(start_.ipf);
  command += " --keys " + start_.keys + " --speed " + std::to_string(start_.speed);
  if (!start_.debug) command += " --no-debug";
  for (const std::string& word : start_.more) command += " " + word;
  command += " --max-instructions ";
  std::string text = "# A session of the Pixelwren window, as a script of the headless runner, which replays it with\n";
  text += command;
  countAt_ = text.size();
  // A file written directly (a pipe) cannot be written over: the count is then the largest.
  text += out_.rewritable() ? std::string(kCountWidth, ' ') : std::to_string(UINT64_MAX);
  text += "\n";
  text += sha1.empty() ? "# No ROM was loaded in the session: any ROM replays it.\n"
                       : "# Its first ROM, the runner's: " + rom + " (SHA-1 " + sha1 + ")\n";
  out_.Write(text);
  headed_ = true;
  out_.Write(early_);
  early_.clear();
  early_.shrink_to_fit();
}

void Recording::Put(const std::string& text) {
  if (headed_) {
    out_.Write(text);
  } else {
    early_ += text;
  }
}

void Recording::Line(std::uint64_t clock, std::uint64_t pump, const std::string& what) {
  SettleFile();
  if (clock > lastClock_) lastClock_ = clock;
  std::string text = std::to_string(clock);
  if (pump == kIdlePump) {
    text += ".idle";
  } else if (pump != 0) {
    text += '.';
    text += std::to_string(pump);
  }
  text += ':';
  text += what;
  text += '\n';
  Put(text);
}

void Recording::Note(std::uint64_t clock, const std::string& what) {
  Put("# " + std::to_string(clock) + ": " + what + "\n");
}

void Recording::SettleFile() {
  if (!fileWaiting_) return;
  fileWaiting_ = false;
  Note(fileClock_, "a file that was refused (nothing changed): " + filePath_);
}

void Recording::Event(std::uint64_t clock, std::uint64_t pump, const UserEvent& e) {
  using K = UserEvent::Kind;
  switch (e.kind) {
    case K::Load: return;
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
    case K::Speed: Line(clock, pump, "speed:" + std::to_string(e.value)); return;
    case K::Tick: Line(clock, pump, "tick"); return;
    case K::File:
      SettleFile();
      fileWaiting_ = true;
      filePath_ = e.path;
      fileClock_ = clock;
      filePump_ = pump;
      return;
    case K::Machine:
      if (e.value >= 0 && std::size_t(e.value) < std::size(kMachines)) {
        Line(clock, pump, "machine:" + std::string(kMachines[std::size_t(e.value)].id));
      } else {
        Line(clock, pump, "machine:auto");
      }
      return;
    case K::Exit:
    case K::Unload: Line(clock, pump, "close"); return;
    case K::OpenROM: return;  // the file the dialog gives comes through Opened
    case K::About: return;    // a message box: the machine sees nothing of it
    case K::SaveState: return;  // writes a file: the machine sees nothing of it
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
    case K::LoadState: Note(clock, "a debugger action the headless runner has no event for (not recorded)"); return;
  }
}

void Recording::Opened(std::uint64_t clock, std::uint64_t pump, const std::string& path) {
  if (path.empty()) {
    Line(clock, pump, "reset");  // a cancel resets the machine all the same
    return;
  }
  Event(clock, pump, UserEvent{UserEvent::Kind::File, 0, path});
}

void Recording::Loaded(const std::string& path, std::span<const std::uint8_t> bytes) {
  if (!fileWaiting_ || path != filePath_) return;
  fileWaiting_ = false;
  if (!romSeen_) {
    romSeen_ = true;
    const std::string sha1 = romdb::Sha1Text(romdb::Sha1Of(bytes));
    Line(fileClock_, filePump_, "rom:" + sha1);
    Heading(ShellWord(Absolute(path)), sha1);
    return;
  }
  if (Writable(path)) {
    Line(fileClock_, filePump_, "open:" + Absolute(path));
  } else {
    Note(fileClock_, "a file whose name holds a line end was opened (not recorded)");
  }
}

void Recording::Frame(std::uint64_t clock, std::uint64_t pump) { Line(clock, pump, "frame"); }

bool Recording::Finish(std::string& error) {
  SettleFile();
  if (!headed_) Heading("ROM", "");
  std::string count = std::to_string(lastClock_ + 1);
  count.resize(kCountWidth, ' ');
  if (out_.rewritable()) out_.Overwrite(countAt_, count);
  return out_.Close(error) && out_.Commit(error);
}

}  // namespace pw
