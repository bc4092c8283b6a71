#include "frontend/form1.h"

#include "core/run_loop.h"
#include "core/startup.h"
#include "frontend/keyboard.h"
#include "frontend/rom_loading.h"

namespace pw {

Form1::Form1(Host& host) : m_(host) { host.Connect(this, &m_.gate); }

void Form1::Form_Load() { StartUp(m_); }
void Form1::Form_KeyDown(int keyCode) { KeyDown(m_, keyCode); }
void Form1::Form_KeyUp(int keyCode) { KeyUp(m_, keyCode); }
void Form1::Command1_Click(int index) { RebindKey(m_, rebinding_, index); }
void Form1::OpenROM_Click() { OpenROM(m_); }
void Form1::LoadRomFile(const std::string& path) { LoadRom(m_, path); }
void Form1::Reset_Click() { Reset(m_); }
void Form1::pausex_Click() { pw::pausex_Click(m_); }
void Form1::Timer1_Timer() { pw::Timer1_Timer(m_); }
void Form1::Check1_Click() {}  // tracing reads the check mark itself

void Form1::Exit_Click() {
  m_.ending = true;
  m_.host.EndProgram();
}
void Form1::Form_Unload() { Exit_Click(); }

const std::string& Form1::AboutText() {
  static const std::string text =
      "Pixelwren, an interpreter\r\n"
      "of a Chip8 Virtual Machine.\r\n"
      "With thanks to everyone who has kept CHIP-8 alive since 1977.\r\n"
      "This release is beta and won't run many games, yet.\r\n"
      "Written by Orvell and the Pixelwren developers.\r\n";
  return text;
}

void Form1::About_Click() { m_.host.MessageBox(AboutText(), "About Pixelwren"); }

}  // namespace pw
