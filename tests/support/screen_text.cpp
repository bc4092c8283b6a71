/*
 * Turns the display into values a test can compare: MachineText asks Lit about each machine pixel,
 * while the other two read the surface directly.
 */
#include "tests/support/screen_text.h"

#include "tests/support/rig.h"

namespace pw::test {

std::string MachineText(Machine& m, int c0, int r0, int w, int h) {
  std::string out;
  for (int r = r0; r < r0 + h; ++r) {
    for (int c = c0; c < c0 + w; ++c) out += Lit(m, c, r) ? '#' : '.';
    out += '\n';
  }
  return out;
}

int PaintedPixels(const Surface& s) {
  int n = 0;
  for (int y = 0; y < s.height(); ++y) {
    for (int x = 0; x < s.width(); ++x) n += s.ReadPixel(x, y) != 0;
  }
  return n;
}

std::vector<Colour> Pixels(const Surface& s) {
  // A copy, so it keeps the picture as it was when the surface is drawn on later.
  return std::vector<Colour>(s.pixels(), s.pixels() + std::size_t(s.width()) * std::size_t(s.height()));
}

}  // namespace pw::test
