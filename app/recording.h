// A recording of a session in the window: every input its machine saw, at the headless runner's
// clock, written as a script that `pixelwren --headless ROM --script FILE` replays.
#pragma once
#include <cstdint>
#include <string>

#include "host/user_event.h"

namespace pw {

class Recording {
 public:
  // The Speed and Debug the machine starts with (the runner's own start: Speed 0, Debug ticked).
  void Start(int speed, bool debugTicked);
  // An event Form1 handles at `clock`. The start (Load) and the first file (the ROM the runner
  // loads itself) are not written; what the runner cannot replay is written as a comment.
  void Event(std::uint64_t clock, const UserEvent& event);
  // A file the open-file dialog gave, and a random number the machine drew.
  void Opened(std::uint64_t clock, const std::string& path);
  void Random(std::uint64_t clock, double value);
  // The script: a heading of comments, then one N:WHAT a line.
  std::string Text() const;
  // Whether Speed was above 0 at any time: the recording is then not exact.
  bool spedUp() const { return spedUp_; }

 private:
  void Line(std::uint64_t clock, const std::string& what);
  void Note(std::uint64_t clock, const std::string& what);
  std::string lines_;
  bool started_ = false;
  bool spedUp_ = false;
  std::uint64_t lastClock_ = 0;
};

}  // namespace pw
