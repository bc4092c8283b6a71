#include "common/temporary_files.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <iterator>

namespace pw {
namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};

// A fixed list, so that the handler reads it without allocating or locking. A run has one
// temporary file per output at a time.
struct Slot {
  std::atomic<bool> used{false};
  char path[PATH_MAX + 1];
};
Slot slots[16];

sigset_t EndingSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : kEndingSignals) sigaddset(&set, s);
  return set;
}

void RemoveAndEnd(int signal) {
  for (Slot& s : slots) {
    if (s.used.load(std::memory_order_acquire)) ::unlink(s.path);
  }
  // Ended by the signal itself, as it would have been without this handler: it is held while
  // the handler runs and arrives, at its default, once the handler returns.
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

}  // namespace

int KeepTemporary(const std::string& path) {
  if (path.size() > PATH_MAX) return -1;
  for (int i = 0; i < int(std::size(slots)); ++i) {
    Slot& s = slots[i];
    if (s.used.load(std::memory_order_relaxed)) continue;
    std::memcpy(s.path, path.c_str(), path.size() + 1);
    s.used.store(true, std::memory_order_release);
    return i;
  }
  return -1;
}

void ForgetTemporary(int slot) {
  if (slot >= 0 && slot < int(std::size(slots))) slots[slot].used.store(false, std::memory_order_release);
}

void RemoveTemporariesOnSignals() {
  struct sigaction action {};
  action.sa_handler = RemoveAndEnd;
  action.sa_mask = EndingSignals();  // one handler at a time
  for (int s : kEndingSignals) {
    struct sigaction old {};
    if (::sigaction(s, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
    ::sigaction(s, &action, nullptr);
  }
}

SignalsHeld::SignalsHeld() {
  const sigset_t set = EndingSignals();
  ::sigprocmask(SIG_BLOCK, &set, &saved_);
}

SignalsHeld::~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &saved_, nullptr); }

}  // namespace pw
