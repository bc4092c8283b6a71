// What the headless runner writes: the trace as it grows, and the screen, the machine
// and its memory at the end.
#pragma once
#include <cstdio>
#include <string>
#include <string_view>

#include "core/machine.h"
#include "host/surface.h"

namespace pw {

// A file, or standard output for "-", written through a buffer of its own.
class OutputStream {
 public:
  OutputStream() = default;
  OutputStream(const OutputStream&) = delete;
  OutputStream& operator=(const OutputStream&) = delete;
  ~OutputStream();

  bool Open(const std::string& path, std::string& error);
  void Write(std::string_view piece) {
    buffer_.append(piece);
    if (buffer_.size() >= kFlushAt) Flush();
  }
  // Flushes and closes; false with the reason when anything could not be written.
  bool Close(std::string& error);

 private:
  static constexpr std::size_t kFlushAt = 1 << 16;
  void Flush();

  std::FILE* file_ = nullptr;
  bool owned_ = false;
  bool failed_ = false;
  int errorNumber_ = 0;
  std::string path_;
  std::string buffer_;
};

// Picture1's whole drawing area, one image pixel per surface pixel.
bool WritePng(const Surface& surface, const std::string& path, std::string& error);

struct RunSummary {
  std::uint64_t clock = 0;
  const char* stop = "";  // why the run stopped
  std::int32_t stopAt = -1;  // where the debugger stopped it (a breakpoint or a step), or -1
};
// The machine as one JSON object, with a line end.
std::string StateJson(const Machine& m, const RunSummary& run);

// The whole text or bytes to a file ("-": standard output).
bool WriteWhole(const std::string& path, std::string_view data, std::string& error);

}  // namespace pw
