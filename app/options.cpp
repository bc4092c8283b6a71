#include "app/options.h"

namespace pw {

std::string UsageText() {
  return "usage: pixelwren [ROM]\n"
         "Opens the Pixelwren window; with ROM, loads and starts it.\n";
}

bool ParseOptions(int argc, char** argv, Options& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      options.help = true;
    } else if (a == "--version") {
      options.version = true;
    } else if (!a.empty() && a[0] == '-') {
      error = "unknown option '" + a + "'";
      return false;
    } else if (options.rom.empty()) {
      options.rom = a;
    } else {
      error = "more than one ROM given";
      return false;
    }
  }
  return true;
}

}  // namespace pw
