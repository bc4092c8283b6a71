// Runs the built pixelwren binary as its own process, the way a user's shell would.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace pw::test {

struct ProcessResult {
  int status = -1;  // the exit status, or 128 + the signal that ended it
  bool signalled = false;
  std::string out, err;
};

// Runs pixelwren with these arguments under `timeout` (one that blocks fails the test instead of
// hanging it), standard input from /dev/null, standard output and error caught in files in dir.
ProcessResult RunPixelwren(const std::vector<std::string>& args, const std::filesystem::path& dir);
// The same for any built program.
ProcessResult RunProgram(const std::string& binary, const std::vector<std::string>& args,
                         const std::filesystem::path& dir);

// Runs any command the same way (argv[0] looked up on PATH), with no time limit of its own.
ProcessResult RunCommand(const std::vector<std::string>& argv, const std::filesystem::path& dir);

// The whole content of a file, or "" when it cannot be read.
std::string ReadAll(const std::filesystem::path& path);

}  // namespace pw::test
