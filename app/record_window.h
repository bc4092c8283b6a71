// Puts a recording on the window: Form1's events, the Qt host's dialog answers, frames' ends and
// ROMs loaded, each at the host's runner clock and pump call. All must outlive the recording's use.
#pragma once
#include <functional>

#include "app/recording.h"
#include "core/machine.h"
#include "frontend/form1.h"
#include "host/qt/qt_host.h"

namespace pw {

// `start` names the machine, pace and keys; the Speed, Debug and random generator are the host's
// now. `beside` hears of every event too (Form1 has one listener), before the recording.
inline void RecordWindow(Form1& form, QtHost& host, Recording& recording, RecordingStart start,
                         std::function<void(const UserEvent&)> beside = nullptr) {
  start.speed = host.HScroll1();
  start.debug = host.Check1();
  start.randomState = host.randomState();
  recording.Start(start);
  const Machine& m = form.machine();
  form.SetEventListener([&recording, &host, &m, beside = std::move(beside)](const UserEvent& e) {
    if (beside) beside(e);
    // A tick with both timers at 0, or on a machine whose timers step with its frames, changes nothing.
    if (e.kind == UserEvent::Kind::Tick && (m.rules.frameTimers || (m.DelayTimer == 0 && m.SoundTimer == 0))) return;
    recording.Event(host.clock(), host.eventPump(), e);
  });
  host.SetDialogListener([&](const std::string& path) { recording.Opened(host.clock(), host.eventPump(), path); });
  host.SetFrameListener([&] { recording.Frame(host.clock(), host.pumpAtClock()); });
  host.AddRomListener([&recording, &m](const std::string& path) { recording.Loaded(path, m.romBytes); });
}

}  // namespace pw
