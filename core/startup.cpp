#include "core/startup.h"

#include <algorithm>

#include "common/keypad.h"
#include "core/kind.h"
#include "core/machine.h"
#include "core/run_loop.h"
#include "host/host.h"

namespace pw {

const std::array<std::uint8_t, 80> Font = {
    0x60, 0x90, 0x90, 0x90, 0x60,  // 0
    0x60, 0xE0, 0x60, 0x60, 0xF0,  // 1
    0x60, 0x90, 0x20, 0x40, 0xF0,  // 2
    0xE0, 0x10, 0x60, 0x10, 0xE0,  // 3
    0xA0, 0xA0, 0xF0, 0x20, 0x20,  // 4
    0xF0, 0x80, 0xF0, 0x10, 0xF0,  // 5
    0xF0, 0x80, 0xF0, 0x90, 0xF0,  // 6
    0xF0, 0x10, 0x20, 0x40, 0x80,  // 7
    0x60, 0x90, 0x60, 0x90, 0x60,  // 8
    0xF0, 0x90, 0xF0, 0x10, 0xF0,  // 9
    0x60, 0x90, 0xF0, 0x90, 0x90,  // A
    0xE0, 0x90, 0xE0, 0x90, 0xE0,  // B
    0x70, 0x80, 0x80, 0x80, 0x70,  // C
    0xE0, 0x90, 0x90, 0x90, 0xE0,  // D
    0xF0, 0x80, 0xE0, 0x80, 0xF0,  // E
    0xF0, 0x80, 0xE0, 0x80, 0x80,  // F
};

const std::array<std::uint8_t, 17> DefaultKeyMap = [] {
  std::array<std::uint8_t, 17> map{};  // slot 0 is no key
  for (const KeypadButton& b : kKeypad) map[std::size_t(b.slot)] = b.defaultKey;
  return map;
}();

void StartUp(Machine& m) {
  m.KeyMap = DefaultKeyMap;
  m.OnColor = {0, 200, 255};
  m.host.EnableKeyPreview();
  m.host.Randomize();
  m.host.SetTimer1Enabled(true);
  m.host.SetCheck1(true);
}

void ClearRegisters(Machine& m) {
  m.Reg.fill(0);
  m.Index = 0;
  m.Stack.fill(0);
  m.StackPointer = 0;
  m.DelayTimer = 0;
  m.SoundTimer = 0;
  m.KeyPressed = 0;
  m.faulted = false;
  m.faultMessage.clear();
}

void ApplyPokes(Machine& m) {
  for (const std::uint32_t poke : m.pokes) {
    const std::uint32_t address = poke >> 8;
    if (address < std::uint32_t(m.rules.memorySize)) m.Memory[address] = std::uint8_t(poke);
  }
}

void Reset(Machine& m) {
  ++m.restarts;
  KindOf(m.rules).reset(m);
  ApplyPokes(m);
  if (m.running) {
    m.MarkRestart();  // every pump caller unwinds; the loop starts a new pass
    return;
  }
  start_cpu(m);
  if (m.faulted && m.afterFault != nullptr) m.afterFault(m);
}

}  // namespace pw
