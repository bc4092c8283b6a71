// Puts a recording on the window: Form1's events, the Qt host's random numbers and the files
// its open-file dialog gives, each at the host's runner clock and pump call. Both must outlive the recording's use.
#pragma once
#include "app/recording.h"
#include "frontend/form1.h"
#include "host/qt/qt_host.h"

namespace pw {

inline void RecordWindow(Form1& form, QtHost& host, Recording& recording) {
  recording.Start(host.HScroll1(), host.Check1());
  form.SetEventListener([&](const UserEvent& e) { recording.Event(host.clock(), host.pumpAtClock(), e); });
  host.SetRandomListener([&](double value) { recording.Random(host.clock(), host.pumpAtClock(), value); });
  host.SetDialogListener([&](const std::string& path) { recording.Opened(host.clock(), host.pumpAtClock(), path); });
}

}  // namespace pw
