// The real window over the Qt host, and a way to script what a user does to it.
// Header only: every gui/*_test.cpp includes it.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include <memory>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include "core/machine.h"  // the window tests read and set the machine through the rig
#include "frontend/debugger.h"
#include "frontend/form1.h"
#include "host/qt/main_window.h"
#include "host/qt/qt_host.h"

namespace pw::test {

struct WindowRig {
  QtHost host;
  Form1 form{host};
  Machine& m = form.machine();
  MainWindow& w = host.window();

  WindowRig();

  // One step of a script: returns false to be tried again on the next turn of the event loop
  // (waiting for a dialog to appear), true when done.
  using Step = std::function<bool()>;
  // Runs the steps in turn, each on its own turn of the event loop, then chooses Exit unless
  // the program has ended; returns when the event loop has ended.
  void Run(std::vector<Step> steps);
  // Called by a step: the next turn comes only once Resume is called (from a timer's or a
  // widget's signal), so that no turn of the script is an event meanwhile.
  void Hold() { held_ = true; }
  void Resume();

  // A key as the window system delivers it: to the window, before any control.
  void Key(QEvent::Type type, int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
           bool autoRepeat = false);
  void Press(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  void Release(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

 private:
  bool held_ = false;
  std::function<void()> resume_;
};

// A step that does something and is done.
template <typename F>
WindowRig::Step Do(F f) {
  return [f] { f(); return true; };
}

// The Qt text of a trace: the box's lines with Qt's line ends.
std::string WithQtLineEnds(std::string text);

inline WindowRig::WindowRig() {
  form.Handle(UserEvent::Kind::Load);
  w.ShowCentred();
}

inline void WindowRig::Run(std::vector<Step> steps) {
  auto next = std::make_shared<std::size_t>(0);
  auto turn = std::make_shared<std::function<void()>>();
  *turn = [this, next, turn, steps] {
    if (host.ended()) return;
    if (*next < steps.size()) {
      if (steps[*next]()) ++*next;
      if (!held_) QTimer::singleShot(0, &host, *turn);
    } else {
      form.Handle(UserEvent::Kind::Exit);
    }
  };
  resume_ = [turn] { (*turn)(); };
  QTimer::singleShot(0, &host, *turn);
  // A script that hangs fails instead of blocking the whole test run.
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, &host, [this] {
    ADD_FAILURE() << "the script did not finish";
    form.Handle(UserEvent::Kind::Exit);
  });
  watchdog.start(20000);
  QApplication::exec();
  *turn = nullptr;  // breaks the cycle of the shared step runner
  resume_ = nullptr;
}

inline void WindowRig::Resume() {
  if (!held_) return;
  held_ = false;
  QTimer::singleShot(0, &host, resume_);
}

inline void WindowRig::Key(QEvent::Type type, int qtKey, Qt::KeyboardModifiers modifiers, bool autoRepeat) {
  QKeyEvent event(type, qtKey, modifiers, QString(), autoRepeat);
  QCoreApplication::sendEvent(w.windowHandle(), &event);
}

inline void WindowRig::Press(int qtKey, Qt::KeyboardModifiers modifiers) { Key(QEvent::KeyPress, qtKey, modifiers); }
inline void WindowRig::Release(int qtKey, Qt::KeyboardModifiers modifiers) { Key(QEvent::KeyRelease, qtKey, modifiers); }

inline std::string WithQtLineEnds(std::string text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

}  // namespace pw::test
