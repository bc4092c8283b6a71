// A program run through the headless runner (the command line's own RunHeadless, in the test's
// process) on each machine, and its state at the end as the runner writes it (--state, --memory).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pw::test {

struct RunResult {
  int status = -1;
  std::string state;                // the --state JSON
  std::vector<std::uint8_t> memory;  // the --memory bytes
  std::string trace;                // the --trace text
};

// Runs ROM bytes under `pixelwren --headless ROM --machine MACHINE --state ... --memory ...
// --trace ... ARGS...`.
RunResult RunOnMachine(const std::vector<std::uint8_t>& rom, const std::string& machine,
                       const std::vector<std::string>& args);

// Reports each word of `words` that the run's end state does not hold: V0..VF=N, I=N, PC=N,
// SP=N, DT=N, ST=N, M[A]=N,N... (memory from A on), stop=WORD, extended=true|false,
// fault=TEXT (a part of the fault's message, '_' for a blank) and fault=none; on XO-CHIP also
// planes=N, pitch=N and pattern=B,B,... (all sixteen bytes).
void ExpectRunState(const RunResult& run, std::string_view words);

}  // namespace pw::test
