#include "frontend/laptop_keys.h"

#include "common/keypad.h"
#include "core/machine.h"

namespace pw {

void BindLaptopKeys(Machine& m) {
  // Main-keyboard letters and digits have their character codes as virtual-key codes.
  static constexpr char kRows[4][5] = {"1234", "QWER", "ASDF", "ZXCV"};
  for (const KeypadButton& b : kKeypad) {
    m.KeyMap[std::size_t(b.slot)] = std::uint8_t(kRows[b.row][b.column]);
  }
}

}  // namespace pw
