// The machine's sixteen keys: host key events and their rebinding by the key buttons.
#pragma once

namespace pw {

struct Machine;

void KeyDown(Machine& m, int keyCode);
void KeyUp(Machine& m, int keyCode);
// Button index 0..15 waits for the next key and binds it to the button's slot (kKeypad).
void RebindKey(Machine& m, int index);

}  // namespace pw
