// The surfaces held as bits: every operation reads back as the plain one-colour-a-pixel image
// would, through the changes between bits and pixels; and sprites drawn a row of blocks at a
// time leave what the block procedures leave one set bit at a time.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "core/described/handlers.h"
#include "core/described/blocks.h"
#include "tests/support/rig.h"

namespace pw::test {
namespace {

// The plain image: one colour a pixel, each operation as its comment says.
struct PlainImage {
  int w, h;
  std::vector<Colour> p;
  PlainImage(int width, int height) : w(width), h(height), p(std::size_t(width * height), 0) {}
  Colour At(int x, int y) const { return x < 0 || y < 0 || x >= w || y >= h ? kNoColour : p[std::size_t(y * w + x)]; }
  void Fill(int x1, int y1, int x2, int y2, Colour c) {
    for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y) {
      for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x) {
        if (At(x, y) != kNoColour) p[std::size_t(y * w + x)] = c;
      }
    }
  }
  static void Copy(const PlainImage& from, PlainImage& to, int tx, int ty, int sx, int sy) {
    const PlainImage source = from;
    for (int y = 0; y < to.h; ++y) {
      for (int x = 0; x < to.w; ++x) {
        const Colour c = source.At(x - tx + sx, y - ty + sy);
        if (c != kNoColour) to.p[std::size_t(y * to.w + x)] = c;
      }
    }
  }
};

void ExpectSame(const Surface& s, const PlainImage& plain, int step) {
  SCOPED_TRACE(testing::Message() << "after step " << step);
  const Colour* pixels = s.pixels();
  std::vector<Colour> row(std::size_t(s.width()));
  int wrong = 0;
  for (int y = -1; y <= s.height(); ++y) {
    if (y >= 0 && y < s.height()) s.ExpandRow(y, row.data(), 0xFF000000u);
    for (int x = -1; x <= s.width(); ++x) {
      const Colour want = plain.At(x, y);
      bool same = s.ReadPixel(x, y) == want;
      if (want != kNoColour) {
        same = same && pixels[std::size_t(y * s.width() + x)] == want && row[std::size_t(x)] == (want | 0xFF000000u);
      }
      if (!same && ++wrong <= 3) ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << s.ReadPixel(x, y);
    }
  }
}

// Random fills in black and two colours, copies at any offset (between the two images and
// within one), clears and assignments, on a width that is not a whole number of words.
TEST(Surface, ReadsBackAsAPlainImageThroughBitsAndPixels) {
  std::mt19937 random(12345);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  const Colour colours[] = {0, MakeColour(0, 200, 255), MakeColour(0, 200, 255), MakeColour(255, 0, 0)};
  for (const int width : {kSurfaceWidth, 64, 130}) {
    SCOPED_TRACE(testing::Message() << "width " << width);
    Surface a(width, 37), b(width, 37);
    PlainImage plainA(width, 37), plainB(width, 37);
    for (int step = 0; step < 400; ++step) {
      const bool onA = pick(0, 1) == 0;
      Surface& s = onA ? a : b;
      PlainImage& plain = onA ? plainA : plainB;
      const std::uint64_t generation = s.generation();
      switch (pick(0, 9)) {
        case 0:
          s.Clear();
          plain.Fill(0, 0, width - 1, 36, 0);
          break;
        case 1:
        case 2: {
          const int tx = pick(-70, 70), ty = pick(-5, 5), sx = pick(-70, 70), sy = pick(-5, 5);
          const bool self = pick(0, 3) == 0;
          Surface::CopyImage(self ? s : (onA ? b : a), s, tx, ty, sx, sy);
          PlainImage::Copy(self ? plain : (onA ? plainB : plainA), plain, tx, ty, sx, sy);
          break;
        }
        case 3:
          s = onA ? b : a;
          plain = onA ? plainB : plainA;
          EXPECT_NE(s.generation(), generation);  // a window showing it must repaint
          break;
        default: {
          const int x1 = pick(-3, width + 3), y1 = pick(-3, 40), x2 = pick(-3, width + 3), y2 = pick(-3, 40);
          // Mostly two colours, so that the image keeps returning to bits.
          const Colour c = colours[pick(0, pick(0, 5) == 0 ? 3 : 2)];
          s.FillBox(x1, y1, x2, y2, c);
          plain.Fill(x1, y1, x2, y2, c);
        }
      }
      ExpectSame(a, plainA, step);
      ExpectSame(b, plainB, step);
      if (HasFailure()) return;
    }
  }
}

// Two machines: one draws with DrawSprite, the other toggles the same blocks one set bit at a
// time with the block procedures, as a sprite is defined. Random positions reach the margin,
// the surface's right and bottom edges and past them; mode switches and scrolls leave blocks
// off the current grid.
TEST(Surface, SpritesByRowsEqualSpritesBySetBits) {
  Rig words, blocks;
  words.form.Handle(UserEvent::Kind::Load);
  blocks.form.Handle(UserEvent::Kind::Load);
  std::mt19937 random(777);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  for (int step = 0; step < 3000; ++step) {
    const bool extended = pick(0, 2) == 0;
    const int kind = pick(0, 29);
    for (Machine* m : {&words.m, &blocks.m}) m->ExtendedScreen = extended;
    if (kind == 0) {
      ScrollDown(words.m);
      ScrollDown(blocks.m);
      continue;
    }
    if (kind == 1) {
      ScrollLeft(words.m);
      ScrollLeft(blocks.m);
      continue;
    }
    if (kind == 2) {
      words.host.Picture1().Clear();
      blocks.host.Picture1().Clear();
      continue;
    }
    const int vx = pick(0, 3) == 0 ? pick(0, 255) : pick(0, 70), vy = pick(0, 3) == 0 ? pick(0, 255) : pick(0, 40);
    const int n = pick(0, 15), index = 0x300 + pick(0, 16);
    for (Machine* m : {&words.m, &blocks.m}) {
      for (int i = 0; i < 32; ++i) m->Memory[std::size_t(0x300 + i)] = std::uint8_t(pick(0, 3) == 0 ? 0xFF : pick(0, 255));
      m->Reg[1] = std::uint8_t(vx);
      m->Reg[2] = std::uint8_t(vy);
      m->Index = index;
      m->opcode = std::uint16_t(0xD120 | n);
    }
    blocks.m.Memory = words.m.Memory;
    DrawSprite(words.m);

    Machine& b = blocks.m;
    b.Reg[15] = 0;
    const int s = extended ? 2 : 4;
    b.SpriteOriginX = s * vx;
    b.SpriteOriginY = s * vy;
    const bool big = extended && n == 0;
    for (b.SpriteHalf = 0; b.SpriteHalf < (big ? 2 : 1); ++b.SpriteHalf) {
      for (b.SpriteRow = 0; b.SpriteRow < (big ? 16 : n); ++b.SpriteRow) {
        const int bits = b.Memory[std::size_t(index + (big ? 2 * b.SpriteRow + b.SpriteHalf : b.SpriteRow))];
        for (b.SpriteBit = 0; b.SpriteBit < 8; ++b.SpriteBit) {
          if (!(bits & (0x80 >> b.SpriteBit))) continue;
          if (big) {
            DrawSChipSprite(b);
          } else if (extended) {
            DrawScreen_SChip(b);
          } else {
            DrawScreen(b);
          }
        }
      }
    }
    SCOPED_TRACE(testing::Message() << "step " << step << ": (" << vx << ", " << vy << ") n " << n
                                    << (extended ? " extended" : ""));
    ASSERT_EQ(words.m.Reg[15], b.Reg[15]);
    const Surface &p = words.host.Picture1(), &q = blocks.host.Picture1();
    ASSERT_EQ(std::vector<Colour>(p.pixels(), p.pixels() + p.width() * p.height()),
              std::vector<Colour>(q.pixels(), q.pixels() + q.width() * q.height()));
  }
}

}  // namespace
}  // namespace pw::test
