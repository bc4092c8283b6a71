#include "app/run_outputs.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string_view>
#include <system_error>

#include "app/standard_streams.h"
#include "common/replace_file.h"
#include "common/temporary_files.h"
#include "common/text.h"
#include "core/machine.h"

namespace pw {

OutputStream::~OutputStream() {
  std::string ignored;
  Close(ignored);
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  ForgetTemporary(slot_);
}

namespace {

std::string Reason(const std::string& path, int errorNumber) {
  return "cannot write '" + path + "': " + std::strerror(errorNumber);
}

// The file a rename must replace: for one that exists, the end of any symbolic links, so that a
// link stays a link; else the path as given, whose folder must exist as it is named (a ".."
// after a folder that is not there does not lead anywhere).
std::string TargetOf(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path real = std::filesystem::canonical(path, ec);
  return ec ? path : real.string();
}

bool SameFile(const struct stat& a, int fd) {
  struct stat b {};
  return ::fstat(fd, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

bool OutputStream::Open(const std::string& path, std::string& error) {
  path_ = path;
  if (path == "-") {
    if (StandardOutputWasClosed()) {
      error = "cannot write '-': standard output is closed";
      return false;
    }
    file_ = stdout;
    return true;
  }
  struct stat st {};
  const bool exists = ::stat(path.c_str(), &st) == 0;
  if (!exists && errno != ENOENT) {  // a name too long, a loop of links, a folder that may not be searched
    error = Reason(path, errno);
    return false;
  }
  if (exists && S_ISDIR(st.st_mode)) {
    error = Reason(path, EISDIR);
    return false;
  }
  // The very file standard output or error already is (/dev/stdout, /proc/self/fd/1, or its
  // name): written through it, never truncated or put in its place.
  if (exists && SameFile(st, STDOUT_FILENO)) {
    file_ = stdout;
    return true;
  }
  if (exists && SameFile(st, STDERR_FILENO)) {
    file_ = stderr;
    return true;
  }
  if (exists && !S_ISREG(st.st_mode)) {
    direct_ = true;
    return true;
  }
  // A file the user may not write is not replaced behind their back.
  if (exists && ::access(path.c_str(), W_OK) != 0) {
    error = Reason(path, errno);
    return false;
  }
  target_ = TargetOf(path);
  // A hidden file beside the target, noted for removal on a signal (common/replace_file.h).
  const int fd = MakeTemporaryBeside(target_, temporary_, slot_);
  if (fd < 0) {
    temporary_.clear();
    error = Reason(path, errno);
    return false;
  }
  // The permissions a new file would get, or those the target has.
  mode_t mode = 0;
  if (exists) {
    mode = st.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  ::fchmod(fd, mode);
  file_ = ::fdopen(fd, "wb");
  if (!file_) {
    error = Reason(path, errno);
    ::close(fd);
    return false;
  }
  owned_ = true;
  return true;
}

bool OutputStream::OpenDirect(std::string& error) {
  if (!direct_) return true;
  direct_ = false;
  // Without waiting: a named pipe with no reader would block the run for ever.
  const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    const int e = errno;
    struct stat st {};
    if (e == ENXIO && ::stat(path_.c_str(), &st) == 0 && S_ISFIFO(st.st_mode)) {
      error = "cannot write '" + path_ + "': the named pipe has no reader";
    } else {
      error = Reason(path_, e);
    }
    return false;
  }
  // Written as any file is written: a full pipe makes the run wait for its reader.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  file_ = ::fdopen(fd, "wb");
  if (!file_) {
    error = Reason(path_, errno);
    ::close(fd);
    return false;
  }
  owned_ = true;
  return true;
}

void OutputStream::Fail() {
  if (failed_) return;
  failed_ = true;
  errorNumber_ = errno;
}

void OutputStream::Flush() {
  if (!file_ || buffer_.empty()) return;
  WriteThrough(buffer_);
  buffer_.clear();
}

void OutputStream::WriteThrough(std::string_view piece) {
  if (file_ && !failed_ && std::fwrite(piece.data(), 1, piece.size(), file_) != piece.size()) Fail();
}

bool OutputStream::Overwrite(std::uint64_t offset, std::string_view text) {
  if (!file_ || failed_ || temporary_.empty()) return false;
  Flush();
  if (std::fflush(file_) != 0 || ::fseeko(file_, off_t(offset), SEEK_SET) != 0 ||
      std::fwrite(text.data(), 1, text.size(), file_) != text.size() || ::fseeko(file_, 0, SEEK_END) != 0) {
    Fail();
    return false;
  }
  return true;
}

bool OutputStream::Close(std::string& error) {
  if (file_) {
    Flush();
    if (!failed_ && std::fflush(file_) != 0) Fail();
    // On a disk, what was written is there before the rename makes it the target.
    if (!failed_ && !temporary_.empty() && ::fsync(::fileno(file_)) != 0) Fail();
    if (owned_ && std::fclose(file_) != 0) Fail();
    file_ = nullptr;
  }
  if (failed_) {
    error = Reason(path_, errorNumber_);
    return false;
  }
  return true;
}

bool OutputStream::Commit(std::string& error) {
  if (file_ && !Close(error)) return false;
  if (failed_) return Close(error);
  if (temporary_.empty()) return true;
  if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
    error = Reason(path_, errno);
    return false;
  }
  temporary_.clear();
  ForgetTemporary(slot_);
  slot_ = -1;
  return true;
}

namespace {

// Always valid UTF-8 JSON: a byte that is not part of a well-formed UTF-8 character (a forged
// state's fault message may hold any) is written as the character of its value, \u00NN.
void AppendJsonString(std::string& out, std::string_view s) {
  out += '"';
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    const std::size_t length = c < 0x80 ? 1 : Utf8SequenceAt(s, i);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c < 0x20 || length == 0) {
      out += "\\u";
      AppendHex(out, c, 4);
    } else {
      out.append(s.substr(i, length));
      i += length;
      continue;
    }
    ++i;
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
  // A watchpoint's stop: the instruction that changed what it watched, and each value it changed.
  field("watch");
  if (run.stop == std::string_view("watch")) {
    j += "{\"by\":" + std::to_string(m.stops.changedBy) + ",\"changes\":[";
    bool first = true;
    for (const WatchChange& c : m.stops.changes) {
      if (!first) j += ',';
      first = false;
      j += "{\"what\":";
      switch (c.kind) {
        case Watch::Kind::Memory: j += "\"memory\",\"address\":" + std::to_string(c.address); break;
        case Watch::Kind::Register: j += "\"V" + std::string(1, HexDigit(unsigned(c.address))) + "\""; break;
        case Watch::Kind::Index: j += "\"I\""; break;
      }
      j += ",\"from\":" + std::to_string(c.from) + ",\"to\":" + std::to_string(c.to) + "}";
    }
    j += "]}";
  } else {
    j += "null";
  }
  field("fault");
  if (m.faulted) {
    AppendJsonString(j, m.faultMessage);
  } else {
    j += "null";
  }
  field("machine");
  AppendJsonString(j, std::string(m.rules.id));
  // The planes FN01 selected (1, 2, 3 or 0) on a screen of more than one; a sound pattern's pitch
  // and pattern.
  if (m.rules.planes > 1) number("planes", m.classic.planes);
  if (m.rules.soundPattern) {
    number("pitch", m.classic.pitch);
    field("pattern");
    AppendNumbers(j, m.classic.pattern);
  }
  // What chose it: auto or the user; the CHIP-8 database's word on the ROM last loaded.
  const RomFacts& facts = m.romFacts;
  flag("automatic", facts.automatic);
  number("ipf", m.rules.instructionsPerFrame);
  flag("known", facts.known);
  // Under auto, what chose the machine of a ROM the database does not know; and what a fault on
  // a known ROM's platform made of it.
  static constexpr const char* kRecognised[] = {nullptr, "own", "instructions", "length", "start"};
  if (const char* by = kRecognised[std::size_t(facts.recognised)]) {
    field("recognised");
    AppendJsonString(j, by);
  }
  if (!facts.fellBack.empty()) {
    field("fellBack");
    AppendJsonString(j, facts.fellBack);
  }
  if (facts.known) {
    const std::pair<const char*, const std::string*> texts[] = {
        {"platform", &facts.platform}, {"title", &facts.title}, {"authors", &facts.authors}, {"release", &facts.release}};
    for (const auto& [name, text] : texts) {
      field(name);
      AppendJsonString(j, *text);
    }
  }
  j += "}\n";
  return j;
}

}  // namespace pw
