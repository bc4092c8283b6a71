// Qt's keys as the Windows virtual-key codes the program's key map holds.
#pragma once
#include <Qt>

namespace pw {

// The code for a key, or 0 for a key that has none. Keypad keys give their keypad code
// whether NumLock is on or off (off, they arrive as Home, Up, ... with the keypad flag).
// A character key the table does not know (a-umlaut on a German keyboard, a Cyrillic letter)
// gets the code of its place on the keyboard, from the platform's scan code (X11 and Wayland
// key codes): the letter, digit or OEM code a Windows keyboard gives that key.
int VirtualKeyCode(int qtKey, Qt::KeyboardModifiers modifiers, unsigned nativeScanCode = 0);

}  // namespace pw
