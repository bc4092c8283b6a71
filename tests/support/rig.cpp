#include "tests/support/rig.h"

#include <algorithm>

namespace pw::test {

Rig& Rig::Program(const std::vector<std::uint8_t>& bytes) {
  host.AtCall(0, [this, bytes] { std::copy(bytes.begin(), bytes.end(), m.Memory.begin() + kProgramStart); });
  host.At(0, Kind::Reset);
  return *this;
}

void Rig::Run(std::uint64_t instructions) {
  host.SetMaxInstructions(instructions);
  host.Run();
}

bool Lit(Machine& m, int c, int r) {
  const int s = m.ExtendedScreen ? 2 : 4;
  const Colour on = MakeColour(m.OnColor.R, m.OnColor.G, m.OnColor.B);
  return m.host.Picture1().ReadPixel(1 + s * c, s * r) == on;
}

std::string SurfaceText(const Surface& s, int x0, int y0, int w, int h) {
  const Colour on = MakeColour(0, 200, 255);
  std::string out;
  for (int y = y0; y < y0 + h; ++y) {
    for (int x = x0; x < x0 + w; ++x) {
      const Colour c = s.ReadPixel(x, y);
      out += c == on ? '#' : c == 0 ? '.' : '?';
    }
    out += '\n';
  }
  return out;
}

}  // namespace pw::test
