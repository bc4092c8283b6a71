// Ctrl+C, Ctrl+\, kill and logout: SIGINT, SIGQUIT, SIGTERM, SIGHUP and another process's SIGPIPE
// end the window program as File > Exit does. The handler only writes the signal's number to a pipe; the event loop reads it, so the
// program ends from whatever pump call is running, never from inside the signal.
#pragma once
#include <functional>

#include <QObject>

class QSocketNotifier;

namespace pw {

class QuitSignals final : public QObject {
 public:
  // Installs the handlers; `quit` runs on the event loop once one of the signals has arrived.
  explicit QuitSignals(std::function<void()> quit);
  ~QuitSignals() override;
  QuitSignals(const QuitSignals&) = delete;
  QuitSignals& operator=(const QuitSignals&) = delete;

  // Readable from the moment one of the signals has arrived until the event loop has read it
  // (-1 without the handlers): what a wait outside the event loop can watch.
  int descriptor() const;

  // The signal that asked the program to end, or 0.
  int received() const { return received_; }

 private:
  void Drain();

  std::function<void()> quit_;
  QSocketNotifier* notifier_ = nullptr;
  int received_ = 0;
};

}  // namespace pw
