// --keys laptop: the slots bound by their button's place in the grid to the left-hand block of
// the main keyboard, the captions as they were, and rebinding as always.
#include <string>

#include <QPushButton>

#include "common/keypad.h"
#include "core/machine.h"
#include "frontend/laptop_keys.h"
#include "tests/gui/window_rig.h"

namespace pw::test {
namespace {

TEST(LaptopKeys, EachSlotGetsTheKeyAtItsButtonsPlaceInTheGrid) {
  WindowRig r;
  BindLaptopKeys(r.m);
  // Buttons 0..15 stand in the grid as 1 2 3 A / 4 5 6 B / 7 8 9 C / 0 E F D.
  const std::string expected = "123QWEASDZXC4RFV";
  for (int slot = 1; slot <= 16; ++slot) {
    EXPECT_EQ(r.m.KeyMap[std::size_t(slot)], expected[std::size_t(slot - 1)]) << "slot " << slot;
  }
  for (int i = 0; i < 16; ++i) {
    const char* caption = kKeypad[std::size_t(i)].caption;
    EXPECT_EQ(r.w.command1(i)->text().toStdString(), caption) << "button " << i;
    EXPECT_EQ(r.host.Command1Caption(i), caption) << "button " << i;
  }
}

TEST(LaptopKeys, TheKeysDeliverTheirSlotsAndTheKeypadNoLonger) {
  WindowRig r;
  BindLaptopKeys(r.m);
  struct Case {
    int key;
    int slot;
  };
  const Case cases[] = {{Qt::Key_1, 1}, {Qt::Key_4, 13}, {Qt::Key_Q, 4}, {Qt::Key_R, 14},
                        {Qt::Key_F, 15}, {Qt::Key_Z, 10}, {Qt::Key_V, 16}};
  for (const Case& c : cases) {
    r.Press(c.key);
    EXPECT_EQ(r.m.KeyPressed, c.slot) << std::hex << c.key;
    r.Release(c.key);
  }
  r.Press(Qt::Key_7, Qt::KeypadModifier);
  EXPECT_EQ(r.m.KeyPressed, 0) << "keypad 7 is bound no more";
}

TEST(LaptopKeys, AButtonStillRebindsItsSlot) {
  WindowRig r;
  BindLaptopKeys(r.m);
  int playedByK = -1, playedByW = -1;
  r.Run({
      Do([&] { r.w.command1(4)->click(); }),  // "5", slot 5, bound to W
      [&] { return r.host.Label1() == "Waiting for key..."; },
      Do([&] {
        r.Press(Qt::Key_K);
        r.Release(Qt::Key_K);
      }),
      [&] { return r.host.Label1().empty(); },
      Do([&] {
        r.Press(Qt::Key_K);
        playedByK = r.m.KeyPressed;
        r.Release(Qt::Key_K);
        r.Press(Qt::Key_W);
        playedByW = r.m.KeyPressed;
        r.Release(Qt::Key_W);
      }),
  });
  EXPECT_EQ(r.m.KeyMap[5], 'K');
  EXPECT_EQ(r.w.command1(4)->text().toStdString(), "K");
  EXPECT_EQ(playedByK, 5);
  EXPECT_EQ(playedByW, 0) << "W is bound to no slot now";
}

}  // namespace
}  // namespace pw::test
