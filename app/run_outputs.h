// What the headless runner writes: the trace as it grows, and the screen, the machine
// and its memory at the end.
#pragma once
#include <cstdio>
#include <string>
#include <string_view>

#include "host/surface.h"

namespace pw {

struct Machine;  // core/machine.h

// An output: a file, or standard output for "-", written through a buffer of its own. How it is
// written is decided by what the file is, not by its name. A regular file (or a name not there
// yet), wherever it lives, is written to a temporary file in the same folder, which Commit
// renames over the target: until then, and for ever when the run fails, the target stays as it
// was. The file that standard output (or standard error) already is is written through it, so a
// file it appends to is appended to. Anything else (a terminal, a pipe, a device, a socket) is
// written directly, and opened only by OpenDirect, once every other output could be made.
class OutputStream {
 public:
  OutputStream() = default;
  OutputStream(const OutputStream&) = delete;
  OutputStream& operator=(const OutputStream&) = delete;
  ~OutputStream();  // closes, and removes the temporary file unless committed

  // The first step: the temporary file, or standard output; an output written directly is only
  // looked at.
  bool Open(const std::string& path, std::string& error);
  // The second: opens an output written directly, without waiting for a named pipe's reader (a
  // pipe with none is refused). Does nothing for the others.
  bool OpenDirect(std::string& error);
  bool is_open() const { return file_ != nullptr; }
  // A piece as large as the buffer (the trace box hands over its text in such blocks) goes
  // to the file as it is, without a copy into the buffer.
  void Write(std::string_view piece) {
    if (piece.size() >= kFlushAt) {
      Flush();
      WriteThrough(piece);
      return;
    }
    buffer_.append(piece);
    if (buffer_.size() >= kFlushAt) Flush();
  }
  // Writes `text` over what was written at `offset` and goes on at the end: only a file written
  // through a temporary file can be (false for the others, and on a failure).
  bool Overwrite(std::uint64_t offset, std::string_view text);
  bool rewritable() const { return !temporary_.empty(); }
  // A write has failed already (the reason comes with Close).
  bool failed() const { return failed_; }
  // Flushes and closes; false with the reason when anything could not be written.
  bool Close(std::string& error);
  // Puts the closed output in place of its target.
  bool Commit(std::string& error);

 private:
  static constexpr std::size_t kFlushAt = 1 << 16;
  void Flush();
  void WriteThrough(std::string_view piece);
  void Fail();

  std::FILE* file_ = nullptr;
  bool owned_ = false;
  bool direct_ = false;    // to be opened by OpenDirect
  int slot_ = -1;          // the temporary file's place in the list a signal handler removes
  bool failed_ = false;
  int errorNumber_ = 0;
  std::string path_;       // as the user gave it
  std::string target_;     // the file that Commit replaces ("" when written directly)
  std::string temporary_;  // until committed or removed
  std::string buffer_;
};


struct RunSummary {
  std::uint64_t clock = 0;
  const char* stop = "";  // why the run stopped
  std::int32_t stopAt = -1;  // where the debugger stopped it (a breakpoint or a step), or -1
};
// The machine as one JSON object, with a line end.
std::string StateJson(const Machine& m, const RunSummary& run);

}  // namespace pw
