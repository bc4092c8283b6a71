// What View > Keys shows: the sixteen buttons with the PC key bound to each, and what the
// gamepad's controls press, for the binding in effect (filled by frontend/keys_help.h).
#pragma once
#include <array>
#include <string>

namespace pw {

struct KeysHelp {
  struct Key {
    std::string caption;  // the button's caption before any rebinding ("1", "A")
    int value = 0;        // what its PC key gives a program
    std::string pcKey;    // the PC key bound to it ("Keypad 7")
  };
  std::array<Key, 16> keys;  // by button index (common/keypad.h)
  struct Pad {
    std::string control;  // "Up", ..., "A", "B"
    std::string key;      // the machine key it presses ("5")
    bool fromDatabase = false;  // the ROM's own control, else the default map
  };
  std::array<Pad, 6> pad;
};

}  // namespace pw
