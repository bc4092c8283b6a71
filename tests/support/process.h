// Runs the built programs as processes of their own, the way a user's shell would.
#pragma once
#include <sys/types.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/files.h"

namespace pw::test {

struct ProcessResult {
  int status = -1;  // the exit status, or 128 + the signal that ended it
  bool signalled = false;
  std::string out, err;
};

// Changes to the environment a process starts with: a variable set to a value, or removed
// when the value is empty. Every other variable is passed on as it is.
using Environment = std::map<std::string, std::string>;

// Starts a command (argv[0] looked up on PATH) with standard input from /dev/null and standard
// output and error in the files dir/stdout and dir/stderr; returns its process id, or -1.
pid_t StartCommand(const std::vector<std::string>& argv, const std::filesystem::path& dir,
                   const Environment& env = {});
// Waits for a started command to end, and reads what it wrote.
ProcessResult FinishCommand(pid_t pid, const std::filesystem::path& dir);

// Runs any command that way, with no time limit of its own.
ProcessResult RunCommand(const std::vector<std::string>& argv, const std::filesystem::path& dir);
// Runs a built program under `timeout` (one that blocks fails the test instead of hanging it).
ProcessResult RunProgram(const std::string& binary, const std::vector<std::string>& args,
                         const std::filesystem::path& dir);
// The same for pixelwren.
ProcessResult RunPixelwren(const std::vector<std::string>& args, const std::filesystem::path& dir);
// Starts a built program as a shell would start it in the foreground: every signal at its
// default and none blocked, no core file (SIGQUIT would leave one), standard input and output
// /dev/null and standard error in dir/stderr; returns its process id, or -1.
pid_t StartWithDefaultSignals(const std::string& binary, const std::vector<std::string>& args,
                              const std::filesystem::path& dir);
// Waits (at most 30 s, without polling) until a file whose name starts with `prefix` has had one
// of the events `inotify` watches for; false when none came.
bool WaitForAWriteTo(int inotify, const std::string& prefix);

// The argument list that runs a built program under `timeout` with this many seconds.
std::vector<std::string> UnderTimeout(const std::string& binary, const std::vector<std::string>& args,
                                      int seconds = 60);

}  // namespace pw::test
