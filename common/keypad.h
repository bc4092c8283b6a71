// The sixteen key buttons, the one table of them: where each stands in the window's 4x4 grid,
// its caption, the key slot it binds and the key that slot starts bound to. The window lays out
// its buttons from it, the headless host captions them, start-up takes the default key map and
// --keys laptop binds each slot by its button's place.
#pragma once
#include <array>
#include <cstdint>

namespace pw {

struct KeypadButton {
  int column, row;      // place in the grid, 0..3 from the top left
  const char* caption;  // the caption before any rebinding
  int slot;             // the key slot 1..16 the button rebinds (its index + 1)
  std::uint8_t defaultKey;  // the Windows virtual-key code the slot starts bound to
};

// Button index -> button, in hexadecimal keypad order with A to D down the right. The default
// keys are the numeric keypad. Deliberate: slot 15 repeats slot 1's keypad 7, and since the
// highest matching slot wins, keypad 7 delivers 15.
inline constexpr std::array<KeypadButton, 16> kKeypad = {{
    {0, 0, "1", 1, 103},   // keypad 7
    {1, 0, "2", 2, 104},   // keypad 8
    {2, 0, "3", 3, 105},   // keypad 9
    {0, 1, "4", 4, 100},   // keypad 4
    {1, 1, "5", 5, 101},   // keypad 5
    {2, 1, "6", 6, 102},   // keypad 6
    {0, 2, "7", 7, 97},    // keypad 1
    {1, 2, "8", 8, 98},    // keypad 2
    {2, 2, "9", 9, 99},    // keypad 3
    {0, 3, "0", 10, 96},   // keypad 0
    {1, 3, "E", 11, 111},  // keypad /
    {2, 3, "F", 12, 106},  // keypad *
    {3, 0, "A", 13, 107},  // keypad +
    {3, 1, "B", 14, 13},   // Enter
    {3, 2, "C", 15, 103},  // keypad 7 again
    {3, 3, "D", 16, 110},  // keypad .
}};

}  // namespace pw
