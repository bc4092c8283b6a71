// What the command line asks for.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "host/user_event.h"

namespace pw {

// One --event N:WHAT of the headless runner's script.
struct ScriptEvent {
  std::uint64_t at = 0;  // the script's clock at which it is delivered
  UserEvent event;
};

struct Options {
  std::string rom;            // a ROM to load and start, as if chosen with File > Open ROM
  bool help = false;
  bool version = false;
  std::string machine = "pixelwren";  // --machine: a row of kMachines (common/machine_rules.h)
  int ipf = 0;                        // --ipf: the frame-paced machines' instructions a frame; 0: theirs
  bool identify = false;             // --identify: the database's facts of each file, nothing run
  std::vector<std::string> identifyRoms;  // its files, in the order given
  // The window
  std::string keys = "keypad";  // or "laptop"
  int scale = 0;                // 0: the layout's own size; 1..4: that many times larger
  bool debugger = false;        // the debugger's window beside the main window
  // The headless runner
  bool headless = false;
  std::uint64_t maxInstructions = 10000000;
  int speed = 0;
  bool speedGiven = false;  // else the frame-paced machines run at 500
  bool debug = true;
  std::uint64_t tickEvery = 0;
  std::vector<ScriptEvent> events;  // in the order given
  std::vector<std::int32_t> breakpoints;  // --break
  std::string tracePath, screenshotPath, statePath, memoryPath;  // "" for none; "-": standard output
};

// Fills `options` from the arguments. Returns false with a message in `error` on bad usage.
bool ParseOptions(int argc, char** argv, Options& options, std::string& error);
std::string UsageText();

// The window (app/run_window.cpp) and the headless runner (app/headless_runner.cpp); each returns the exit status.
int RunWindow(int argc, char** argv, const Options& options);
int RunHeadless(const Options& options);

}  // namespace pw
