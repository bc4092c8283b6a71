// Qt's keys as the Windows virtual-key codes the program's key map holds.
#pragma once
#include <Qt>

namespace pw {

// The code for a key, or 0 for a key that has none. Keypad keys give their keypad code
// whether NumLock is on or off (off, they arrive as Home, Up, ... with the keypad flag).
int VirtualKeyCode(int qtKey, Qt::KeyboardModifiers modifiers);

}  // namespace pw
