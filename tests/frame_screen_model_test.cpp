// The frame-paced machines' screens against a straightforward model of them: programs of random
// sprites, clears, scrolls, mode switches and planes, run on each machine, and the picture and
// every sprite's VF compared with what drawing pixel by pixel on a picture (CHIP-8 and SUPER-CHIP:
// blocks of the surface, lit by their top-left pixel) or on a byte a pixel (XO-CHIP) gives.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

#include "core/classic/handlers.h"
#include "frontend/machine_choice.h"
#include "host/surface.h"
#include "tests/support/rig.h"

namespace pw::test {
namespace {

constexpr int kScreenRight = 256, kScreenBottom = 127;
constexpr int kData = 0x300;  // the sprites' bytes

// The model: the machine's registers that matter and its screen, drawn as plainly as can be.
struct Model {
  bool xo = false, wrap = false, superChip = false, extended = false;
  bool tall = false, calculator = false, tallLowResSprites = false, collisionRows = false;
  std::uint8_t planes = 1;
  std::array<std::uint8_t, 256> v{};
  std::vector<std::uint8_t> data;
  // CHIP-8 and SUPER-CHIP: the surface's pixels, lit or not; XO-CHIP: a byte a machine pixel.
  std::vector<std::uint8_t> lit = std::vector<std::uint8_t>(kSurfaceWidth * kSurfaceHeight);
  std::array<std::uint8_t, 128 * 64> pixels{};
  std::vector<int> vf;  // VF after each sprite

  int Width() const { return extended ? 128 : 64; }
  int Height() const { return extended || tall ? 64 : 32; }
  int Block() const { return extended || tall ? 2 : 4; }
  int Left() const { return tall && !extended ? classic::kTallScreenLeft : 1; }
  std::uint8_t& At(int x, int y) { return lit[std::size_t(y * kSurfaceWidth + x)]; }

  void Fill(int x, int y, int size, bool on) {
    for (int j = 0; j < size; ++j) {
      for (int i = 0; i < size; ++i) At(x + i, y + j) = on;
    }
  }

  // Toggles a block; true when it was lit. The calculator's low resolution toggles its four
  // pixels each on its own.
  bool Toggle(int px, int py) {
    if (calculator && !extended) {
      bool any = false;
      for (int k = 0; k < 4; ++k) {
        const int x = px + 2 * (k & 1), y = py + 2 * (k >> 1);
        const bool was = At(x, y) != 0;
        any = any || was;
        Fill(x, y, 2, !was);
      }
      return any;
    }
    const bool was = At(px, py) != 0;
    Fill(px, py, Block(), !was);
    return was;
  }

  void Draw(int n) {
    const bool sixteenRows = n == 0 && (superChip || xo);
    const bool big = sixteenRows && !(tallLowResSprites && !extended);
    const int rows = sixteenRows ? 16 : n, perRow = big ? 2 : 1;
    const int x0 = v[0] % Width(), y0 = v[1] % Height();
    const bool countRows = collisionRows && extended;
    int hitRows = 0;
    bool hit = false;
    const int planeBytes = rows * perRow;
    for (int k = 0, plane = 0; plane < 2; ++plane) {
      if (!xo && plane == 1) break;
      if (xo && !(planes >> plane & 1)) continue;
      const std::uint8_t* sprite = &data[std::size_t(k++ * planeBytes)];
      for (int r = 0; r < rows; ++r) {
        int y = y0 + r;
        if (y >= Height()) {
          if (!wrap) {
            hitRows += rows - r;
            break;
          }
          y -= Height();
        }
        bool rowHit = false;
        for (int c = 0; c < 8 * perRow; ++c) {
          const std::uint8_t byte = sprite[r * perRow + c / 8];
          if (!(byte & (0x80 >> (c % 8)))) continue;
          int x = x0 + c;
          if (x >= Width()) {
            if (!wrap) break;
            x -= Width();
          }
          if (xo) {
            std::uint8_t& p = pixels[std::size_t(y * 128 + x)];
            hit = hit || (p >> plane & 1);
            p = std::uint8_t(p ^ (1 << plane));
          } else {
            const bool was = Toggle(Left() + x * Block(), y * Block());
            hit = hit || was;
            rowHit = rowHit || was;
          }
        }
        if (rowHit) ++hitRows;
      }
    }
    vf.push_back(countRows ? hitRows : hit ? 1 : 0);
  }

  // Moved in the current mode's pixels; what leaves the screen is gone.
  void Shift(int dx, int dy) {
    if (xo) {
      const auto before = pixels;
      for (int y = 0; y < Height(); ++y) {
        for (int x = 0; x < Width(); ++x) {
          const int sx = x - dx, sy = y - dy;
          const bool inside = sx >= 0 && sx < Width() && sy >= 0 && sy < Height();
          const std::uint8_t moved = inside ? before[std::size_t(sy * 128 + sx)] & planes : 0;
          std::uint8_t& p = pixels[std::size_t(y * 128 + x)];
          p = std::uint8_t((p & ~planes) | moved);
        }
      }
      return;
    }
    const auto before = lit;
    const int unit = calculator ? 2 : Block();
    dx *= unit;
    dy *= unit;
    for (int y = 0; y <= kScreenBottom; ++y) {
      for (int x = 1; x <= kScreenRight; ++x) {
        const int sx = x - dx, sy = y - dy;
        const bool inside = sx >= 1 && sx <= kScreenRight && sy >= 0 && sy <= kScreenBottom;
        At(x, y) = inside && before[std::size_t(sy * kSurfaceWidth + sx)] ? 1 : 0;
      }
    }
  }

  void Clear() {
    if (xo) {
      for (std::uint8_t& p : pixels) p = std::uint8_t(p & ~planes);
    } else {
      lit.assign(lit.size(), 0);
    }
  }
};

// One random program and its run on the model as it is generated.
std::vector<std::uint8_t> RandomProgram(std::mt19937& random, Model& model) {
  std::vector<std::uint8_t> rom;
  const auto op = [&rom](int word) {
    rom.push_back(std::uint8_t(word >> 8));
    rom.push_back(std::uint8_t(word));
  };
  const auto pick = [&random](int n) { return int(random() % unsigned(n)); };
  op(0xA000 | kData);
  int record = 2;  // VF after each sprite goes to V2, V3, ...
  for (int step = 0; step < 24 && record < 15; ++step) {
    const int what = pick((model.superChip && !model.tall) || model.xo ? 9 : 4);
    if (what <= 1) {  // a sprite at a new place, often near an edge
      const int edges[] = {0, 1, 56, 60, 62, 63, 64, 120, 124, 126, 127, 28, 30, 31, 32, 58, 200, 255};
      const int x = pick(3) == 0 ? pick(256) : edges[pick(int(std::size(edges)))];
      const int y = pick(3) == 0 ? pick(256) : edges[pick(int(std::size(edges)))];
      op(0x6000 | x);
      op(0x6100 | y);
      model.v[0] = std::uint8_t(x);
      model.v[1] = std::uint8_t(y);
      const int n = pick(4) == 0 ? 0 : 1 + pick(15);
      op(0xD010 | n);
      model.Draw(n);
      op(0x80F0 | record++ << 8);
    } else if (what == 2) {
      op(0xD010 | (1 + pick(15)));  // the same place again: much of it collides
      model.Draw(rom[rom.size() - 1] & 0xF);
      op(0x80F0 | record++ << 8);
    } else if (what == 3) {
      op(0x00E0);
      model.Clear();
    } else if (what == 4) {
      const bool extended = pick(2) == 1;
      op(extended ? 0x00FF : 0x00FE);
      if (model.xo) {
        model.pixels.fill(0);  // XO-CHIP's mode switches clear both planes
      }
      model.extended = extended;
    } else if (what == 5) {
      const int n = pick(16);
      op(0x00C0 | n);
      model.Shift(0, n);
    } else if (what == 6) {
      op(0x00FB);
      model.Shift(4, 0);
    } else if (what == 7) {
      op(0x00FC);
      model.Shift(-4, 0);
    } else if (model.xo) {
      if (pick(2) == 0) {
        const int n = pick(16);
        op(0x00D0 | n);
        model.Shift(0, -n);
      } else {
        model.planes = std::uint8_t(pick(4));
        op(0xF001 | model.planes << 8);
      }
    }
  }
  op(0x1000 | (0x200 + int(rom.size())));  // and stays there
  rom.resize(kData - 0x200, 0);
  rom.insert(rom.end(), model.data.begin(), model.data.end());
  return rom;
}

struct ScreenCase {
  const MachineRules& machine;
  bool wrap;
};

Model ModelOf(const MachineRules& rules, bool wrap) {
  Model model;
  model.xo = rules.XoChip();
  model.superChip = rules.instructions == InstructionSet::SuperChip;
  model.wrap = wrap;
  model.tall = rules.TallScreen();
  model.calculator = rules.calculatorPixels;
  model.tallLowResSprites = rules.tallLowResSprites;
  model.collisionRows = rules.collisionRows;
  return model;
}

TEST(FrameScreens, SpritesClearsScrollsAndModesDrawAsAPixelByPixelModelDoes) {
  const ScreenCase cases[] = {{kChip8Machine, false},      {kSchipMachine, false},       {kSchipMachine, true},
                              {kLegacySchipMachine, false}, {kLegacySchipMachine, true}, {kTwoPageChip8Machine, false},
                              {kTwoPageChip8Machine, true}, {kXoChipMachine, true},      {kXoChipMachine, false}};
  std::mt19937 random(27);
  for (const ScreenCase& c : cases) {
    for (int program = 0; program < 60; ++program) {
      SCOPED_TRACE(std::string(c.machine.id) + (c.wrap ? " wrapping" : " clipping") + ", program " +
                   std::to_string(program));
      Model model = ModelOf(c.machine, c.wrap);
      for (int i = 0; i < 64; ++i) model.data.push_back(std::uint8_t(random()));
      const std::vector<std::uint8_t> rom = RandomProgram(random, model);
      Rig r;
      r.BeforeStart([&] {
        ChooseMachine(r.m, c.machine);
        r.m.rules.wrap = c.wrap;
        r.m.romBytes = rom;
      });
      r.Start();
      r.Run(200);
      ASSERT_FALSE(r.m.faulted) << r.m.faultMessage;
      for (std::size_t k = 0; k < model.vf.size(); ++k) {
        EXPECT_EQ(r.m.Reg[2 + k], model.vf[k]) << "sprite " << k;
      }
      const Surface& picture = r.host.Picture1();
      const std::array<Colour, 4> palette = xochip::PlaneColours(r.m);
      const Colour on = MakeColour(0, 200, 255);
      int wrong = 0;
      for (int y = 0; y < kSurfaceHeight; ++y) {
        for (int x = 0; x < kSurfaceWidth; ++x) {
          Colour want = 0;
          if (model.xo) {
            const int block = model.Block();
            const int mx = (x - 1) / block, my = y / block;
            if (x >= 1 && mx < model.Width() && my < model.Height()) want = palette[model.pixels[std::size_t(my * 128 + mx)]];
          } else {
            want = model.At(x, y) ? on : 0;
          }
          if (picture.ReadPixel(x, y) != want && wrong++ < 3) ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
        }
      }
      EXPECT_EQ(wrong, 0);
    }
  }
}

}  // namespace
}  // namespace pw::test
