// The headless runner's script: user actions at the clock they arrive at, each written N:WHAT,
// on the command line (--event N:WHAT) or one a line in a file (--script FILE). N.P:WHAT places
// an action at the clock's pump call P (counting from 0; N:WHAT is N.0:WHAT): above Speed 0 a
// pass ends with Speed pump calls at one clock, and a recording of the window says in which
// of them an action came. N.idle:WHAT is an action that came while no pump call ran (the machine
// idle): it is delivered once the run before it has stopped.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/user_event.h"

namespace pw {

// One N:WHAT of the script.
struct ScriptEvent {
  std::uint64_t at = 0;  // the script's clock at which it is delivered
  std::uint64_t pump = 0;  // and the pump call at that clock (N.P)
  UserEvent event;
  // What is no user action but a line of a recording of the window:
  //   random:V   the number the machine draws next, V / 2^53 (0 <= V < 2^53);
  //   seed:S     the random generator's state from here on (the window's, as it stood);
  //   rom:SHA1   the runner's ROM (the command line's) opens here, as File > Open ROM; the
  //              SHA-1 of the ROM the session had (a replay of another ROM says so);
  //   frame      a frame-paced machine's frame ends here (its timers step);
  //   timer      the script is the timer: the runner makes no ticks or frame ends of its own.
  enum class Only : std::uint8_t { None, Random, Seed, Rom, Frame, Timer };
  Only only = Only::None;
  std::uint64_t value = 0;  // random:V and seed:S
  bool isRandom() const { return only == Only::Random; }
  // An action the runner delivers as a user's (not one of the lines above).
  bool isAction() const { return only == Only::None; }
};
// The largest V of random:V, and the number it stands for.
constexpr std::uint64_t kRandomScale = std::uint64_t(1) << 53;
inline double RandomValue(std::uint64_t v) { return double(v) / double(kRandomScale); }

// A step, step out, continue, back or run back: the runner's stop at a breakpoint goes on after it.
bool GoesOn(const ScriptEvent& e);

// What the runner must know of a run's whole script before it starts, since it reads the
// script's events only as they come.
struct ScriptFacts {
  bool timer = false;      // ticks, frames' ends or `timer`: the script is the timer
  bool rom = false;        // rom:SHA1: the runner's ROM opens there
  bool stepsBack = false;  // back or runback: the run is recorded for them
  std::size_t goesOn = 0;  // how many GoesOn
  std::vector<std::string> opens;  // the files of open:PATH, each once
  void Add(const ScriptEvent& e);
};

// One N:WHAT; false with the reason in `why` (without the text itself) when it is not one.
bool ParseScriptEvent(std::string_view text, ScriptEvent& e, std::string& why);
// The words WHAT may be, as the usage lists them: "keydown:CODE, keyup, ... or continue".
std::string EventWordsText();

// A script file: one N:WHAT a line; blanks around it, empty lines and everything from a '#' to
// the line's end count for nothing; LF or CR LF line ends. Appends its events in the file's
// order. False with a message naming the file when it cannot be read (`unreadable`) or a line is
// not an event (the line's number and why). A pipe, socket or device is refused, as a ROM is. The
// scripts of one run hold at most 16 MiB together: `bytesRead`, when given, counts the bytes of
// the scripts read before and is added to.
bool ReadScriptFile(const std::string& path, std::vector<ScriptEvent>& events, std::string& error, bool& unreadable,
                    std::size_t* bytesRead = nullptr);

// A script file read as a stream, a line at a time through a buffer of its own (the lines as
// ReadScriptFile takes them): a script of any length costs the same memory.
class ScriptLines {
 public:
  ScriptLines() = default;
  ScriptLines(const ScriptLines&) = delete;
  ScriptLines& operator=(const ScriptLines&) = delete;
  ~ScriptLines();
  // False with "cannot read the script ..." when it cannot be read.
  bool Open(const std::string& path, std::string& error);
  enum class Got { Event, End, Failed };
  // The next event; Failed with the message of a bad line or of a read that failed.
  Got Next(ScriptEvent& e, std::string& error);

 private:
  int fd_ = -1;
  std::string path_;
  std::string buffer_;
  std::size_t start_ = 0;
  std::size_t number_ = 0;
  bool atEnd_ = false;
};

}  // namespace pw
