// A recording of a session in the window: every input its machine saw, at the headless runner's
// clock and, above Speed 0, the pump call at that clock it came in (N.P), written as a script
// that `pixelwren --headless ROM --script FILE` replays.
#pragma once
#include <cstdint>
#include <string>

#include "host/user_event.h"

namespace pw {

class Recording {
 public:
  // The Speed and Debug the machine starts with (the runner's own start: Speed 0, Debug ticked).
  void Start(int speed, bool debugTicked);
  // An event Form1 handles at `clock`, in its pump call `pump` (QtHost::pumpAtClock). The start (Load) and the first file (the ROM the runner
  // loads itself) are not written; what the runner cannot replay is written as a comment.
  void Event(std::uint64_t clock, std::uint64_t pump, const UserEvent& event);
  // A file the open-file dialog gave, and a random number the machine drew.
  void Opened(std::uint64_t clock, std::uint64_t pump, const std::string& path);
  void Random(std::uint64_t clock, std::uint64_t pump, double value);
  // The script: a heading of comments, then one N:WHAT a line.
  std::string Text() const;

 private:
  void Line(std::uint64_t clock, std::uint64_t pump, const std::string& what);
  void Note(std::uint64_t clock, const std::string& what);
  std::string lines_;
  bool started_ = false;
  std::uint64_t lastClock_ = 0;
};

}  // namespace pw
