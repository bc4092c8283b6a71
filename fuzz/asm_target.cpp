// libFuzzer entry over the assembler and disassembler: see fuzz/asm_session.h.
#include <cstdio>

#include "fuzz/asm_session.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string problem = pw::fuzz::assembler::Run(data, size);
  if (!problem.empty()) {
    std::fprintf(stderr, "pixelwren-asm-fuzz: %s\n", problem.c_str());
    __builtin_trap();
  }
  return 0;
}
