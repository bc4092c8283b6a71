#include <array>
#include <cstdint>

#include "core/described/handlers.h"
#include "core/machine.h"
#include "core/operands.h"
#include "core/described/blocks.h"
#include "host/host.h"

namespace pw {
namespace {

// A sprite byte widened to blocks of S surface pixels: bit 7 (the leftmost pixel) becomes
// bits 0..S-1, bit 6 bits S..2S-1, and so on, as a surface's bits run left to right.
template <unsigned S>
constexpr std::array<std::uint32_t, 256> Widened() {
  std::array<std::uint32_t, 256> t{};
  for (unsigned b = 0; b < 256; ++b) {
    for (unsigned k = 0; k < 8; ++k) {
      if (b & (0x80u >> k)) t[b] |= ((1u << S) - 1) << (S * k);
    }
  }
  return t;
}
constexpr auto kWidened4 = Widened<4>();
constexpr auto kWidened2 = Widened<2>();

// The blocks of rows 0..rows-1 of a sprite, row r's from blocks(r) (its blocks of side S
// widened, up to 32 pixels), on a surface held as bits, with the outcome that the block
// procedures give one set bit at a time: a block whose top-left pixel (its corner) is lit goes
// black with a collision, any other block is painted lit, whatever the rest of it holds (a mode
// switch or an odd scroll leaves blocks off the current grid). Returns the lit corners.
template <unsigned S, bool Clip, class Blocks>
std::uint64_t ToggleRows(Surface::Band& band, int top, int rows, Blocks blocks) {
  const std::uint64_t corners = band.Mask(S == 4 ? 0x11111111u : 0x55555555u);
  std::uint64_t lit = 0;
  for (int r = 0; r < rows; ++r) {
    const int y = top + int(S) * r;
    const std::uint64_t mask = band.Mask(blocks(r));
    const std::uint64_t hit = band.template Lit<Clip>(y, mask & corners);
    // Each lit corner widened to its block goes out; the rest of the row's blocks light up.
    band.template Paint<int(S), Clip>(y, mask, hit * ((1u << S) - 1));
    lit |= hit;
  }
  return lit;
}

// Rows 0..rows-1 of an 8-wide sprite (or of one half of a 16x16 one) from surface column x on,
// row r's byte at first + step r. A row whose byte lies past 0x2000 stops the machine there,
// with the rows before it drawn (and VF telling of them), as if each byte were read in turn.
template <unsigned S>
bool DrawRowsAsBits(Machine& m, int x, int rows, std::int64_t first, int step) {
  const auto& widened = S == 4 ? kWidened4 : kWidened2;
  int inMemory = rows;
  if (first < 0 || first >= kMemorySize) {
    inMemory = 0;
  } else if (first + std::int64_t(step) * (rows - 1) >= kMemorySize) {
    inMemory = int((kMemorySize - 1 - first) / step) + 1;
  }
  std::uint64_t lit = 0;
  if (inMemory > 0) {
    Surface::Band band(m.picture1, x);
    const std::uint8_t* bytes = &m.Memory[std::size_t(first)];
    const auto blocks = [&](int r) { return std::uint64_t(widened[bytes[std::ptrdiff_t(step) * r]]); };
    const int top = m.SpriteOriginY;
    lit = band.OnImage(top, int(S) * inMemory) ? ToggleRows<S, false>(band, top, inMemory, blocks)
                                                 : ToggleRows<S, true>(band, top, inMemory, blocks);
  }
  m.SpriteRow = inMemory;
  if (lit != 0) m.Reg[15] = 1;
  if (inMemory == rows) return true;
  std::uint8_t unread = 0;
  return m.ReadMemory(first + std::int64_t(step) * inMemory, unread);  // stops the machine
}

// The same a set bit at a time, through the block procedures, for a surface that holds a colour
// besides black and the on colour.
bool DrawRowByBlocks(Machine& m, std::int64_t address, InstructionHandler block) {
  m.SpriteBit = 0;
  std::uint8_t bits = 0;
  if (!m.ReadMemory(address, bits)) return false;
  for (; m.SpriteBit < 8; ++m.SpriteBit) {
    if (bits & (0x80 >> m.SpriteBit)) block(m);
  }
  return true;
}

}  // namespace

// No pump call here: a whole sprite is drawn without any event handled in between. A surface
// that holds only black and the on colour is read and painted a row of blocks at a time; one
// that holds another colour too goes through the block procedures, a set bit at a time.
void DrawSprite(Machine& m) {
  // VF is cleared before VX and VY are read, so DFYN draws at column 0 and DXFN at row 0.
  m.Reg[15] = 0;
  const int n = N(m);
  const unsigned s = m.ExtendedScreen ? 2 : 4;
  m.SpriteOriginX = int(s) * VX(m);
  m.SpriteOriginY = int(s) * VY(m);
  m.SpriteHalf = 0;
  Surface& screen = m.picture1;
  const bool asBits = screen.HoldsAsBits(MakeColour(m.OnColor.R, m.OnColor.G, m.OnColor.B));
  // Everything sits one surface pixel to the right: machine column 0 starts at x 1.
  const int x = 1 + m.SpriteOriginX;
  if (!m.ExtendedScreen || n != 0) {
    // In the 64x32 mode DXY0 has no rows and draws nothing.
    if (asBits) {
      if (m.ExtendedScreen) {
        DrawRowsAsBits<2>(m, x, n, m.Index, 1);
      } else {
        DrawRowsAsBits<4>(m, x, n, m.Index, 1);
      }
      return;
    }
    const InstructionHandler block = m.ExtendedScreen ? DrawScreen_SChip : DrawScreen;
    for (m.SpriteRow = 0; m.SpriteRow < n; ++m.SpriteRow) {
      if (!DrawRowByBlocks(m, m.Index + m.SpriteRow, block)) return;
    }
    return;
  }
  // 16x16: two bytes a row, left byte first in memory; the left half's sixteen rows are read
  // (and drawn) before the right half's, which lies eight machine pixels further right. When
  // none of the 32 bytes can be outside Memory, the order shows nowhere (the blocks of one
  // sprite never overlap), and both halves of a row are toggled together.
  if (asBits && m.Index >= 0 && m.Index + 31 < kMemorySize) {
    const std::uint8_t* bytes = &m.Memory[std::size_t(m.Index)];
    const auto blocks = [bytes](int r) {
      return kWidened2[bytes[2 * r]] | std::uint64_t(kWidened2[bytes[2 * r + 1]]) << 16;
    };
    const int top = m.SpriteOriginY;
    Surface::Band band(screen, x);
    const std::uint64_t lit = band.OnImage(top, 32) ? ToggleRows<2, false>(band, top, 16, blocks)
                                                     : ToggleRows<2, true>(band, top, 16, blocks);
    if (lit != 0) m.Reg[15] = 1;
    m.SpriteRow = 16;
    m.SpriteHalf = 1;
    return;
  }
  if (asBits) {
    if (!DrawRowsAsBits<2>(m, x, 16, m.Index, 2)) return;
    m.SpriteHalf = 1;
    DrawRowsAsBits<2>(m, x + 16, 16, m.Index + 1, 2);
    return;
  }
  for (m.SpriteHalf = 0; m.SpriteHalf < 2; ++m.SpriteHalf) {
    for (m.SpriteRow = 0; m.SpriteRow < 16; ++m.SpriteRow) {
      if (!DrawRowByBlocks(m, m.Index + 2 * m.SpriteRow + m.SpriteHalf, DrawSChipSprite)) return;
    }
  }
}

}  // namespace pw
