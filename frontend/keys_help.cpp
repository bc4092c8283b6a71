#include "frontend/keys_help.h"

#include "common/key_names.h"
#include "common/keypad.h"
#include "common/text.h"
#include "core/machine.h"
#include "frontend/classic_keys.h"
#include "frontend/gamepad_map.h"

namespace pw {

KeysHelp KeysHelpOf(const Machine& m) {
  KeysHelp help;
  for (std::size_t i = 0; i < kKeypad.size(); ++i) {
    const int slot = kKeypad[i].slot;
    KeysHelp::Key& k = help.keys[i];
    k.caption = kKeypad[i].caption;
    // Pixelwren's own machine gives the slot 1 to 16, the highest slot bound to the key winning
    // (deliberately: keypad 7 gives 15); the others the caption's value.
    if (m.rules.hexKeys) {
      k.value = SlotValue(slot);
    } else {
      for (int s = 1; s <= 16; ++s) {
        if (m.KeyMap[std::size_t(s)] == m.KeyMap[std::size_t(slot)]) k.value = s;
      }
    }
    k.pcKey = KeyName(m.KeyMap[std::size_t(slot)]);
  }
  for (std::size_t c = 0; c < kGamepadControls; ++c) {
    KeysHelp::Pad& p = help.pad[c];
    p.control = std::string(kGamepadControlNames[c]);
    p.key = HexText(std::uint64_t(GamepadKey(m, c)));
    p.fromDatabase = GamepadKeyFromDatabase(m, c);
  }
  return help;
}

}  // namespace pw
