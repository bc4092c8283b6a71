// The name of a PC key by its Windows virtual-key code, as the keys help shows it.
#pragma once
#include <string>

namespace pw {

// "Keypad 7", "Enter", "A", "1", "F1", "Up", "Space"; a code without a name is shown as
// "key 0xNN".
std::string KeyName(int virtualKeyCode);

}  // namespace pw
