#include "core/described/handlers.h"
#include "core/machine.h"
#include "core/operands.h"
#include "host/host.h"

namespace pw {
namespace {

struct Box {
  int x1, y1, x2, y2;
};

// One step moves the picture two surface pixels in both screen modes, through Picture2:
// a shifted copy, the vacated strip blanked, and the copy back. Neither handler pumps, so
// no step in between is ever shown.
struct Step {
  int tx, ty, sx, sy;
  Box blank;  // the vacated strip as far as the machine screen reaches
  Box rest;   // the vacated pixels beyond it, in the margin
};

// The margin pixels of the vacated strip have no source pixel in the shifted copy; they
// are blanked as well, so that no stale picture left in Picture2 ever shows in the margin.
Step Down(const Surface& s) { return {0, 2, 0, 0, {0, 0, 256, 1}, {257, 0, s.width() - 1, 1}}; }
Step Right(const Surface& s) { return {2, 0, 0, 0, {0, 0, 1, 128}, {0, 129, 1, s.height() - 1}}; }
// The blank box of a left step stops at x 256: margin content moving left is blanked as it
// enters x 255..256 and so never reaches the machine screen. Column 0 is not blanked.
Step Left(const Surface& s) {
  return {0, 0, 2, 0, {255, 0, 256, 128}, {s.width() - 2, 0, s.width() - 1, s.height() - 1}};
}

void Scroll(Machine& m, int steps, Step (*direction)(const Surface&)) {
  Surface& screen = m.host.Picture1();
  Surface& scratch = m.host.Picture2();
  const Step step = direction(screen);
  const Colour black = MakeColour(0, 0, 0);
  for (int i = 0; i < steps; ++i) {
    Surface::CopyImage(screen, scratch, step.tx, step.ty, step.sx, step.sy);
    scratch.FillBox(step.blank.x1, step.blank.y1, step.blank.x2, step.blank.y2, black);
    scratch.FillBox(step.rest.x1, step.rest.y1, step.rest.x2, step.rest.y2, black);
    Surface::CopyImage(scratch, screen, 0, 0, 0, 0);
  }
}

}  // namespace

// N steps of two surface pixels: N machine rows in the 128x64 mode, N half rows in the
// 64x32 mode (an odd N leaves the picture off the 4-pixel grid). 00C0 moves nothing.
void ScrollDown(Machine& m) { Scroll(m, N(m), Down); }
void ScrollRight(Machine& m) { Scroll(m, 4, Right); }
void ScrollLeft(Machine& m) { Scroll(m, 4, Left); }

}  // namespace pw
