// What the command line asks for.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/script.h"
#include "common/machine_rules.h"
#include "common/palettes.h"
#include "core/stops.h"

namespace pw {

struct Options {
  std::string rom;            // a ROM to load and start, as if chosen with File > Open ROM
  bool help = false;
  bool version = false;
  bool headless = false;
  bool identify = false;             // --identify: the database's facts of each file, nothing run
  std::vector<std::string> identifyRoms;  // its files, in the order given
  // The window and the headless runner
  std::string machine = "pixelwren";  // --machine: a row of kMachines (common/machine_rules.h)
  bool machineGiven = false;          // else an Octo source (.8o) runs on the machine its instructions need
  int ipf = 0;                        // --ipf: the frame-paced machines' instructions a frame; 0: theirs
  std::optional<int> speed;   // the Speed bar's start; when not given the window's own (500), headless 0
  bool debug = true;          // Debug ticked at the start
  std::vector<std::int32_t> breakpoints;  // --break ADDR, and each --break LABEL once found
  std::vector<std::string> breakLabels;   // --break LABEL, found in --symbols or the ROM's .sym
  std::vector<Watch> watches;             // --watch
  std::string symbolsPath;      // --symbols: the labels (else the ROM's .sym beside it)
  std::optional<std::size_t> palette;    // --palette: a row of kPalettes (common/palettes.h)
  std::optional<PaletteColours> colours;  // --colors
  std::vector<std::uint32_t> pokes;       // --poke: address << 8 | byte, in the order given (Machine::pokes)
  // The window
  std::string keys = "keypad";  // or "laptop"
  int scale = 0;                // 0: the layout's own size; 1..4: that many times larger
  bool debugger = false;        // the debugger's window beside the main window
  std::string recordPath;       // --record: the session written as a script ("" for none)
  bool fullscreen = false;      // start in full screen
  bool pauseUnfocused = false;  // the frame-paced machines wait while the window is inactive
  int fade = 0;                 // Reduce flicker's frames; 0: off
  int volume = 100;             // 0..100
  bool mute = false;
  bool gamepad = true;          // read the gamepads
  // The headless runner
  std::uint64_t maxInstructions = 10000000;
  std::uint64_t tickEvery = 0;
  std::vector<ScriptEvent> events;  // --event and the events of --script, in the order given
  // --event alone: the scripts' events are read as the run goes (app/event_stream.h).
  struct ScriptFile {
    std::string path;
    std::size_t before = 0;  // how many --event came before it
    // A script whose lines are not in clock order is held, sorted (and bounded); the others are
    // read as a stream.
    bool held = false;
    std::vector<ScriptEvent> events;
  };
  std::vector<ScriptFile> scripts;  // --script, looked through once the command line is parsed
  ScriptFacts facts;                // of the --event options and the scripts
  std::string tracePath, screenshotPath, statePath, memoryPath;  // "" for none; "-": standard output
  std::string saveStatePath, loadStatePath;                      // --save-state, --load-state
  // The exit status of a refused command line: 64, or 1 when a file it names cannot be read.
  int refusedStatus = 64;
};

// The options, one row each: the parser, the usage text and the checks of where an option
// belongs all come from this table. An option is added by adding its row (and its field above).
enum class OptionFor { Both, Window, Runner };
enum class OptionTakes {
  Nothing,
  Number,   // digits, from min to max
  Word,     // one of `words`
  Address,  // decimal or 0x hexadecimal, up to max
  File,     // a file's name
  Output,   // a file's name, or - for standard output
  FileOnly, // a file's name; - (standard output) refused
  Text,     // anything the row's setter takes
};
struct OptionValue {
  const std::string& text;
  std::uint64_t number;  // Number and Address
};
struct OptionRow {
  const char* name;
  const char* alias = nullptr;  // another spelling ("-h")
  OptionTakes takes = OptionTakes::Nothing;
  OptionFor where = OptionFor::Both;
  const char* shown = "";        // the value as the usage shows it ("N", "FILE|-")
  std::uint64_t min = 0, max = 0;
  const char* words = "";        // Word: the choices, separated by '|'
  const char* example = "";      // a value the option takes (the tests try every row with it)
  const char* help = nullptr;    // the usage's lines, '\n' between them; nullptr: in its first lines
  bool (*set)(Options&, const OptionValue&, std::string& error) = nullptr;
};
std::span<const OptionRow> OptionTable();

// Fills `options` from the arguments. Returns false with a message in `error` on bad usage (and
// the exit status in options.refusedStatus).
bool ParseOptions(int argc, char** argv, Options& options, std::string& error);
std::string UsageText();

// The usage's words beside the rows of the table, each paragraph ending in a line end: the usage
// text and the manual page (app/manual.cpp) are both made of them.
struct UsageWords {
  const char* synopsis[4];  // the forms of the command line
  const char* description;
  const char* identify;     // what --identify ROM... does
  const char* headless;     // what the headless runner does, before its options
  const char* exitStatus;   // the runner's exit statuses
};
extern const UsageWords kUsageWords;

// The window (app/run_window.cpp) and the headless runner (app/headless_runner.cpp); each returns the exit status.
int RunWindow(int argc, char** argv, const Options& options);
int RunHeadless(const Options& options);

}  // namespace pw
