#include "frontend/gamepad_map.h"

#include "common/keypad.h"
#include "core/machine.h"
#include "frontend/classic_keys.h"

namespace pw {

bool GamepadKeyFromDatabase(const Machine& m, std::size_t control) {
  return control < kGamepadControls && m.romFacts.known && m.romFacts.controls[control] >= 0;
}

int GamepadKey(const Machine& m, std::size_t control) {
  if (control >= kGamepadControls) return -1;
  return GamepadKeyFromDatabase(m, control) ? (m.romFacts.controls[control] & 0xF) : kDefaultGamepadKeys[control];
}

int ButtonOfKey(int key) {
  for (std::size_t i = 0; i < kKeypad.size(); ++i) {
    if (SlotValue(kKeypad[i].slot) == key) return int(i);
  }
  return -1;
}

int GamepadKeyCode(const Machine& m, std::size_t control) {
  const int button = ButtonOfKey(GamepadKey(m, control));
  if (button < 0) return 0;
  return m.KeyMap[std::size_t(kKeypad[std::size_t(button)].slot)];
}

}  // namespace pw
