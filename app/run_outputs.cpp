#include "app/run_outputs.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "app/png_writer.h"

namespace pw {

OutputStream::~OutputStream() {
  std::string ignored;
  Close(ignored);
}

bool OutputStream::Open(const std::string& path, std::string& error) {
  path_ = path;
  if (path == "-") {
    file_ = stdout;
    owned_ = false;
    return true;
  }
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) {
    error = "cannot write '" + path + "': " + std::strerror(errno);
    return false;
  }
  owned_ = true;
  return true;
}

void OutputStream::Flush() {
  if (!file_ || buffer_.empty()) return;
  if (!failed_ && std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) {
    failed_ = true;
    errorNumber_ = errno;
  }
  buffer_.clear();
}

bool OutputStream::Close(std::string& error) {
  if (!file_) return true;
  Flush();
  if (!failed_ && std::fflush(file_) != 0) {
    failed_ = true;
    errorNumber_ = errno;
  }
  if (owned_ && std::fclose(file_) != 0 && !failed_) {
    failed_ = true;
    errorNumber_ = errno;
  }
  file_ = nullptr;
  if (failed_) {
    error = "cannot write '" + path_ + "': " + std::strerror(errorNumber_);
    return false;
  }
  return true;
}

bool WriteWhole(const std::string& path, std::string_view data, std::string& error) {
  OutputStream out;
  if (!out.Open(path, error)) return false;
  out.Write(data);
  return out.Close(error);
}

bool WritePng(const Surface& surface, const std::string& path, std::string& error) {
  std::string png;
  if (!EncodePng(surface, png, error)) {
    error = "cannot write '" + path + "': " + error;
    return false;
  }
  return WriteWhole(path, png, error);
}

namespace {

void AppendJsonString(std::string& out, std::string_view s) {
  out += '"';
  for (const char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c < 0x20) {
      static const char* const hex = "0123456789abcdef";
      out += "\\u00";
      out += hex[c >> 4];
      out += hex[c & 0xF];
    } else {
      out += char(c);
    }
  }
  out += '"';
}

template <typename Range>
void AppendNumbers(std::string& out, const Range& values) {
  out += '[';
  bool first = true;
  for (const auto v : values) {
    if (!first) out += ',';
    first = false;
    out += std::to_string(v);
  }
  out += ']';
}

}  // namespace

std::string StateJson(const Machine& m, const RunSummary& run) {
  std::string j = "{";
  const auto field = [&](const char* name) {
    if (j.size() > 1) j += ',';
    j += '"';
    j += name;
    j += "\":";
  };
  const auto number = [&](const char* name, long long v) {
    field(name);
    j += std::to_string(v);
  };
  const auto flag = [&](const char* name, bool v) {
    field(name);
    j += v ? "true" : "false";
  };
  number("PC", m.ProgramCounter);
  number("I", m.Index);
  number("SP", m.StackPointer);
  field("V");
  AppendNumbers(j, m.Reg);
  // The entries in use; a stack pointer out of range (only ever after a fault) shows what exists.
  const int used = std::clamp(m.StackPointer, 0, kStackSize);
  field("stack");
  AppendNumbers(j, std::vector<int>(m.Stack.begin(), m.Stack.begin() + used));
  number("DT", m.DelayTimer);
  number("ST", m.SoundTimer);
  flag("extended", m.ExtendedScreen);
  flag("paused", m.Paused);
  number("keyPressed", m.KeyPressed);
  number("lastKeyCode", m.LastKeyCode);
  field("instructions");
  j += std::to_string(m.gate.executed);
  field("clock");
  j += std::to_string(run.clock);
  field("stop");
  AppendJsonString(j, run.stop);
  field("stopAt");
  j += run.stopAt >= 0 ? std::to_string(run.stopAt) : "null";
  field("fault");
  if (m.faulted) {
    AppendJsonString(j, m.faultMessage);
  } else {
    j += "null";
  }
  j += "}\n";
  return j;
}

}  // namespace pw
