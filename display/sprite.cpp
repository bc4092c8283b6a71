#include <cstdint>

#include "core/handlers.h"
#include "core/machine.h"
#include "display/blocks.h"

namespace pw {
namespace {

// One sprite row: the byte is read from Memory only now, so a row past 0x2000 stops the
// machine with the rows before it already drawn. Only set bits toggle a block.
bool DrawRow(Machine& m, std::int64_t address, InstructionHandler block) {
  m.SpriteBit = 0;
  std::uint8_t bits = 0;
  if (!m.ReadMemory(address, bits)) return false;
  for (; m.SpriteBit < 8; ++m.SpriteBit) {
    if (bits & (0x80 >> m.SpriteBit)) block(m);
  }
  return true;
}

}  // namespace

// No pump call here: a whole sprite is drawn without any event handled in between.
void DrawSprite(Machine& m) {
  // VF is cleared before VX and VY are read, so DFYN draws at column 0 and DXFN at row 0.
  m.Reg[15] = 0;
  const int n = m.Nibble4;
  const int s = m.ExtendedScreen ? 2 : 4;
  m.SpriteOriginX = s * m.Reg[m.Nibble2];
  m.SpriteOriginY = s * m.Reg[m.Nibble3];
  m.SpriteHalf = 0;
  if (!m.ExtendedScreen || n != 0) {
    // In the 64x32 mode DXY0 has no rows and draws nothing.
    const InstructionHandler block = m.ExtendedScreen ? DrawScreen_SChip : DrawScreen;
    for (m.SpriteRow = 0; m.SpriteRow < n; ++m.SpriteRow) {
      if (!DrawRow(m, m.Index + m.SpriteRow, block)) return;
    }
    return;
  }
  // 16x16: two bytes a row, left byte first in memory; but the left half's sixteen rows are
  // drawn (and read) before the right half's.
  for (m.SpriteHalf = 0; m.SpriteHalf < 2; ++m.SpriteHalf) {
    for (m.SpriteRow = 0; m.SpriteRow < 16; ++m.SpriteRow) {
      if (!DrawRow(m, m.Index + 2 * m.SpriteRow + m.SpriteHalf, DrawSChipSprite)) return;
    }
  }
}

}  // namespace pw
