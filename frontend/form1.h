// The main window's logic: owns the machine and answers every event of the window.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "frontend/keyboard.h"
#include "host/host.h"

namespace pw {

// Held by pointer, so that what includes this header does not depend on the machine's or the
// debugger's own (core/machine.h, frontend/debugger.h): whatever reads them includes those.
struct Machine;
class Debugger;

class Form1 final : public HostEvents {
 public:
  explicit Form1(Host& host);
  ~Form1() override;
  Form1(const Form1&) = delete;
  Form1& operator=(const Form1&) = delete;

  Machine& machine() { return m_; }
  // Idle until a breakpoint or a request is set: then the run loop looks at its marks.
  Debugger& debugger() { return debugger_; }

  // Each user action to the procedure of the program named for it.
  void Handle(const UserEvent& event) override;
  void Handle(UserEvent::Kind kind, int value = 0) { Handle(UserEvent{kind, value, {}}); }
  WaitChanges WhatAWaitChanges() const override;

  static const std::string& AboutText();

  // Sees every event before it is handled (a recording of the session); nullptr: none.
  void SetEventListener(std::function<void(const UserEvent&)> listener) { listener_ = std::move(listener); }

 private:
  std::unique_ptr<Machine> machine_;
  std::unique_ptr<Debugger> debuggerModel_;
  Machine& m_;
  Debugger& debugger_;
  KeyRebinding rebinding_;
  std::function<void(const UserEvent&)> listener_;
};

}  // namespace pw
