// XO-CHIP's own instructions beside the screen: a range of registers at I, the long load of I,
// the choice of planes, the sound pattern and its pitch.
#include "core/classic/handlers.h"
#include "core/classic/memory.h"
#include "core/machine.h"
#include "host/host.h"

namespace pw::xochip {

using classic::Read;
using classic::Write;
using classic::X;
using classic::Y;

namespace {

// VX to VY in that order, descending when X > Y: register X + step * k at I + k.
template <class Each>
void RegisterRange(Machine& m, Each each) {
  const int x = X(m), y = Y(m), step = x <= y ? 1 : -1;
  for (int k = 0, r = x;; ++k, r += step) {
    if (!each(m.Index + k, m.Reg[std::size_t(r)])) return;
    if (r == y) return;
  }
}

}  // namespace

// I stays where it was.
void StoreRegRangeAtIndex(Machine& m) {
  RegisterRange(m, [&m](std::int64_t address, std::uint8_t& reg) { return Write(m, address, reg); });
}

void LoadRegRangeFromIndex(Machine& m) {
  RegisterRange(m, [&m](std::int64_t address, std::uint8_t& reg) { return Read(m, address, reg); });
}

// F000 NNNN: I = NNNN, the two bytes that follow; ProgramCounter passes them too.
void LoadIndexWithLongAddress(Machine& m) {
  std::uint8_t high = 0, low = 0;
  if (!Read(m, m.ProgramCounter, high) || !Read(m, std::int64_t(m.ProgramCounter) + 1, low)) return;
  m.Index = high << 8 | low;
  m.ProgramCounter += 2;
}

// FN01: N = 0 draws on no plane, 1 on the first, 2 on the second, 3 on both.
void SelectPlanes(Machine& m) { m.classic.planes = std::uint8_t(X(m) & 3); }

// F002: the 16 bytes at I, 128 samples, the first in the high bit of the first byte.
void LoadSoundPattern(Machine& m) {
  std::array<std::uint8_t, 16> pattern{};
  for (std::size_t k = 0; k < pattern.size(); ++k) {
    if (!Read(m, m.Index + std::int64_t(k), pattern[k])) return;
  }
  m.classic.pattern = pattern;
  m.host.SetSoundPattern(m.classic.pattern, m.classic.pitch);
}

// FX3A: the pattern plays at 4000 * 2^((VX - 64) / 48) samples a second.
void SetPitch(Machine& m) {
  m.classic.pitch = m.Reg[std::size_t(X(m))];
  m.host.SetSoundPattern(m.classic.pattern, m.classic.pitch);
}

}  // namespace pw::xochip
