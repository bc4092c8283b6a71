#include "frontend/laptop_keys.h"

#include "common/keypad.h"
#include "core/machine.h"
#include "frontend/classic_keys.h"

namespace pw {

void BindLaptopKeys(Machine& m) {
  m.classic.laptopLayout = true;
  if (m.rules.hexKeys) {
    // Each value by its place on the COSMAC keypad.
    const std::array<std::uint8_t, 16> keys = HexKeyBinding(true);
    for (const KeypadButton& b : kKeypad) m.KeyMap[std::size_t(b.slot)] = keys[std::size_t(SlotValue(b.slot))];
    return;
  }
  // Main-keyboard letters and digits have their character codes as virtual-key codes.
  static constexpr char kRows[4][5] = {"1234", "QWER", "ASDF", "ZXCV"};
  for (const KeypadButton& b : kKeypad) {
    m.KeyMap[std::size_t(b.slot)] = std::uint8_t(kRows[b.row][b.column]);
  }
}

}  // namespace pw
