#include "app/options.h"

#include <string_view>

#include "common/file_identity.h"
#include "common/machine_rules.h"

namespace pw {

std::string UsageText() {
  return "usage: pixelwren [--machine M] [--debugger] [ROM]\n"
         "       pixelwren --headless ROM [options]\n"
         "       pixelwren --identify ROM...\n"
         "       pixelwren --help | --version\n"
         "\n"
         "Opens the Pixelwren window; with ROM, loads and starts it as File > Open ROM would.\n"
         "\n"
         "Window and runner options:\n"
         "  --machine M               the machine that runs (CPU > Machine), one of\n"
         "                              pixelwren  Pixelwren's own (the default)\n"
         "                              chip8      CHIP-8 as the classic programs expect it: 4 KB,\n"
         "                                         60 Hz timers, keys 0 to F, 15 instructions a frame\n"
         "                              schip      SUPER-CHIP 1.1: as chip8 with the 128x64 mode,\n"
         "                                         16x16 sprites, scrolling, 30 instructions a frame\n"
         "                              modernChip8  chip8 without its display wait and VF reset,\n"
         "                                         12 instructions a frame\n"
         "                              chip48     chip8 with schip's shift and jump, FX55/FX65\n"
         "                                         advancing I by X, 30 instructions a frame\n"
         "                              superchip1 SUPER-CHIP 1.0: schip with FX55/FX65 advancing I by X\n"
         "                              originalChip8, hybridVIP (= chip8), superchip (= schip)\n"
         "                              auto       the CHIP-8 database chooses, at each ROM load, the\n"
         "                                         machine, pace and rules of a ROM it knows; others\n"
         "                                         run on Pixelwren's own (CPU > Machine > Automatic)\n"
         "  --ipf N                   with a frame-paced machine (all but pixelwren; with auto, over the\n"
         "                            database's): N instructions a 60 Hz frame at Speed 500\n"
         "                            (1 to 100000; the Speed bar scales it: 250 doubles it)\n"
         "\n"
         "Window options:\n"
         "  --keys keypad|laptop      the keys the machine's sixteen keys start bound to (default keypad)\n"
         "  --scale N                 the window N times its own size, 1 to 4\n"
         "  --debugger                the debugger's window beside it: registers, stack, disassembly,\n"
         "                            breakpoints, memory, Break, Continue, Step, Step over, Run to cursor\n"
         "  --break ADDR              with --debugger: a breakpoint from the start (repeatable)\n"
         "\n"
         "--identify ROM...: prints for each file its SHA-1 and what the community's CHIP-8 database\n"
         "says of it: the title, authors and year, the platform it was written for, the machine and\n"
         "instructions a frame --machine auto runs it with. Status 0 when every file is known, 3 when one\n"
         "is not, 1 when one cannot be read or is longer than any ROM (said on standard error; the other\n"
         "files are still identified).\n"
         "\n"
         "Headless runner: runs ROM without a window, from a script of events on a clock that counts\n"
         "executed instructions and the pump calls made while the machine waits (for a key, or paused).\n"
         "  --max-instructions N      stop after N executed instructions (default 10000000)\n"
         "  --speed S                 the Speed setting, 0 to 1000 (default 0; with chip8 and schip 500,\n"
         "                            each frame then its instructions and one timer tick, and Speed 0\n"
         "                            runs 500 times the frame's instructions, as the bar's step 1)\n"
         "  --no-debug                start with Debug unticked (no trace)\n"
         "  --tick-every N            one timer tick each N steps of the clock; 0: a real 17 ms timer\n"
         "                            (default 0; above 0 every run of the same input gives the same output;\n"
         "                            not with chip8 or schip, whose runs are always the same)\n"
         "  --event N:WHAT            at clock N (repeatable); WHAT is one of\n"
         "                              keydown:CODE (a virtual-key code, 1 to 255), keyup, reset, pause,\n"
         "                              button:I (key-map button 0 to 15), debug (toggle Debug),\n"
         "                              speed:S, open:PATH, step, stepout, continue (the debugger's\n"
         "                              buttons)\n"
         "  --trace FILE|-            the trace text, CR LF line ends, as the Debug box holds it\n"
         "  --screenshot FILE.png     the screen's whole drawing area at the end\n"
         "  --state FILE|-            the machine at the end as JSON\n"
         "  --memory FILE             the 8193 bytes of memory at the end\n"
         "  --break ADDR              stop when the program reaches ADDR (0x hexadecimal or decimal,\n"
         "                            repeatable), before its instruction runs: the outputs are written\n"
         "                            then, with \"stop\":\"break\"; a later step, stepout or continue event\n"
         "                            goes on\n"
         "\n"
         "Exit status: 0 when the run stopped (instruction limit, a --break, or waiting with no event left),\n"
         "2 when the program faulted (outputs still written), 1 when a file cannot be read or written\n"
         "or a ROM is too large (no existing file is then replaced), 64 on bad usage.\n";
}

namespace {

constexpr std::uint64_t kNoMax = UINT64_MAX;

// Digits only: no sign, no blanks, no trailing characters, nothing that overflows. Leading
// zeros count for nothing, however many there are.
bool ParseNumber(std::string_view text, std::uint64_t min, std::uint64_t max, std::uint64_t& out) {
  if (text.empty()) return false;
  std::uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    const std::uint64_t d = std::uint64_t(c - '0');
    if (v > (UINT64_MAX - d) / 10) return false;
    v = v * 10 + d;
  }
  if (v < min || v > max) return false;
  out = v;
  return true;
}

// Hexadecimal digits only, at most eight of them.
bool ParseHex(std::string_view text, std::uint64_t& out) {
  if (text.empty() || text.size() > 8) return false;
  std::uint64_t v = 0;
  for (char c : text) {
    const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (d < 0) return false;
    v = v * 16 + std::uint64_t(d);
  }
  out = v;
  return true;
}

constexpr std::uint64_t kLastBreakAddress = 0x2000;

// Every limit is named, the largest number there is too: a number past it is not "not a whole
// number", it is too large.
std::string RangeText(std::uint64_t min, std::uint64_t max) {
  return "a whole number from " + std::to_string(min) + " to " + std::to_string(max);
}

// The words of --event, the user action each names, and the value it takes.
struct EventWord {
  enum class Takes { Nothing, Number, MaybeNumber, Path };
  const char* name;
  UserEvent::Kind kind;
  Takes takes = Takes::Nothing;
  std::uint64_t min = 0, max = 0;
  const char* meaning = "";
};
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
};

std::string EventWordsText() {
  std::string text;
  const std::size_t n = std::size(kEventWords);
  for (std::size_t i = 0; i < n; ++i) {
    const EventWord& w = kEventWords[i];
    if (i > 0) text += i + 1 == n ? " or " : ", ";
    text += w.name;
    if (w.takes == Takes::Number || w.takes == Takes::Path) text += std::string(":") + w.meaning;
  }
  return text;
}

bool ParseEvent(const std::string& text, ScriptEvent& e, std::string& error) {
  const auto fail = [&](const std::string& why) {
    error = "--event '" + text + "': " + why;
    return false;
  };
  const std::size_t colon = text.find(':');
  if (colon == std::string::npos) return fail("expected N:WHAT");
  if (!ParseNumber(std::string_view(text).substr(0, colon), 0, kNoMax, e.at)) {
    return fail("the clock value '" + text.substr(0, colon) + "' is not " + RangeText(0, kNoMax));
  }
  const std::string rest = text.substr(colon + 1);
  const std::size_t colon2 = rest.find(':');
  const std::string name = rest.substr(0, colon2);
  const bool hasArg = colon2 != std::string::npos;
  const std::string arg = hasArg ? rest.substr(colon2 + 1) : std::string();
  const EventWord* word = nullptr;
  for (const EventWord& w : kEventWords) {
    if (name == w.name) word = &w;
  }
  if (word == nullptr) return fail("unknown event '" + name + "' (" + EventWordsText() + ")");
  e.event = UserEvent{word->kind, 0, {}};
  switch (word->takes) {
    case Takes::Nothing:
      if (hasArg) return fail(name + " takes no value");
      return true;
    case Takes::MaybeNumber:
      if (!hasArg) return true;
      [[fallthrough]];
    case Takes::Number: {
      std::uint64_t v = 0;
      if (!hasArg) return fail(name + " needs :" + word->meaning);
      if (!ParseNumber(arg, word->min, word->max, v)) {
        return fail(std::string(word->meaning) + " '" + arg + "' is not " + RangeText(word->min, word->max));
      }
      e.event.value = int(v);
      return true;
    }
    case Takes::Path:
      if (arg.empty()) return fail(name + " needs :" + word->meaning);
      e.event.path = arg;
      return true;
  }
  return false;
}

// An output written over the ROM (or over another output) would lose data: refused. Files are
// compared by identity, so a hard link, a symbolic link or /dev/stdout is seen for what it is.
bool CheckOutputs(const Options& o, std::string& error) {
  struct Named { const char* option; const std::string* path; };
  const Named outputs[] = {{"--trace", &o.tracePath}, {"--screenshot", &o.screenshotPath},
                           {"--state", &o.statePath}, {"--memory", &o.memoryPath}};
  std::vector<std::pair<std::string, FileIdentity>> inputs = {{"the ROM", IdentityOf(o.rom, false)}};
  for (const ScriptEvent& e : o.events) {
    if (e.event.kind == UserEvent::Kind::File) {
      inputs.push_back({"the ROM of --event open", IdentityOf(e.event.path, false)});
    }
  }
  const FileIdentity standardOutput = StandardOutputIdentity();
  FileIdentity ids[std::size(outputs)];
  for (std::size_t i = 0; i < std::size(outputs); ++i) {
    const std::string& p = *outputs[i].path;
    if (p.empty()) continue;
    ids[i] = IdentityOf(p, true);
    if (!ids[i].known || IsNullDevice(ids[i])) continue;  // nothing to lose there
    for (const auto& [what, in] : inputs) {
      if (in.known && ids[i] == in) {
        error = std::string(outputs[i].option) + " would write over " + what + " '" + p + "'";
        return false;
      }
    }
    for (std::size_t j = 0; j < i; ++j) {
      if (outputs[j].path->empty() || ids[j] != ids[i]) continue;
      if (standardOutput.known && ids[i] == standardOutput) {
        error = std::string("only one of ") + outputs[j].option + " and " + outputs[i].option +
                " can go to standard output";
      } else {
        error = std::string(outputs[i].option) + " and " + outputs[j].option + " name the same file '" + p + "'";
      }
      return false;
    }
  }
  return true;
}

}  // namespace

bool ParseOptions(int argc, char** argv, Options& options, std::string& error) {
  std::string firstHeadlessOnly, firstWindowOnly;
  bool positionalOnly = false;
  std::vector<std::string> positionals;  // the ROM, or the files of --identify
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (positionalOnly || a.empty() || a[0] != '-' || a == "-") {
      if (a.empty()) {
        error = "the ROM's name is empty";
        return false;
      }
      positionals.push_back(a);
      continue;
    }
    if (a == "--") {
      positionalOnly = true;
      continue;
    }
    // --name=value is the same as --name value.
    std::string inlineValue;
    bool hasInline = false;
    if (a.rfind("--", 0) == 0) {
      const std::size_t eq = a.find('=');
      if (eq != std::string::npos) {
        inlineValue = a.substr(eq + 1);
        hasInline = true;
        a.resize(eq);
      }
    }
    const auto value = [&](std::string& out) {
      if (hasInline) {
        out = inlineValue;
      } else if (i + 1 < argc) {
        out = argv[++i];
      } else {
        error = a + " needs a value";
        return false;
      }
      return true;
    };
    const auto number = [&](std::uint64_t min, std::uint64_t max, std::uint64_t& out) {
      std::string v;
      if (!value(v)) return false;
      if (!ParseNumber(v, min, max, out)) {
        error = a + " needs " + RangeText(min, max) + ", not '" + v + "'";
        return false;
      }
      return true;
    };
    const auto path = [&](std::string& out) {
      if (!value(out)) return false;
      if (out.empty()) {
        error = a + " needs a file name";
        return false;
      }
      return true;
    };
    const auto noValue = [&] {
      if (hasInline) error = a + " takes no value";
      return !hasInline;
    };
    const bool headlessOnly = a == "--max-instructions" || a == "--speed" || a == "--no-debug" ||
                              a == "--tick-every" || a == "--event" || a == "--trace" ||
                              a == "--screenshot" || a == "--state" || a == "--memory";
    const bool windowOnly = a == "--keys" || a == "--scale" || a == "--debugger";
    if (headlessOnly && firstHeadlessOnly.empty()) firstHeadlessOnly = a;
    if (windowOnly && firstWindowOnly.empty()) firstWindowOnly = a;

    std::uint64_t n = 0;
    if (a == "--help" || a == "-h") {
      if (!noValue()) return false;
      options.help = true;
    } else if (a == "--version") {
      if (!noValue()) return false;
      options.version = true;
    } else if (a == "--headless") {
      if (!noValue()) return false;
      options.headless = true;
    } else if (a == "--machine") {
      std::string v;
      if (!value(v)) return false;
      if (v != "auto" && !FindMachine(v)) {
        error = "--machine needs " + std::string(MachineIds()) + "|auto, not '" + v + "'";
        return false;
      }
      options.machine = v;
    } else if (a == "--ipf") {
      if (!number(1, 100000, n)) return false;
      options.ipf = int(n);
    } else if (a == "--identify") {
      if (!noValue()) return false;
      options.identify = true;
    } else if (a == "--keys") {
      std::string v;
      if (!value(v)) return false;
      if (v != "keypad" && v != "laptop") {
        error = "--keys needs keypad or laptop, not '" + v + "'";
        return false;
      }
      options.keys = v;
    } else if (a == "--debugger") {
      if (!noValue()) return false;
      options.debugger = true;
    } else if (a == "--scale") {
      if (!number(1, 4, n)) return false;
      options.scale = int(n);
    } else if (a == "--max-instructions") {
      if (!number(1, kNoMax, options.maxInstructions)) return false;
    } else if (a == "--speed") {
      if (!number(0, 1000, n)) return false;
      options.speed = int(n);
      options.speedGiven = true;
    } else if (a == "--no-debug") {
      if (!noValue()) return false;
      options.debug = false;
    } else if (a == "--tick-every") {
      if (!number(0, kNoMax, options.tickEvery)) return false;
    } else if (a == "--event") {
      std::string v;
      if (!value(v)) return false;
      ScriptEvent e;
      if (!ParseEvent(v, e, error)) return false;
      options.events.push_back(std::move(e));
    } else if (a == "--trace") {
      if (!path(options.tracePath)) return false;
    } else if (a == "--screenshot") {
      if (!path(options.screenshotPath)) return false;
      if (options.screenshotPath == "-") {
        error = "--screenshot needs a file name; it cannot go to standard output";
        return false;
      }
    } else if (a == "--state") {
      if (!path(options.statePath)) return false;
    } else if (a == "--break") {
      std::string v;
      if (!value(v)) return false;
      std::uint64_t address = 0;
      const bool hex = v.size() > 2 && v[0] == '0' && (v[1] == 'x' || v[1] == 'X');
      if (!(hex ? ParseHex(std::string_view(v).substr(2), address) : ParseNumber(v, 0, kNoMax, address)) ||
          address > kLastBreakAddress) {
        error = "--break needs an address from 0 to 0x2000 (decimal or 0x hexadecimal), not '" + v + "'";
        return false;
      }
      options.breakpoints.push_back(std::int32_t(address));
    } else if (a == "--memory") {
      if (!path(options.memoryPath)) return false;
      if (options.memoryPath == "-") {
        error = "--memory needs a file name; it cannot go to standard output";
        return false;
      }
    } else {
      error = "unknown option '" + a + "'";
      return false;
    }
  }
  if (!options.identify && positionals.size() > 1) {
    error = "more than one ROM given ('" + positionals[0] + "' and '" + positionals[1] + "')";
    return false;
  }
  if (!options.identify && !positionals.empty()) options.rom = positionals[0];
  if (options.help || options.version) return true;
  if (options.identify) {
    const std::string other = options.headless ? "--headless" : !firstHeadlessOnly.empty() ? firstHeadlessOnly
                                                                                           : firstWindowOnly;
    if (!other.empty() || !options.breakpoints.empty()) {
      error = "--identify takes no other option (" + (other.empty() ? std::string("--break") : other) + ")";
      return false;
    }
    if (positionals.empty()) {
      error = "--identify needs a ROM";
      return false;
    }
    options.identifyRoms = positionals;
    return true;
  }
  // auto may choose a frame-paced machine for any ROM: --ipf is for those, --tick-every not.
  const bool automatic = options.machine == "auto";
  const bool framePaced = automatic || FindMachine(options.machine)->FramePaced();
  if (options.ipf > 0 && !framePaced) {
    error = "--ipf needs --machine chip8 or schip (Pixelwren's machine runs passes, not frames)";
    return false;
  }
  if (options.tickEvery > 0 && framePaced) {
    error = "--tick-every is not an option of --machine " + options.machine +
            ": its timers tick once a frame, and every run is the same";
    return false;
  }
  if (options.headless) {
    if (!firstWindowOnly.empty()) {
      error = firstWindowOnly + " is an option of the window, not of --headless";
      return false;
    }
    if (options.rom.empty()) {
      error = "--headless needs a ROM";
      return false;
    }
    return CheckOutputs(options, error);
  }
  if (!firstHeadlessOnly.empty()) {
    error = firstHeadlessOnly + " is an option of the headless runner: add --headless";
    return false;
  }
  if (!options.breakpoints.empty() && !options.debugger) {
    error = "--break needs --headless or --debugger";
    return false;
  }
  return true;
}

}  // namespace pw
