// What a gamepad's d-pad and two buttons press: the CHIP-8 database's controls of the ROM
// loaded where it names them (up, down, left, right, a, b), else a default map. Each presses
// the machine's key as the PC key bound to that key's button does, so that the binding, the
// key instructions and a recording see an ordinary key.
#pragma once
#include <array>
#include <string_view>

namespace pw {

struct Machine;

// The controls, in the database's order.
inline constexpr std::size_t kGamepadControls = 6;
inline constexpr std::array<std::string_view, kGamepadControls> kGamepadControlNames = {
    "Up", "Down", "Left", "Right", "A", "B"};
// The default map, the keys the database most often names for these controls: the
// W A S D block of the laptop binding (5 up, 7 left, 8 down, 9 right), 6 for a and 4 for b.
inline constexpr std::array<int, kGamepadControls> kDefaultGamepadKeys = {5, 8, 7, 9, 6, 4};

// The machine's key (the value of a button's caption, 0 to F) that the control presses.
int GamepadKey(const Machine& m, std::size_t control);
// Whether the database names the ROM's control.
bool GamepadKeyFromDatabase(const Machine& m, std::size_t control);
// The PC key code whose key-down and key-up the control gives: the one bound to that key's
// button.
int GamepadKeyCode(const Machine& m, std::size_t control);
// The button (0..15, common/keypad.h) whose caption is key 0..F.
int ButtonOfKey(int key);

}  // namespace pw
