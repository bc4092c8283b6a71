#include "frontend/keyboard.h"

#include "common/keypad.h"
#include "common/text.h"
#include "core/machine.h"

namespace pw {

void KeyDown(Machine& m, int keyCode) {
  // Deliberate: a key delivers its slot number 1..16, and the highest matching slot wins.
  for (int slot = 1; slot <= 16; ++slot) {
    if (keyCode == m.KeyMap[std::size_t(slot)]) m.KeyPressed = slot;
  }
  m.LastKeyCode = std::int16_t(keyCode);
}

void KeyUp(Machine& m, int /*keyCode*/) { m.KeyPressed = 0; }

void RebindKey(Machine& m, int index) {
  if (index < 0 || index > 15) return;
  const std::uint64_t run = m.restarts;
  m.LastKeyCode = 0;
  m.host.SetLabel1("Waiting for key...");
  while (m.LastKeyCode == 0) {
    // A Reset or Open ROM abandons the wait for good: nothing is bound.
    if (!m.Pump(PumpKind::Wait) || m.restarts != run) return;
  }
  m.KeyMap[std::size_t(kKeypad[std::size_t(index)].slot)] = std::uint8_t(m.LastKeyCode & 0xFF);
  m.host.SetCommand1Caption(index, CharText(m.LastKeyCode));
  m.host.SetLabel1("");
}

}  // namespace pw
