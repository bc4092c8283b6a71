// The keys of the frame-paced machines: sixteen keys with the values 0..F of their buttons'
// captions, any number held at once, and their default bindings.
#pragma once
#include <array>
#include <cstdint>

namespace pw {

struct Machine;

// Key-down and key-up on those machines (KeyDown and KeyUp come here for them). A key-up with
// code 0 (the runner's keyup without a code) releases every key.
void HexKeyDown(Machine& m, int keyCode);
void HexKeyUp(Machine& m, int keyCode);
// The value 0..15 that key slot 1..16 stands for: its button's caption.
int SlotValue(int slot);
// The key each value 0..F starts bound to: the numeric keypad (0..9, then / * - + Enter . for
// A..F), or with laptop the main keyboard's 1 2 3 4 / Q W E R / A S D F / Z X C V for
// 1 2 3 C / 4 5 6 D / 7 8 9 E / A 0 B F.
std::array<std::uint8_t, 16> HexKeyBinding(bool laptop);

}  // namespace pw
