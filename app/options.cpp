#include "app/options.h"

#include <algorithm>
#include <string_view>

#include "app/number_text.h"
#include "common/file_identity.h"
#include "common/machine_rules.h"
#include "common/read_input.h"
#include "common/text.h"
#include "frontend/debugger.h"
#include "tools/asm/octo/octo.h"
#include "tools/asm/symbols.h"

namespace pw {
namespace {

constexpr std::uint64_t kNoMax = UINT64_MAX;
using Takes = OptionTakes;
using For = OptionFor;

// Setters that only store the value.
template <auto Field>
bool SetTrue(Options& o, const OptionValue&, std::string&) {
  o.*Field = true;
  return true;
}
template <auto Field>
bool SetText(Options& o, const OptionValue& v, std::string&) {
  o.*Field = v.text;
  return true;
}
template <auto Field>
bool SetNumber(Options& o, const OptionValue& v, std::string&) {
  o.*Field = decltype(+(o.*Field))(v.number);
  return true;
}

bool AddEvent(Options& o, const OptionValue& v, std::string& error) {
  ScriptEvent e;
  std::string why;
  if (!ParseScriptEvent(v.text, e, why)) {
    error = "--event '" + v.text + "': " + why;
    return false;
  }
  o.events.push_back(std::move(e));
  return true;
}

// --machine's words and help, from the rows and their aliases (common/machine_rules.h).
std::string MachineWords() {
  std::string words;
  for (const MachineRules& r : kMachines) words += std::string(r.id) + "|";
  for (const MachineAlias& a : kMachineAliases) words += std::string(a.id) + "|";
  return words + "auto";
}
std::string MachineHelp() {
  constexpr std::size_t kIdColumn = 13;  // "  superchip1 " and the help after it
  std::string help = "the machine that runs (CPU > Machine), one of\n";
  for (const MachineRules& r : kMachines) {
    std::string head = "  " + std::string(r.id);
    head.resize(std::max(kIdColumn, head.size() + 1), ' ');
    for (std::size_t start = 0; start <= r.help.size();) {
      const std::size_t nl = std::min(r.help.find('\n', start), r.help.size());
      help += head + std::string(r.help.substr(start, nl - start)) + "\n";
      head = std::string(kIdColumn, ' ');
      start = nl + 1;
    }
  }
  // Each alias as "name (= row)", on one line.
  std::string aliases = "  ";
  for (std::size_t i = 0; i < std::size(kMachineAliases); ++i) {
    const MachineAlias& a = kMachineAliases[i];
    const bool lastOfRow = i + 1 == std::size(kMachineAliases) || kMachineAliases[i + 1].rules.id != a.rules.id;
    aliases += std::string(a.id) + (lastOfRow ? " (= " + std::string(a.rules.id) + ")" : "") +
               (i + 1 < std::size(kMachineAliases) ? ", " : "\n");
  }
  return help + aliases +
         "  auto       the CHIP-8 database chooses, at each ROM load, the machine,\n"
         "             pace and rules of a ROM it knows; another runs as what its\n"
         "             code holds (CPU > Machine > Automatic)";
}
const std::string kMachineWords = MachineWords();
const std::string kMachineHelp = MachineHelp();

// The palettes' words and lines come from their table.
const std::string kPaletteWords = PaletteWords();
const std::string kPaletteHelp = [] {
  std::string help = "the screen's colours (View > Palette), one of\n";
  for (const Palette& p : kPalettes) {
    std::string line = "  " + std::string(p.id);
    line.resize(13, ' ');
    help += line + std::string(p.name) + (&p == &kPalettes[kDefaultPalette] ? " (the default: under\n"
                                                                   "             auto a ROM's own colours from the\n"
                                                                   "             CHIP-8 database are shown)\n"
                                                                 : "\n");
  }
  help += "(the last three four-colour sets for XO-CHIP's planes); headless, the\nscreenshot's colours";
  return help;
}();

const OptionRow kOptions[] = {
    {.name = "--help", .alias = "-h", .set = SetTrue<&Options::help>},
    {.name = "--version", .set = SetTrue<&Options::version>},
    {.name = "--headless", .set = SetTrue<&Options::headless>},
    {.name = "--identify", .set = SetTrue<&Options::identify>},
    // The window
    {.name = "--keys", .takes = Takes::Word, .where = For::Both, .shown = "keypad|laptop", .words = "keypad|laptop",
     .example = "laptop", .help = "the keys the machine's sixteen keys start bound to (default keypad)",
     .set = SetText<&Options::keys>},
    {.name = "--scale", .takes = Takes::Number, .where = For::Window, .shown = "N", .min = 1, .max = 4, .example = "2",
     .help = "the window N times its own size, 1 to 4", .set = SetNumber<&Options::scale>},
    {.name = "--record", .takes = Takes::FileOnly, .where = For::Window, .shown = "FILE", .example = "session.txt",
     .help = "write what the machine saw (keys, buttons, menu actions, Speed, Debug,\n"
             "ticks, frames, the random generator) as a --script for the headless runner,\n"
             "as the session goes; its second line is the command that replays it,\n"
             "exactly on every machine at every Speed (the README says what it holds)",
     .set = SetText<&Options::recordPath>},
    {.name = "--fullscreen", .where = For::Window,
     .help = "start in full screen: the machine's picture alone at the largest whole\n"
             "scale (F11, Alt+Enter, View > Full screen; Esc or F11 leaves it)",
     .set = SetTrue<&Options::fullscreen>},
    {.name = "--fade", .takes = Takes::Number, .where = For::Window, .shown = "N", .min = 1, .max = 60, .example = "3",
     .help = "Reduce flicker (View > Reduce flicker): a pixel that goes off fades out over\n"
             "N frames in what is shown; the machine's pixels are untouched (default off)",
     .set = SetNumber<&Options::fade>},
    {.name = "--volume", .takes = Takes::Number, .where = For::Window, .shown = "N", .min = 0, .max = 100,
     .example = "50", .help = "the sound's volume, 0 to 100 (default 100)", .set = SetNumber<&Options::volume>},
    {.name = "--mute", .where = For::Window, .help = "start muted (View > Mute)", .set = SetTrue<&Options::mute>},
    {.name = "--pause-unfocused", .where = For::Window,
     .help = "the chip8, schip and xochip machines wait while the window is not active\n"
             "(View > Pause when inactive; default off)",
     .set = SetTrue<&Options::pauseUnfocused>},
    {.name = "--no-gamepad", .where = For::Window,
     .help = "read no gamepad (by default the d-pad and buttons A and B of any gamepad\n"
             "press the ROM's controls the CHIP-8 database names, else up 5, down 8,\n"
             "left 7, right 9, A 6, B 4; View > Keys shows them)",
     .set = [](Options& o, const OptionValue&, std::string&) {
       o.gamepad = false;
       return true;
     }},
    {.name = "--debugger", .where = For::Window,
     .help = "the debugger's window beside it: registers, stack, disassembly,\n"
             "breakpoints, memory, Break, Continue, Step, Step over, Step out, Run to cursor",
     .set = SetTrue<&Options::debugger>},
    {.name = "--symbols", .takes = Takes::File, .where = For::Both, .shown = "FILE", .example = "game.sym",
     .help = "the labels (written by pixelwren-asm --symbols) for --break LABEL and, with\n"
             "--debugger, to show; by default those of the ROM's name with .sym, when that\n"
             "file is there",
     .set = SetText<&Options::symbolsPath>},
    // Both
    {.name = "--palette", .takes = Takes::Word, .where = For::Both, .shown = "NAME", .words = kPaletteWords.c_str(),
     .example = "amber", .help = kPaletteHelp.c_str(),
     .set = [](Options& o, const OptionValue& v, std::string&) {
       o.palette = FindPalette(v.text);
       return true;
     }},
    {.name = "--colors", .takes = Takes::Text, .where = For::Both, .shown = "RGB,RGB[,RGB,RGB]",
     .example = "000000,33FF66",
     .help = "the screen's colours as RRGGBB: unlit and lit, and for XO-CHIP's planes\n"
             "plane 2 and both planes (with two, those are the lit colour); over a\n"
             "ROM's own colours, as --palette",
     .set = [](Options& o, const OptionValue& v, std::string& error) {
       PaletteColours colours{};
       std::string why;
       if (!ParseColours(v.text, colours, why)) {
         error = "--colors " + why;
         return false;
       }
       o.colours = colours;
       return true;
     }},
    {.name = "--machine", .takes = Takes::Word, .where = For::Both, .shown = "M", .words = kMachineWords.c_str(),
     .example = "chip8", .help = kMachineHelp.c_str(),
     .set = [](Options& o, const OptionValue& v, std::string&) {
       o.machine = v.text;
       o.machineGiven = true;
       return true;
     }},
    {.name = "--ipf", .takes = Takes::Number, .where = For::Both, .shown = "N", .min = 1, .max = 100000, .example = "20",
     .help = "with a machine paced by frames (all but pixelwren): N instructions a 60 Hz\n"
             "frame at Speed 500 (the Speed bar scales it: 250 doubles it); Pixelwren's\n"
             "own machine has no frames, and there it changes nothing; with auto, over\n"
             "the database's pace; with --load-state, over the state's",
     .set = SetNumber<&Options::ipf>},
    {.name = "--speed", .takes = Takes::Number, .where = For::Both, .shown = "S", .min = 0, .max = 1000, .example = "0",
     .help = "the Speed setting, 0 to 1000 (default: the window's bar 500, headless 0;\n"
             "headless with a machine paced by frames 500: each frame is then its\n"
             "instructions and one timer tick, and Speed 0 runs 500 times the frame's\n"
             "instructions, as the bar's step 1)",
     .set = [](Options& o, const OptionValue& v, std::string&) {
       o.speed = int(v.number);
       return true;
     }},
    {.name = "--no-debug", .where = For::Both, .help = "start with Debug unticked (no trace)",
     .set = [](Options& o, const OptionValue&, std::string&) {
       o.debug = false;
       return true;
     }},
    {.name = "--break", .takes = Takes::Text, .where = For::Both, .shown = "ADDR|LABEL", .max = 0x2000, .example = "0x200",
     .help = "a breakpoint at ADDR (0x hexadecimal or decimal, repeatable), or at a label of\n"
             "--symbols FILE (else of the ROM's name with .sym): in the window with --debugger;\n"
             "headless, the run stops when the program reaches it, before its instruction\n"
             "runs, and the outputs are written then, with \"stop\":\"break\"; a later step,\n"
             "stepout or continue event goes on",
     .set = [](Options& o, const OptionValue& v, std::string& error) {
       const std::string& t = v.text;
       if (!t.empty() && !std::isdigit(static_cast<unsigned char>(t[0]))) {
         if (!IsLabelName(t)) {
           error = "--break needs an address from 0 to 0x2000 (decimal or 0x hexadecimal) or a label, not '" + t + "'";
           return false;
         }
         o.breakLabels.push_back(t);
         return true;
       }
       std::uint64_t number = 0;
       std::string why;
       if (!ParseAddress(t, 0x2000, number)) {
         error = "--break needs an address from 0 to 0x2000 (decimal or 0x hexadecimal) or a label, not '" + t + "'";
         return false;
       }
       o.breakpoints.push_back(std::int32_t(number));
       return true;
     }},
    {.name = "--poke", .takes = Takes::Text, .where = For::Both, .shown = "ADDR=HEX", .example = "0x1FF=01",
     .help = "bytes written into memory from ADDR (decimal or 0x hexadecimal) after the ROM\n"
             "is loaded and after every Reset, two hexadecimal digits a byte (repeatable;\n"
             "0x1FF=01 sets the byte at 0x1FF); refused outside the machine's memory",
     .set = [](Options& o, const OptionValue& v, std::string& error) {
       const std::string& t = v.text;
       const std::size_t eq = t.find('=');
       const std::string_view bytes = eq == std::string::npos ? std::string_view() : std::string_view(t).substr(eq + 1);
       std::uint64_t address = 0;
       bool ok = eq != std::string::npos && ParseAddress(std::string_view(t).substr(0, eq), kLargestMemory - 1, address) &&
                 !bytes.empty() && bytes.size() % 2 == 0 && bytes.size() <= 2 * std::size_t(kLargestMemory);
       for (std::size_t i = 0; ok && i < bytes.size(); i += 2) {
         std::uint64_t b = 0;
         ok = ParseHex(bytes.substr(i, 2), b);
         o.pokes.push_back(std::uint32_t((address + i / 2) << 8 | b));
       }
       if (!ok) {
         error = "--poke needs ADDR=HEX, an address (decimal or 0x hexadecimal) and bytes of two hexadecimal "
                 "digits each, not '" + t + "'";
       }
       return ok;
     }},
    {.name = "--watch", .takes = Takes::Text, .where = For::Both, .shown = "ADDR[:LEN]|VX|I", .example = "0x300:4",
     .help = "a watchpoint (repeatable): stop after an instruction that changes the byte at ADDR\n"
             "(or LEN bytes from it; decimal or 0x hexadecimal), register VX (V0 to VF) or I: in the\n"
             "window with --debugger; headless with \"stop\":\"watch\", and \"watch\" in --state says\n"
             "which instruction changed what",
     .set = [](Options& o, const OptionValue& v, std::string& error) {
       Watch w;
       std::string why;
       if (!Debugger::ParseWatch(v.text, false, w, why)) {
         error = "--watch '" + v.text + "': " + why;
         return false;
       }
       o.watches.push_back(w);
       return true;
     }},
    // The headless runner
    {.name = "--max-instructions", .takes = Takes::Number, .where = For::Runner, .shown = "N", .min = 1, .max = kNoMax,
     .example = "5", .help = "stop after N executed instructions (default 10000000)",
     .set = SetNumber<&Options::maxInstructions>},
    {.name = "--tick-every", .takes = Takes::Number, .where = For::Runner, .shown = "N", .min = 0, .max = kNoMax,
     .example = "1",
     .help = "one timer tick each N steps of the clock; 0: a real 17 ms timer\n"
             "(default 0, under auto 1000; above 0 every run of the same input gives\n"
             "the same output; not with chip8 or schip, whose runs are always the\n"
             "same; under auto only a ROM run on Pixelwren's own machine ticks so;\n"
             "with --load-state the state's machine decides, not --machine)",
     .set = SetNumber<&Options::tickEvery>},
    {.name = "--event", .takes = Takes::Text, .where = For::Runner, .shown = "N:WHAT", .example = "5:reset",
     .help = "at clock N (repeatable); WHAT is one of\n"
             "  keydown:CODE (a virtual-key code, 1 to 255), keyup, reset, pause,\n"
             "  button:I (key-map button 0 to 15), debug (toggle Debug),\n"
             "  speed:S, open:PATH, step, stepout, continue (the debugger's\n"
             "  buttons), tick (a timer tick: a script with ticks has no others),\n"
             "  random:V (the next random number is V/2^53) or close (the window's\n"
             "  closing)",
     .set = AddEvent},
    {.name = "--script", .takes = Takes::File, .where = For::Runner, .shown = "FILE", .example = "events.txt",
     .help = "more events, one N:WHAT a line as --event takes them, where it stands\n"
             "among the --event options; blank lines count for nothing, and a # begins\n"
             "a comment (but in open:PATH, whose PATH runs to the line's end)",
     .set = [](Options& o, const OptionValue& v, std::string&) {
       o.scripts.push_back({v.text, o.events.size(), false, {}});
       return true;
     }},
    {.name = "--trace", .takes = Takes::Output, .where = For::Runner, .shown = "FILE|-", .example = "t.txt",
     .help = "the trace text, CR LF line ends, as the Debug box holds it", .set = SetText<&Options::tracePath>},
    {.name = "--screenshot", .takes = Takes::FileOnly, .where = For::Runner, .shown = "FILE.png", .example = "s.png",
     .help = "the screen's whole drawing area at the end", .set = SetText<&Options::screenshotPath>},
    {.name = "--state", .takes = Takes::Output, .where = For::Both, .shown = "FILE|-", .example = "s.json",
     .help = "the machine at the end (the window's: when it ends) as JSON", .set = SetText<&Options::statePath>},
    {.name = "--memory", .takes = Takes::FileOnly, .where = For::Runner, .shown = "FILE", .example = "m.bin",
     .help = "the machine's memory at the end, all of it (8193 bytes on pixelwren, 65536\n"
             "on xochip, 4096 on the others)",
     .set = SetText<&Options::memoryPath>},
    {.name = "--save-state", .takes = Takes::Output, .where = For::Both, .shown = "FILE|-", .example = "s.pwstate",
     .help = "the whole machine at the end (the window's: when it ends) as a state file\n"
             "(the debugger's Save state)",
     .set = SetText<&Options::saveStatePath>},
    {.name = "--load-state", .takes = Takes::File, .where = For::Runner, .shown = "FILE", .example = "l.pwstate",
     .help = "start from a state file (the debugger's Save state) instead of a ROM, which\n"
             "may then be left out",
     .set = SetText<&Options::loadStatePath>},
};

// "keypad|laptop" as "keypad or laptop"; "a|b|c" as "a, b or c".
std::string WordsText(std::string_view words) {
  std::string text;
  std::size_t start = 0;
  while (true) {
    const std::size_t bar = words.find('|', start);
    text += words.substr(start, bar - start);
    if (bar == std::string_view::npos) break;
    start = bar + 1;
    text += words.find('|', start) == std::string_view::npos ? " or " : ", ";
  }
  return text;
}

bool IsWord(std::string_view words, std::string_view v) {
  for (std::size_t start = 0;;) {
    const std::size_t bar = words.find('|', start);
    if (words.substr(start, bar - start) == v) return true;
    if (bar == std::string_view::npos) return false;
    start = bar + 1;
  }
}

// The option's lines of the usage: its name and value, then its help from the 29th column.
void AppendRow(std::string& text, const OptionRow& row) {
  constexpr std::size_t kHelpColumn = 28;
  std::string head = std::string("  ") + row.name;
  if (*row.shown) head += std::string(" ") + row.shown;
  std::string_view help = row.help;
  bool first = true;
  while (!help.empty() || first) {
    const std::size_t nl = help.find('\n');
    const std::string_view line = help.substr(0, nl);
    std::string start = first ? head : "";
    if (start.size() + 1 > kHelpColumn) {
      text += start + "\n";
      start.clear();
    }
    start.resize(kHelpColumn, ' ');
    text += start;
    text += line;
    text += '\n';
    first = false;
    help = nl == std::string_view::npos ? std::string_view() : help.substr(nl + 1);
  }
}

std::string RowsFor(For where) {
  std::string text;
  for (const OptionRow& row : kOptions) {
    if (row.where == where && row.help) AppendRow(text, row);
  }
  return text;
}

}  // namespace

std::span<const OptionRow> OptionTable() { return kOptions; }

const UsageWords kUsageWords = {
    .synopsis = {"pixelwren [options] [ROM]", "pixelwren --headless ROM [options]", "pixelwren --identify ROM...",
                 "pixelwren --help | --version"},
    .description = "Opens the Pixelwren window; with ROM, loads and starts it as File > Open ROM would.\n",
    .identify = "prints for each file its SHA-1 and what the community's CHIP-8 database\n"
                "says of it: the title, authors and year, the platform it was written for and the instructions\n"
                "a frame it runs at. Status 0 when every file is known, 3 when one is not, 1 when one cannot be\n"
                "read (or is longer than any ROM: said on standard error; the other files are still identified).\n",
    .headless = "runs ROM without a window, from a script of events on a clock that counts\n"
                "executed instructions and the pump calls made while the machine waits (for a key, or paused).\n",
    .exitStatus = "0 when the run stopped (instruction limit, a --break, or waiting with no event left),\n"
                  "2 when the program faulted (outputs still written), 1 when a file cannot be read or written\n"
                  "or a ROM is too large (no existing file is then replaced), 64 on bad usage.\n",
};

std::string UsageText() {
  const UsageWords& w = kUsageWords;
  std::string text;
  for (const char* line : w.synopsis) text += std::string(text.empty() ? "usage: " : "       ") + line + "\n";
  return text + "\n" + w.description +
         "\n"
         "Window options:\n" +
         RowsFor(For::Window) +
         "\n"
         "Options of the window and the headless runner:\n" +
         RowsFor(For::Both) + "\n--identify ROM...: " + w.identify + "\nHeadless runner: " + w.headless +
         RowsFor(For::Runner) + "\nExit status: " + w.exitStatus;
}

namespace {

// An output written over an input (the ROM, a state, a script, a symbol file) or over another
// output would lose data: refused.
// Files are compared by identity, so a hard link, a symbolic link or /dev/stdout is seen for what
// it is.
bool CheckOutputs(const Options& o, std::string& error) {
  struct Named { const char* option; const std::string* path; };
  const Named outputs[] = {{"--trace", &o.tracePath}, {"--screenshot", &o.screenshotPath},
                           {"--state", &o.statePath}, {"--memory", &o.memoryPath},
                           {"--save-state", &o.saveStatePath}, {"--record", &o.recordPath}};
  std::vector<std::pair<std::string, FileIdentity>> inputs = {{"the ROM", IdentityOf(o.rom, false)}};
  if (!o.loadStatePath.empty()) inputs.push_back({"the state of --load-state", IdentityOf(o.loadStatePath, false)});
  for (const auto& script : o.scripts) inputs.push_back({"the script", IdentityOf(script.path, false)});
  // The labels are read from --symbols, else (for the debugger and --break LABEL) beside the ROM.
  if (!o.symbolsPath.empty()) {
    inputs.push_back({"the symbol file", IdentityOf(o.symbolsPath, false)});
  } else if ((o.debugger || !o.breakLabels.empty()) && !o.rom.empty()) {
    inputs.push_back({"the symbol file", IdentityOf(asm_::SymbolFileBeside(o.rom), false)});
  }
  for (const std::string& path : o.facts.opens) inputs.push_back({"the ROM of --event open", IdentityOf(path, false)});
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

// The events of each --script put where the script was given among the --event options.
// Each script is read through once before the run, so that a bad line is refused before anything
// runs, and what the run must know of it is known; the run reads it again as it goes. One whose
// lines are not in clock order is held, sorted, within the one bound the held scripts share.
bool ReadScripts(Options& options, std::string& error) {
  for (const ScriptEvent& e : options.events) options.facts.Add(e);
  std::size_t bytesHeld = 0;
  for (Options::ScriptFile& script : options.scripts) {
    ScriptLines lines;
    if (!lines.Open(script.path, error)) {
      options.refusedStatus = 1;
      return false;
    }
    ScriptEvent e, last;
    bool first = true, inOrder = true;
    for (;;) {
      const ScriptLines::Got got = lines.Next(e, error);
      if (got == ScriptLines::Got::End) break;
      if (got == ScriptLines::Got::Failed) {
        if (error.rfind("cannot read", 0) == 0) options.refusedStatus = 1;
        return false;
      }
      options.facts.Add(e);
      if (!first && (e.at < last.at || (e.at == last.at && e.pump < last.pump))) inOrder = false;
      first = false;
      last = e;
    }
    if (inOrder) continue;
    bool unreadable = false;
    script.held = true;
    if (!ReadScriptFile(script.path, script.events, error, unreadable, &bytesHeld)) {
      if (unreadable) options.refusedStatus = 1;
      return false;
    }
    std::stable_sort(script.events.begin(), script.events.end(), [](const ScriptEvent& a, const ScriptEvent& b) {
      return a.at < b.at || (a.at == b.at && a.pump < b.pump);
    });
  }
  return true;
}

namespace {

// The labels of an Octo source, assembled; false with why when it cannot be read or assembled.
bool SourceLabels(const std::string& path, AddressLabels& labels, std::string& why) {
  const FileRead file = ReadInputFile(path, 4u << 20);
  if (!file.ok) {
    why = "cannot read '" + path + "': " + file.error;
    return false;
  }
  try {
    const asm_::Program p = asm_::AssembleOcto({reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size()});
    for (const asm_::Definition& d : p.names) {
      if (d.label) labels.Add(std::int32_t(d.value), d.name);
    }
    return true;
  } catch (const asm_::AssemblyError& e) {
    why = "'" + path + "' does not assemble: " + e.what();
    return false;
  }
}

}  // namespace

// Each --break LABEL becomes a breakpoint at its address, found in --symbols FILE or else in the
// symbol file beside the ROM. A label not there (or out of reach), or no such file, is refused; a
// file that cannot be read, or has a line that is not in the format, ends with status 1.
bool FindBreakLabels(Options& options, std::string& error) {
  if (options.breakLabels.empty()) return true;
  const bool given = !options.symbolsPath.empty();
  if (!given && options.rom.empty()) {
    error = "--break " + options.breakLabels.front() + " is a label: give --symbols FILE to find it in";
    return false;
  }
  const bool source = !given && asm_::IsOctoSourceName(options.rom);
  const std::string path = given || source ? (given ? options.symbolsPath : options.rom) : asm_::SymbolFileBeside(options.rom);
  AddressLabels labels;
  std::string why;
  // An Octo source's labels are its own; a file with a bad line is refused as the window refuses
  // it, with the same reason.
  if (source ? !SourceLabels(options.rom, labels, why) : !asm_::ReadLabels(path, labels, why)) {
    error = "--break " + options.breakLabels.front() + " is a label, but the symbols cannot be read: " + why +
            (given ? "" : " (or give --symbols FILE)");
    options.refusedStatus = 1;
    return false;
  }
  for (const std::string& name : options.breakLabels) {
    const std::int32_t address = labels.AddressOf(name);
    if (address < 0) {
      error = "--break " + name + ": '" + path + "' has no label of that name";
      return false;
    }
    if (address > 0x2000) {
      error = "--break " + name + ": its label in '" + path + "' is at 0x" + HexText(std::uint64_t(address)) +
              ", past the last address a break can stop at (0x2000)";
      return false;
    }
    options.breakpoints.push_back(address);
  }
  return true;
}

// The value of one option, checked as its row says.
bool TakeValue(const OptionRow& row, const std::string& name, const std::string& v, std::uint64_t& number,
               std::string& error) {
  switch (row.takes) {
    case Takes::Nothing:
    case Takes::Text:
      return true;
    case Takes::Number:
      if (ParseNumber(v, row.min, row.max, number)) return true;
      error = name + " needs " + RangeText(row.min, row.max) + ", not '" + v + "'";
      return false;
    case Takes::Word:
      if (IsWord(row.words, v)) return true;
      error = name + " needs " + WordsText(row.words) + ", not '" + v + "'";
      return false;
    case Takes::Address: {
      if (ParseAddress(v, row.max, number)) return true;
      std::string max;
      AppendHex(max, row.max, 1);
      error = name + " needs an address from 0 to 0x" + max + " (decimal or 0x hexadecimal), not '" + v + "'";
      return false;
    }
    case Takes::File:
    case Takes::Output:
    case Takes::FileOnly:
      if (v.empty()) {
        error = name + " needs a file name";
        return false;
      }
      if (row.takes == Takes::FileOnly && v == "-") {
        error = name + " needs a file name; it cannot go to standard output";
        return false;
      }
      return true;
  }
  return false;
}

}  // namespace

bool ParseOptions(int argc, char** argv, Options& options, std::string& error) {
  options.refusedStatus = 64;
  std::string firstHeadlessOnly, firstWindowOnly, firstSetting;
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
    std::string value;
    bool hasInline = false;
    if (a.rfind("--", 0) == 0) {
      const std::size_t eq = a.find('=');
      if (eq != std::string::npos) {
        value = a.substr(eq + 1);
        hasInline = true;
        a.resize(eq);
      }
    }
    const OptionRow* row = nullptr;
    for (const OptionRow& r : kOptions) {
      if (a == r.name || (r.alias && a == r.alias)) row = &r;
    }
    if (row == nullptr) {
      error = "unknown option '" + a + "'";
      return false;
    }
    if (row->help && firstSetting.empty()) firstSetting = a;  // an option that is not a mode
    if (row->where == For::Runner && firstHeadlessOnly.empty()) firstHeadlessOnly = a;
    if (row->where == For::Window && firstWindowOnly.empty()) firstWindowOnly = a;
    if (row->takes == Takes::Nothing) {
      if (hasInline) {
        error = a + " takes no value";
        return false;
      }
    } else if (!hasInline) {
      if (i + 1 >= argc) {
        error = a + " needs a value";
        return false;
      }
      value = argv[++i];
    }
    std::uint64_t number = 0;
    if (!TakeValue(*row, a, value, number, error)) return false;
    if (!row->set(options, OptionValue{value, number}, error)) return false;
  }
  if (!options.identify && positionals.size() > 1) {
    error = "more than one ROM given ('" + positionals[0] + "' and '" + positionals[1] + "')";
    return false;
  }
  if (!options.identify && !positionals.empty()) options.rom = positionals[0];
  if (options.help || options.version) return true;
  if (options.palette && options.colours) {
    error = "give --palette or --colors, not both";
    return false;
  }
  if (options.identify) {
    const std::string other = options.headless ? "--headless" : firstSetting;
    if (!other.empty()) {
      error = "--identify takes no other option (" + other + ")";
      return false;
    }
    if (positionals.empty()) {
      error = "--identify needs a ROM";
      return false;
    }
    options.identifyRoms = positionals;
    return true;
  }
  // A poke outside the memory of the machine asked for (under auto, of the largest) is refused.
  const int memory = options.machine == "auto" ? kLargestMemory : FindMachine(options.machine)->memorySize;
  for (const std::uint32_t poke : options.pokes) {
    if (int(poke >> 8) >= memory) {
      error = "--poke writes at 0x" + HexText(poke >> 8) + ", outside the memory of --machine " + options.machine +
              " (0 to 0x" + HexText(std::uint64_t(memory - 1)) + ")";
      return false;
    }
  }
  // Under auto --tick-every is for a ROM that runs on Pixelwren's own machine (one of
  // Pixelwren's own ROMs): the frame-paced machines tick once a frame. A state runs on the
  // machine it holds, by which the runner judges it (app/headless_runner.cpp).
  const bool automatic = options.machine == "auto";
  const bool framePaced = !automatic && FindMachine(options.machine)->FramePaced();
  if (options.tickEvery > 0 && framePaced && options.loadStatePath.empty()) {
    error = "--tick-every is not an option of --machine " + options.machine +
            ": its timers tick once a frame, and every run is the same";
    return false;
  }
  if (options.headless) {
    if (!firstWindowOnly.empty()) {
      error = firstWindowOnly + " is an option of the window, not of --headless";
      return false;
    }
    if (options.rom.empty() && options.loadStatePath.empty()) {
      error = "--headless needs a ROM (or --load-state)";
      return false;
    }
    // Under auto the ROM decides, and a state the machine it holds (app/headless_runner.cpp).
    if (!options.speed && !automatic && options.loadStatePath.empty()) options.speed = framePaced ? 500 : 0;
    if (!ReadScripts(options, error)) return false;
    return CheckOutputs(options, error) && FindBreakLabels(options, error);
  }
  if (!firstHeadlessOnly.empty()) {
    error = firstHeadlessOnly + " is an option of the headless runner: add --headless";
    return false;
  }
  if ((!options.breakpoints.empty() || !options.breakLabels.empty()) && !options.debugger) {
    error = "--break needs --headless or --debugger";
    return false;
  }
  if (!options.watches.empty() && !options.debugger) {
    error = "--watch needs --headless or --debugger";
    return false;
  }
  if (!options.symbolsPath.empty() && !options.debugger) {
    error = "--symbols needs --debugger";
    return false;
  }
  const bool writes = !options.recordPath.empty() || !options.statePath.empty() || !options.saveStatePath.empty();
  return (!writes || CheckOutputs(options, error)) && FindBreakLabels(options, error);
}

}  // namespace pw
