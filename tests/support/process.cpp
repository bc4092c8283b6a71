/*
 * Spawns child processes with their streams redirected, then collects how they ended and what they
 * wrote. StartCommand and FinishCommand are two halves joined by files in the caller's directory,
 * so both need the same one, and commands running at once need one each. RunCommand puts the
 * halves together, and RunProgram and RunPixelwren add a time limit on top.
 * StartWithDefaultSignals is a path of its own that also sets the child's signal state.
 */
#include "tests/support/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

extern char** environ;

namespace pw::test {

pid_t StartCommand(const std::vector<std::string>& args, const std::filesystem::path& dir,
                   const Environment& env) {
  // posix_spawnp wants mutable, null-terminated arrays of pointers. They point into these copies,
  // which must not change or go away before the spawn.
  std::vector<std::string> all = args;
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> vars;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string var = *e;
    // An inherited variable named in env is left out here, so that the loop below adds its only
    // definition, or none when the value is empty.
    if (!env.contains(var.substr(0, var.find('=')))) vars.push_back(var);
  }
  for (const auto& [name, value] : env) {
    if (!value.empty()) vars.push_back(name + "=" + value);
  }
  std::vector<char*> envp;
  for (auto& v : vars) envp.push_back(v.data());
  envp.push_back(nullptr);
  const std::string out = (dir / "stdout").string(), err = (dir / "stderr").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  EXPECT_EQ(spawned, 0) << args[0];
  return spawned == 0 ? pid : -1;
}

ProcessResult FinishCommand(pid_t pid, const std::filesystem::path& dir) {
  ProcessResult r;
  int wstatus = 0;
  // waitpid would take -1 or 0 as a request for other children, so a failed start returns the
  // default result, status -1, instead.
  if (pid <= 0 || ::waitpid(pid, &wstatus, 0) != pid) return r;
  r.signalled = WIFSIGNALED(wstatus);
  // An exit with 3 gives 3; an end by SIGKILL (9) gives 137, as a shell reports it.
  r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  r.out = ReadAll(dir / "stdout");
  r.err = ReadAll(dir / "stderr");
  return r;
}

ProcessResult RunCommand(const std::vector<std::string>& args, const std::filesystem::path& dir) {
  return FinishCommand(StartCommand(args, dir), dir);
}

std::vector<std::string> UnderTimeout(const std::string& binary, const std::vector<std::string>& args,
                                      int seconds) {
  // When the seconds run out `timeout` sends SIGTERM, and 5 seconds later SIGKILL to a program
  // that is still there.
  std::vector<std::string> all = {"timeout", "-k", "5", std::to_string(seconds), binary};
  all.insert(all.end(), args.begin(), args.end());
  return all;
}

ProcessResult RunProgram(const std::string& binary, const std::vector<std::string>& args,
                         const std::filesystem::path& dir) {
  return RunCommand(UnderTimeout(binary, args), dir);
}

ProcessResult RunPixelwren(const std::vector<std::string>& args, const std::filesystem::path& dir) {
  return RunProgram(PIXELWREN_BINARY, args, dir);
}

pid_t StartWithDefaultSignals(const std::string& binary, const std::vector<std::string>& args,
                              const std::filesystem::path& dir) {
  std::vector<std::string> all = {binary};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The limit is set on the calling process, from which the child inherits it; children started
  // later get it too.
  const struct rlimit noCore {0, 0};
  ::setrlimit(RLIMIT_CORE, &noCore);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t all_signals, none;
  sigfillset(&all_signals);
  sigemptyset(&none);
  // Ignored signals and the signal mask outlast an exec, so both are reset explicitly. The two
  // sets take effect only through the flags below.
  posix_spawnattr_setsigdefault(&attr, &all_signals);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, (dir / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  const int spawned = ::posix_spawn(&pid, argv[0], &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  return spawned == 0 ? pid : -1;
}

bool WaitForAWriteTo(int inotify, const std::string& prefix) {
  // The alignment lets the events be read in place through the cast below.
  alignas(struct inotify_event) char buffer[4096];
  for (;;) {
    pollfd p{inotify, POLLIN, 0};
    if (::poll(&p, 1, 30000) <= 0) return false;
    const ssize_t n = ::read(inotify, buffer, sizeof buffer);
    if (n <= 0) return false;
    for (ssize_t at = 0; at < n;) {
      const auto* e = reinterpret_cast<const struct inotify_event*>(buffer + at);
      // Searching backwards from position 0 can match only at the start of the name. An event with
      // len 0 carries no name.
      if (e->len > 0 && std::string(e->name).rfind(prefix, 0) == 0) return true;
      // Records vary in length: len counts the name with its padding, and one read can return
      // several.
      at += ssize_t(sizeof(struct inotify_event) + e->len);
    }
  }
}

}  // namespace pw::test
