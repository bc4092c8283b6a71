// libFuzzer entry: every input is a ROM and a script of user actions (see fuzz/session.h).
#include <cstdio>

#include "fuzz/session.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static pw::fuzz::Files files;
  const pw::fuzz::Outcome o = pw::fuzz::RunInput(files, data, size);
  if (!o.problems.empty()) {
    for (const std::string& p : o.problems) std::fprintf(stderr, "pixelwren-fuzz: %s\n", p.c_str());
    __builtin_trap();
  }
  return 0;
}
