// Pictures of the screen for the display tests, on the grid of the machine's current mode.
#pragma once
#include <string>
#include <vector>

#include "core/machine.h"
#include "host/surface.h"

namespace pw::test {

// Machine pixels (c0, r0) onwards of the current mode as text, by their blocks' sample points:
// '#' lit, '.' not.
std::string MachineText(Machine& m, int c0, int r0, int w, int h);
// How many pixels of the surface hold anything but black.
int PaintedPixels(const Surface& s);
// Every pixel of the surface, row by row.
std::vector<Colour> Pixels(const Surface& s);

}  // namespace pw::test
