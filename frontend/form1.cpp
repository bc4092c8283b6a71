#include "frontend/form1.h"

#include "core/machine.h"
#include "core/run_loop.h"
#include "core/startup.h"
#include "frontend/auto_machine.h"
#include "frontend/debugger.h"
#include "frontend/keyboard.h"
#include "frontend/machine_choice.h"
#include "frontend/machine_words.h"
#include "frontend/rom_loading.h"

namespace pw {

Form1::Form1(Host& host)
    : machine_(std::make_unique<Machine>(host)),
      debuggerModel_(std::make_unique<Debugger>(*machine_)),
      m_(*machine_),
      debugger_(*debuggerModel_) {
  host.Connect(this, &m_.gate);
  m_.showNotice = &ShowNotice;
  m_.afterFault = &AfterFault;
}

Form1::~Form1() = default;

void Form1::Handle(const UserEvent& event) {
  using K = UserEvent::Kind;
  if (listener_) listener_(event);
  switch (event.kind) {
    case K::Load: StartUp(m_); break;
    case K::KeyDown: KeyDown(m_, event.value); break;
    case K::KeyUp: KeyUp(m_, event.value); break;
    case K::Button: RebindKey(m_, rebinding_, event.value); break;
    case K::OpenROM: OpenROM(m_); break;
    case K::File: LoadRom(m_, event.path); break;
    case K::Reset: Reset(m_); break;
    case K::Pause: pausex_Click(m_); break;
    case K::Tick: Timer1_Timer(m_); break;
    // The box has turned its own check mark over; tracing reads the mark, nothing more happens.
    case K::Debug: m_.host.SetCheck1(event.value != 0); break;
    case K::Speed: m_.host.SetHScroll1(event.value); break;
    case K::About: m_.host.MessageBox(AboutText(), "About Pixelwren"); break;
    case K::Break: debugger_.Break(); break;
    case K::Continue: debugger_.Continue(); break;
    case K::Step: debugger_.Step(); break;
    case K::StepOver: debugger_.StepOver(); break;
    case K::StepOut: debugger_.StepOut(); break;
    case K::StepBack: debugger_.StepBack(); break;
    case K::RunBack: debugger_.RunBack(); break;
    case K::RunToCursor: debugger_.RunToCursor(event.value); break;
    case K::ToggleBreakpoint: debugger_.ToggleBreakpoint(event.value); break;
    case K::Machine:
      if (event.value >= 0 && std::size_t(event.value) < std::size(kMachines)) {
        SwitchToRow(m_, kMachines[std::size_t(event.value)]);
      } else if (std::size_t(event.value) == kAutomaticMachineRow) {
        SwitchToAutomatic(m_);
      }
      break;
    case K::AddWatch: {
      std::string why;  // the window has checked the text and said why before it sent it
      debugger_.AddWatch(event.path, why);
      break;
    }
    case K::EnableStop: debugger_.EnableStop(event.value, true); break;
    case K::DisableStop: debugger_.EnableStop(event.value, false); break;
    case K::RemoveStop: debugger_.RemoveStop(event.value); break;
    case K::SaveState: debugger_.SaveState(event.path); break;
    case K::LoadState: debugger_.LoadState(event.path); break;
    case K::Edit: {
      const std::size_t equals = event.path.find('=');
      std::string why;  // the window has checked the edit and said why before it sent it
      if (equals != std::string::npos) debugger_.Edit(event.path.substr(0, equals), event.path.substr(equals + 1), why);
      break;
    }
    case K::Exit:
    case K::Unload:
      m_.MarkEnding();
      m_.host.EndProgram();
      break;
  }
}

WaitChanges Form1::WhatAWaitChanges() const {
  return pw::WhatAWaitChanges(m_);
}

const std::string& Form1::AboutText() {
  static const std::string text =
      "Pixelwren, an interpreter\r\n"
      "of a Chip8 Virtual Machine.\r\n"
      "With thanks to everyone who has kept CHIP-8 alive since 1977.\r\n"
      "Version " PIXELWREN_VERSION ": Pixelwren's own machine, CHIP-8, SUPER-CHIP and XO-CHIP.\r\n"
      "Written by Orvell and the Pixelwren developers.\r\n";
  return text;
}

}  // namespace pw
