// Before the window starts: whether it can open its display. Qt aborts with a core dump when it
// cannot; the program says why in one line and ends with status 1 instead.
#pragma once

namespace pw {

// For the X11 platform (Qt's choice unless QT_QPA_PLATFORM or a Wayland session names another),
// tries to connect to $DISPLAY. Returns false after saying on standard error that it cannot.
bool DisplayOpens();

// While it lives, a fatal error of Qt's start-up (no platform could be started) ends the program
// the same way, with Qt's reason in the line.
class StartupFailureGuard {
 public:
  StartupFailureGuard();
  ~StartupFailureGuard();
  StartupFailureGuard(const StartupFailureGuard&) = delete;
  StartupFailureGuard& operator=(const StartupFailureGuard&) = delete;
};

}  // namespace pw
