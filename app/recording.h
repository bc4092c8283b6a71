// A recording of a session in the window: every input its machine saw, at the headless runner's
// clock and, above Speed 0, the pump call at that clock it came in (N.P), written as a script
// that the command on its second line replays. It is written as the session goes, through a
// temporary file put in place when it ends, so that its memory stays small however long the
// session is, and an old recording stays whole until the new one is.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "app/run_outputs.h"
#include "host/user_event.h"

namespace pw {

// What the replay's command needs besides the script: the window's start.
struct RecordingStart {
  std::string machine = "pixelwren";  // --machine as given (auto too)
  int ipf = 0;                        // --ipf, 0 when not given
  std::string keys = "keypad";        // --keys
  int speed = 500;                    // the Speed bar and Debug at the start
  bool debug = true;
  std::uint64_t randomState = 0;      // the window's generator as it stands at the start
  std::vector<std::string> more;      // further words of the command (--poke, --palette, --colors)
};

class Recording {
 public:
  // Opens the target: false with the reason when it cannot be written (the session then has
  // none). Then the start, before any event.
  bool Open(const std::string& path, std::string& error);
  void Start(const RecordingStart& start);
  // An event Form1 handles at `clock`, in its pump call `pump` (QtHost::pumpAtClock). The
  // start-up (Load) is not written; what the runner cannot replay is written as a comment.
  void Event(std::uint64_t clock, std::uint64_t pump, const UserEvent& event);
  // The open-file dialog's answer ("" for a cancel, which resets the machine all the same).
  void Opened(std::uint64_t clock, std::uint64_t pump, const std::string& path);
  // A ROM's bytes were stored (the file of the last File or Opened): the first is the runner's
  // own ROM, the others open:PATH.
  void Loaded(const std::string& path, std::span<const std::uint8_t> bytes);
  // A frame-paced machine's frame ended.
  void Frame(std::uint64_t clock, std::uint64_t pump);
  // The session has ended: the command's count of instructions, then the file in its place.
  bool Finish(std::string& error);

 private:
  void Line(std::uint64_t clock, std::uint64_t pump, const std::string& what);
  void Note(std::uint64_t clock, const std::string& what);
  void Put(const std::string& text);
  void Heading(const std::string& rom, const std::string& sha1);
  // A file given (dropped, opened) that no Loaded followed was refused: nothing changed.
  void SettleFile();

  OutputStream out_;
  std::string path_;
  RecordingStart start_;
  bool headed_ = false;
  std::string early_;  // what came before the first ROM, until the heading that names it
  std::uint64_t countAt_ = 0;  // where the heading's --max-instructions stands, in the file
  bool fileWaiting_ = false;
  std::string filePath_;
  std::uint64_t fileClock_ = 0, filePump_ = 0;
  bool romSeen_ = false;
  std::uint64_t lastClock_ = 0;
};

}  // namespace pw
