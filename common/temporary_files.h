// The temporary files a program's outputs are written to (the headless runner's, pixelwren-asm's,
// every file written by replace_file.h), kept where a signal handler can reach them: once
// RemoveTemporariesOnSignals has been called, a run ended by Ctrl+C, kill, logout, Ctrl+\ or a
// broken pipe removes them before it ends as the signal would have ended it.
#pragma once
#include <signal.h>

#include <string>

namespace pw {

// Notes a temporary file that has just been made; returns its place in the list, or -1 when the
// list is full (that file is still removed by its output, only not after a signal).
int KeepTemporary(const std::string& path);
// Forgets a noted file: it has been removed or renamed.
void ForgetTemporary(int slot);

// From now on SIGINT, SIGTERM, SIGHUP, SIGQUIT and SIGPIPE (each unless the program started with
// it ignored) remove every noted temporary file and then end the program with that signal, so
// that a shell sees 128 + its number.
void RemoveTemporariesOnSignals();

// Holds those signals while alive, so that a file made and noted under it is never left behind
// by a signal that arrived between the two.
class SignalsHeld {
 public:
  SignalsHeld();
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t saved_;  // the signal mask before
};

}  // namespace pw
