// The main window's logic: owns the machine and answers every event of the window.
#pragma once
#include <string>

#include "core/machine.h"
#include "frontend/keyboard.h"
#include "host/host.h"

namespace pw {

class Form1 final : public HostEvents {
 public:
  explicit Form1(Host& host);

  Machine& machine() { return m_; }

  void Form_Load() override;
  void Form_KeyDown(int keyCode) override;
  void Form_KeyUp(int keyCode) override;
  void Form_Unload() override;
  void OpenROM_Click() override;
  void Exit_Click() override;
  void Reset_Click() override;
  void pausex_Click() override;
  void About_Click() override;
  void Command1_Click(int index) override;
  void Check1_Click() override;
  void Timer1_Timer() override;
  void LoadRomFile(const std::string& path) override;

  static const std::string& AboutText();

 private:
  Machine m_;
  KeyRebinding rebinding_;
};

}  // namespace pw
