#include "host/qt/quit_signals.h"

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>

namespace pw {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};
int pipeEnds[2] = {-1, -1};  // read, write; one set for the process
struct sigaction previous[std::size(kSignals)];

void OnSignal(int signal, siginfo_t* info, void*) {
  // A write of the program's own to a pipe with no reader (a closed standard error) raises
  // SIGPIPE from the program itself: the write fails, and the window goes on. Another
  // process's SIGPIPE (kill -PIPE) ends it as the others do.
  if (signal == SIGPIPE && info != nullptr && info->si_code == SI_USER && info->si_pid == ::getpid()) return;
  const int saved = errno;
  const char number = char(signal);
  // A full pipe already holds a request to end: nothing is lost by dropping this one.
  [[maybe_unused]] const ssize_t n = ::write(pipeEnds[1], &number, 1);
  errno = saved;
}

}  // namespace

QuitSignals::QuitSignals(std::function<void()> quit) : quit_(std::move(quit)) {
  if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) return;
  notifier_ = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &QuitSignals::Drain);
  struct sigaction action {};
  action.sa_sigaction = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART | SA_SIGINFO;
  for (std::size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &action, &previous[i]);
}

QuitSignals::~QuitSignals() {
  if (notifier_ == nullptr) return;
  // The old handlers return before the pipe closes, so no signal writes to a closed descriptor.
  for (std::size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &previous[i], nullptr);
  ::close(pipeEnds[0]);
  ::close(pipeEnds[1]);
  pipeEnds[0] = pipeEnds[1] = -1;
}

int QuitSignals::descriptor() const { return notifier_ != nullptr ? pipeEnds[0] : -1; }

void QuitSignals::Drain() {
  char number = 0;
  bool any = false;
  while (::read(pipeEnds[0], &number, 1) == 1) {
    // The first signal wins: SIGTERM, then SIGINT, leaves SIGTERM.
    if (received_ == 0) received_ = number;
    any = true;
  }
  if (any && quit_) quit_();
}

}  // namespace pw
