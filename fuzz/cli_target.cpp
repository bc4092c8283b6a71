// libFuzzer entry over the command line: every input is a list of arguments (see fuzz/cli_session.h).
#include <unistd.h>

#include <cstdio>

#include "fuzz/cli_session.h"

namespace {
// Standard error as it was at the start: ./dev closes the process's own (the runs' messages would
// drown libFuzzer's report), but a broken promise is still told.
std::FILE* report = stderr;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const int fd = ::dup(STDERR_FILENO);
  if (fd >= 0) report = ::fdopen(fd, "w");
  if (!report) report = stderr;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static pw::fuzz::cli::Session session;
  const std::vector<std::string> problems = session.Run(data, size);
  if (!problems.empty()) {
    for (const std::string& p : problems) std::fprintf(report, "pixelwren-cli-fuzz: %s\n", p.c_str());
    std::fflush(report);
    __builtin_trap();
  }
  return 0;
}
