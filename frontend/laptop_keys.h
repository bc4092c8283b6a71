// --keys laptop: the key map for a keyboard without a numeric keypad.
#pragma once

namespace pw {

struct Machine;

// Binds each of the sixteen slots by its button's place in the grid to the left-hand block of
// the main keyboard, 1 2 3 4 / Q W E R / A S D F / Z X C V. Captions stay; the buttons rebind as
// always. On the machines with hexadecimal keys each key gives the value of its place on the
// COSMAC keypad instead: 1 2 3 C / 4 5 6 D / 7 8 9 E / A 0 B F.
void BindLaptopKeys(Machine& m);

}  // namespace pw
