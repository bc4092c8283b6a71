#include "core/described/blocks.h"

#include <cstdint>

#include "core/machine.h"
#include "host/host.h"

namespace pw {
namespace {

// Everything sits one surface pixel to the right: machine column 0 starts at x 1, and
// column x 0 is never painted. Nothing is wrapped or clipped to the machine screen.
void ToggleBlock(Machine& m, std::int64_t x, std::int64_t y, int s) {
  Surface& screen = m.picture1;
  // A block wholly off the surface would read as unlit and paint nothing: the same as
  // leaving it, and the coordinates below then always fit an int.
  if (x + s <= 0 || y + s <= 0 || x >= screen.width() || y >= screen.height()) return;
  const int x1 = int(x), y1 = int(y);
  const Colour on = MakeColour(m.OnColor.R, m.OnColor.G, m.OnColor.B);
  // Only the block's top-left pixel says whether it is lit, whatever the rest of it holds
  // (a mode switch or an odd scroll leaves blocks off the current grid).
  if (screen.ReadPixel(x1, y1) == on) {
    m.Reg[15] = 1;
    screen.FillBox(x1, y1, x1 + s - 1, y1 + s - 1, MakeColour(0, 0, 0));
  } else {
    screen.FillBox(x1, y1, x1 + s - 1, y1 + s - 1, on);
  }
}

}  // namespace

void DrawScreen(Machine& m) {
  ToggleBlock(m, 1 + std::int64_t(m.SpriteOriginX) + 4 * std::int64_t(m.SpriteBit),
              std::int64_t(m.SpriteOriginY) + 4 * std::int64_t(m.SpriteRow), 4);
}

void DrawScreen_SChip(Machine& m) {
  ToggleBlock(m, 1 + std::int64_t(m.SpriteOriginX) + 2 * std::int64_t(m.SpriteBit),
              std::int64_t(m.SpriteOriginY) + 2 * std::int64_t(m.SpriteRow), 2);
}

void DrawSChipSprite(Machine& m) {
  ToggleBlock(m, 1 + std::int64_t(m.SpriteOriginX) + 16 * std::int64_t(m.SpriteHalf) + 2 * std::int64_t(m.SpriteBit),
              std::int64_t(m.SpriteOriginY) + 2 * std::int64_t(m.SpriteRow), 2);
}

}  // namespace pw
