// libFuzzer entry over the command line: every input is a list of arguments (see fuzz/cli_session.h).
#include <cstdio>

#include "fuzz/cli_session.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static pw::fuzz::cli::Session session;
  const std::vector<std::string> problems = session.Run(data, size);
  if (!problems.empty()) {
    for (const std::string& p : problems) std::fprintf(stderr, "pixelwren-cli-fuzz: %s\n", p.c_str());
    __builtin_trap();
  }
  return 0;
}
