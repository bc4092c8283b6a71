#include "app/script.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>

#include "app/number_text.h"
#include "common/machine_rules.h"
#include "common/read_input.h"
#include "common/text.h"
#include "host/host.h"

namespace pw {
namespace {

constexpr std::uint64_t kNoMax = UINT64_MAX;

// The words WHAT may be, the user action each names, and the value it takes.
struct EventWord {
  enum class Takes { Nothing, Number, MaybeNumber, Path, Machine, Sha1 };
  const char* name;
  UserEvent::Kind kind;
  Takes takes = Takes::Nothing;
  std::uint64_t min = 0, max = 0;
  const char* meaning = "";
  ScriptEvent::Only only = ScriptEvent::Only::None;
};
using Only = ScriptEvent::Only;
using Takes = EventWord::Takes;
constexpr EventWord kEventWords[] = {
    {"keydown", UserEvent::Kind::KeyDown, Takes::Number, 1, 255, "CODE"},
    // The code of a key-up makes no difference: any key-up releases the machine's key.
    {"keyup", UserEvent::Kind::KeyUp, Takes::MaybeNumber, 1, 255, "CODE"},
    {"reset", UserEvent::Kind::Reset},
    {"pause", UserEvent::Kind::Pause},
    {"button", UserEvent::Kind::Button, Takes::Number, 0, 15, "I"},
    {"debug", UserEvent::Kind::Debug},
    {"speed", UserEvent::Kind::Speed, Takes::Number, 0, 1000, "S"},
    {"open", UserEvent::Kind::File, Takes::Path, 0, 0, "PATH"},
    {"step", UserEvent::Kind::Step},
    {"stepout", UserEvent::Kind::StepOut},
    {"continue", UserEvent::Kind::Continue},
    {"back", UserEvent::Kind::StepBack},
    {"runback", UserEvent::Kind::RunBack},
    {"machine", UserEvent::Kind::Machine, Takes::Machine, 0, 0, "M"},
    // What a recording of the window holds besides: the timer's ticks, the numbers drawn, the window's closing.
    {"tick", UserEvent::Kind::Tick},
    {"random", UserEvent::Kind::Tick, Takes::Number, 0, kRandomScale - 1, "V", Only::Random},
    {"seed", UserEvent::Kind::Tick, Takes::Number, 0, UINT64_MAX, "S", Only::Seed},
    {"rom", UserEvent::Kind::Tick, Takes::Sha1, 0, 0, "SHA1", Only::Rom},
    {"frame", UserEvent::Kind::Tick, Takes::Nothing, 0, 0, "", Only::Frame},
    {"timer", UserEvent::Kind::Tick, Takes::Nothing, 0, 0, "", Only::Timer},
    {"close", UserEvent::Kind::Unload},
};

// The machine:M words: the rows' ids (and aliases) and auto, as CPU > Machine's rows.
bool MachineRow(std::string_view id, int& row) {
  if (id == "auto") {
    row = int(kAutomaticMachineRow);
    return true;
  }
  const std::optional<MachineRules> rules = FindMachine(id);
  if (!rules) return false;
  for (std::size_t i = 0; i < std::size(kMachines); ++i) {
    if (kMachines[i].id == rules->id) row = int(i);
  }
  return true;
}

// A piece of the user's text in a message: control characters shown as \xNN, and cut short.
std::string Quoted(std::string_view text) {
  constexpr std::size_t kShown = 60;
  std::string out = "'";
  for (std::size_t i = 0; i < text.size() && i < kShown; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) {
      out += "\\x";
      AppendHex(out, c, 2);
    } else {
      out += char(c);
    }
  }
  if (text.size() > kShown) out += "...";
  return out + "'";
}

}  // namespace

bool GoesOn(const ScriptEvent& e) {
  if (!e.isAction()) return false;
  const UserEvent::Kind k = e.event.kind;
  return k == UserEvent::Kind::Step || k == UserEvent::Kind::StepOut || k == UserEvent::Kind::Continue ||
         k == UserEvent::Kind::StepBack || k == UserEvent::Kind::RunBack;
}

void ScriptFacts::Add(const ScriptEvent& e) {
  using K = UserEvent::Kind;
  if ((e.isAction() && e.event.kind == K::Tick) || e.only == ScriptEvent::Only::Frame ||
      e.only == ScriptEvent::Only::Timer) {
    timer = true;
  }
  if (e.only == ScriptEvent::Only::Rom) rom = true;
  if (e.isAction() && (e.event.kind == K::StepBack || e.event.kind == K::RunBack)) stepsBack = true;
  if (GoesOn(e)) ++goesOn;
  if (e.isAction() && e.event.kind == K::File && std::find(opens.begin(), opens.end(), e.event.path) == opens.end()) {
    opens.push_back(e.event.path);
  }
}

std::string EventWordsText() {
  std::string text;
  const std::size_t n = std::size(kEventWords);
  for (std::size_t i = 0; i < n; ++i) {
    const EventWord& w = kEventWords[i];
    if (i > 0) text += i + 1 == n ? " or " : ", ";
    text += w.name;
    if (w.takes != Takes::Nothing && w.takes != Takes::MaybeNumber) text += std::string(":") + w.meaning;
  }
  return text;
}

bool ParseScriptEvent(std::string_view text, ScriptEvent& e, std::string& why) {
  const auto fail = [&](const std::string& reason) {
    why = reason;
    return false;
  };
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) return fail("expected N:WHAT");
  std::string_view clock = text.substr(0, colon);
  const std::size_t dot = clock.find('.');
  e.pump = 0;
  if (dot != std::string_view::npos && clock.substr(dot + 1) == "idle") {
    e.pump = kIdlePump;  // while no run is active
    clock = clock.substr(0, dot);
  } else if (dot != std::string_view::npos) {
    if (!ParseNumber(clock.substr(dot + 1), 0, kNoMax - 1, e.pump)) {
      return fail("the pump call " + Quoted(clock.substr(dot + 1)) + " is not idle or " + RangeText(0, kNoMax - 1));
    }
    clock = clock.substr(0, dot);
  }
  if (!ParseNumber(clock, 0, kNoMax, e.at)) {
    return fail("the clock value " + Quoted(clock) + " is not " + RangeText(0, kNoMax));
  }
  const std::string_view rest = text.substr(colon + 1);
  const std::size_t colon2 = rest.find(':');
  const std::string_view name = rest.substr(0, colon2);
  const bool hasArg = colon2 != std::string_view::npos;
  const std::string_view arg = hasArg ? rest.substr(colon2 + 1) : std::string_view();
  const EventWord* word = nullptr;
  for (const EventWord& w : kEventWords) {
    if (name == w.name) word = &w;
  }
  if (word == nullptr) return fail("unknown event " + Quoted(name) + " (" + EventWordsText() + ")");
  e.event = UserEvent{word->kind, 0, {}};
  e.only = word->only;
  e.value = 0;
  switch (word->takes) {
    case Takes::Nothing:
      if (hasArg) return fail(std::string(name) + " takes no value");
      return true;
    case Takes::MaybeNumber:
      if (!hasArg) return true;
      [[fallthrough]];
    case Takes::Number: {
      std::uint64_t v = 0;
      if (!hasArg) return fail(std::string(name) + " needs :" + word->meaning);
      if (!ParseNumber(arg, word->min, word->max, v)) {
        return fail(std::string(word->meaning) + " " + Quoted(arg) + " is not " + RangeText(word->min, word->max));
      }
      e.value = v;
      e.event.value = int(v);
      return true;
    }
    case Takes::Machine:
      if (!MachineRow(arg, e.event.value)) {
        return fail("the machine " + Quoted(arg) + " is none that --machine takes");
      }
      return true;
    case Takes::Sha1:
      if (arg.size() != 40 || arg.find_first_not_of("0123456789abcdef") != std::string_view::npos) {
        return fail("SHA1 " + Quoted(arg) + " is not 40 hexadecimal digits (0-9, a-f)");
      }
      e.event.path = std::string(arg);
      return true;
    case Takes::Path:
      if (arg.empty()) return fail(std::string(name) + " needs :" + word->meaning);
      e.event.path = std::string(arg);
      return true;
  }
  return false;
}

namespace {

// A script holds a few bytes an event: this is over a million of them.
constexpr std::size_t kMaxScriptBytes = std::size_t(16) << 20;
constexpr std::size_t kMaxLine = 8192;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The event's text of one line ("" for none): blanks before it, and a '#' and what follows,
// with the blanks before it, are no part of it, except in an open: event, whose path runs to the
// line's end.
std::string_view EventText(std::string_view line) {
  while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
  const std::size_t word = line.find(':');
  if (word != std::string_view::npos && line.substr(word + 1).rfind("open:", 0) == 0) return line;
  line = line.substr(0, line.find('#'));
  while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
  return line;
}

// One line of a script file: false with the message when it is neither an event nor nothing;
// `isEvent` says which.
bool ScriptLine(std::string_view line, const std::string& path, std::size_t number, ScriptEvent& e, bool& isEvent,
                std::string& error) {
  isEvent = false;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  const auto bad = [&](const std::string& why) {
    error = "--script '" + path + "' line " + std::to_string(number) + ": " + why;
    return false;
  };
  if (line.size() > kMaxLine) return bad("longer than " + std::to_string(kMaxLine) + " characters");
  if (line.find('\0') != std::string_view::npos) return bad("holds a zero byte (not a text file?)");
  const std::string_view event = EventText(line);
  if (event.empty()) return true;
  std::string why;
  if (!ParseScriptEvent(event, e, why)) return bad(Quoted(event) + ": " + why);
  isEvent = true;
  return true;
}

}  // namespace

bool ReadScriptFile(const std::string& path, std::vector<ScriptEvent>& events, std::string& error, bool& unreadable,
                    std::size_t* bytesRead) {
  unreadable = true;
  const auto cannot = [&](const std::string& why) {
    error = "cannot read the script '" + path + "': " + why;
    return false;
  };
  // The scripts of one run share the bound: this one may hold what the others left.
  const std::size_t before = bytesRead ? *bytesRead : 0;
  const std::size_t room = kMaxScriptBytes - std::min(before, kMaxScriptBytes);
  const FileRead file = ReadInputFile(path, room + 1);
  if (!file.ok) return cannot(file.error);
  if (file.bytes.size() > room) {
    return cannot(before == 0 ? "it is larger than the " + std::to_string(kMaxScriptBytes) + " bytes a script may hold"
                              : "it is larger than the " + std::to_string(room) + " bytes left of the " +
                                    std::to_string(kMaxScriptBytes) + " that the scripts of a run may hold together");
  }
  if (bytesRead) *bytesRead = before + file.bytes.size();
  const std::string text(file.bytes.begin(), file.bytes.end());
  unreadable = false;
  std::size_t number = 0;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string_view line(text.data() + start, end - start);
    start = end + 1;
    ScriptEvent e;
    bool isEvent = false;
    if (!ScriptLine(line, path, ++number, e, isEvent, error)) return false;
    if (isEvent) events.push_back(std::move(e));
  }
  return true;
}

ScriptLines::~ScriptLines() {
  if (fd_ >= 0) ::close(fd_);
}

bool ScriptLines::Open(const std::string& path, std::string& error) {
  path_ = path;
  std::string why;
  fd_ = OpenInputFile(path, why);
  if (fd_ < 0) error = "cannot read the script '" + path + "': " + why;
  return fd_ >= 0;
}

ScriptLines::Got ScriptLines::Next(ScriptEvent& e, std::string& error) {
  for (;;) {
    const std::size_t end = buffer_.find('\n', start_);
    if (end == std::string::npos && !atEnd_ && buffer_.size() - start_ <= kMaxLine + 1) {
      // Too little for a whole line: what is left to the front, and more after it.
      buffer_.erase(0, start_);
      start_ = 0;
      char chunk[65536];
      const ssize_t got = ::read(fd_, chunk, sizeof chunk);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        error = "cannot read the script '" + path_ + "': " + std::strerror(errno);
        return Got::Failed;
      }
      if (got == 0) atEnd_ = true;
      buffer_.append(chunk, std::size_t(got));
      continue;
    }
    if (start_ >= buffer_.size() && atEnd_) return Got::End;
    // A line longer than a line may be is refused as such, however long it goes on.
    const std::size_t stop = end == std::string::npos ? std::min(buffer_.size(), start_ + kMaxLine + 1) : end;
    const std::string_view line(buffer_.data() + start_, stop - start_);
    start_ = end == std::string::npos ? buffer_.size() : end + 1;
    bool isEvent = false;
    if (!ScriptLine(line, path_, ++number_, e, isEvent, error)) return Got::Failed;
    if (isEvent) return Got::Event;
  }
}

}  // namespace pw
