// The window's end by a signal: its own write to a closed pipe (a closed standard error) is no
// request to end, another process's SIGPIPE is.
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>

#include <cerrno>
#include <csignal>

#include <gtest/gtest.h>

#include "host/qt/quit_signals.h"

namespace pw::test {
namespace {

TEST(QuitSignals, TheWindowsOwnWriteToAClosedPipeEndsNothingAndAnotherProcesssSigpipeEndsIt) {
  int quits = 0;
  const QuitSignals quitSignals([&quits] { ++quits; });
  int ends[2] = {-1, -1};
  ASSERT_EQ(::pipe(ends), 0);
  ::close(ends[0]);
  EXPECT_EQ(::write(ends[1], "x", 1), -1);  // the program lives on, and the write fails
  EXPECT_EQ(errno, EPIPE);
  ::close(ends[1]);
  QCoreApplication::processEvents();
  EXPECT_EQ(quits, 0);
  EXPECT_EQ(quitSignals.received(), 0);

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::kill(::getppid(), SIGPIPE);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  bool late = false;
  QTimer::singleShot(10000, [&late] { late = true; });
  while (quits == 0 && !late) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  EXPECT_EQ(quits, 1);
  EXPECT_EQ(quitSignals.received(), SIGPIPE);
}

}  // namespace
}  // namespace pw::test
