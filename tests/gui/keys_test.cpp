// Keys as the window sees them: Qt's keys become the program's virtual-key codes, every key
// reaches the program before the control with the focus, and the controls do not act on them.
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>

#include "host/qt/key_codes.h"
#include "core/machine.h"
#include "tests/gui/window_rig.h"

namespace pw::test {
namespace {

TEST(KeyCodes, QtKeysGiveTheirVirtualKeyCodes) {
  const Qt::KeyboardModifiers pad = Qt::KeypadModifier;
  struct Case {
    int key;
    Qt::KeyboardModifiers modifiers;
    int code;
    unsigned scanCode = 0;  // the platform's key code: X11's, as Qt gives it
  };
  const Case cases[] = {
      // The keypad with NumLock on...
      {Qt::Key_0, pad, 96}, {Qt::Key_1, pad, 97}, {Qt::Key_5, pad, 101}, {Qt::Key_7, pad, 103},
      {Qt::Key_9, pad, 105}, {Qt::Key_Slash, pad, 111}, {Qt::Key_Asterisk, pad, 106},
      {Qt::Key_Plus, pad, 107}, {Qt::Key_Minus, pad, 109}, {Qt::Key_Period, pad, 110},
      {Qt::Key_Comma, pad, 110}, {Qt::Key_Enter, pad, 13},
      // ... and off: the same keys arrive as navigation keys.
      {Qt::Key_Insert, pad, 96}, {Qt::Key_End, pad, 97}, {Qt::Key_Down, pad, 98},
      {Qt::Key_PageDown, pad, 99}, {Qt::Key_Left, pad, 100}, {Qt::Key_Clear, pad, 101},
      {Qt::Key_Right, pad, 102}, {Qt::Key_Home, pad, 103}, {Qt::Key_Up, pad, 104},
      {Qt::Key_PageUp, pad, 105}, {Qt::Key_Delete, pad, 110},
      // The main keyboard.
      {Qt::Key_Return, {}, 13}, {Qt::Key_Enter, {}, 13}, {Qt::Key_A, {}, 65}, {Qt::Key_Z, {}, 90},
      {Qt::Key_A, Qt::ShiftModifier, 65}, {Qt::Key_0, {}, 48}, {Qt::Key_9, {}, 57},
      {Qt::Key_Exclam, Qt::ShiftModifier, 49}, {Qt::Key_Space, {}, 32}, {Qt::Key_Left, {}, 37},
      {Qt::Key_Up, {}, 38}, {Qt::Key_Right, {}, 39}, {Qt::Key_Down, {}, 40}, {Qt::Key_F1, {}, 112},
      {Qt::Key_F12, {}, 123}, {Qt::Key_Escape, {}, 27}, {Qt::Key_Backspace, {}, 8},
      {Qt::Key_Tab, {}, 9}, {Qt::Key_Backtab, Qt::ShiftModifier, 9}, {Qt::Key_Shift, {}, 16},
      {Qt::Key_Control, {}, 17}, {Qt::Key_Alt, {}, 18}, {Qt::Key_Home, {}, 36}, {Qt::Key_Delete, {}, 46},
      {Qt::Key_Minus, {}, 189}, {Qt::Key_Period, {}, 190}, {Qt::Key_Slash, {}, 191},
      // Keys of other layouts, unknown to the table: the code of their place on the keyboard.
      {Qt::Key_Udiaeresis, {}, 219, 34}, {Qt::Key_Odiaeresis, {}, 186, 47},
      {Qt::Key_Adiaeresis, Qt::ShiftModifier, 222, 48}, {Qt::Key_ssharp, {}, 189, 20},
      {Qt::Key_Eacute, {}, 50, 11}, {0x0419, {}, 81, 24} /* Cyrillic short I */, {Qt::Key_Egrave, {}, 192, 49},
      {Qt::Key_unknown, {}, 226, 94}, {Qt::Key_unknown, {}, 220, 51}, {Qt::Key_unknown, {}, 191, 61},
      // The table's own code comes first, wherever the key is.
      {Qt::Key_Z, {}, 90, 29}, {Qt::Key_Less, {}, 188, 94}, {Qt::Key_Home, pad, 103, 79},
      // No code at all.
      {Qt::Key_unknown, {}, 0}, {Qt::Key_VolumeUp, {}, 0}, {Qt::Key_VolumeUp, {}, 0, 123},
      {Qt::Key_unknown, {}, 0, 9} /* Escape's place */, {Qt::Key_unknown, {}, 0, 62},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VirtualKeyCode(c.key, c.modifiers, c.scanCode), c.code)
        << std::hex << c.key << " " << int(c.modifiers) << std::dec << " at " << c.scanCode;
  }
}

TEST(WindowKeys, Keypad7ReachesTheProgramAs103WithNumLockOnAndOff) {
  for (int key : {int(Qt::Key_7), int(Qt::Key_Home)}) {
    WindowRig r;
    r.Press(key, Qt::KeypadModifier);
    EXPECT_EQ(r.m.LastKeyCode, 103) << key;
    EXPECT_EQ(r.m.KeyPressed, 15) << "the default map's highest slot for keypad 7";
    r.Release(key, Qt::KeypadModifier);
    EXPECT_EQ(r.m.KeyPressed, 0);
    EXPECT_EQ(r.m.LastKeyCode, 103);
  }
}

TEST(WindowKeys, AutoRepeatDeliversKeyDownsButNoKeyUps) {
  WindowRig r;
  r.Press(Qt::Key_8, Qt::KeypadModifier);
  EXPECT_EQ(r.m.KeyPressed, 2);
  // X11 repeats a held key as a release and a press, both marked as repeats.
  r.Key(QEvent::KeyRelease, Qt::Key_8, Qt::KeypadModifier, true);
  EXPECT_EQ(r.m.KeyPressed, 2) << "a repeated key-up is not a release";
  r.m.KeyPressed = 0;
  r.Key(QEvent::KeyPress, Qt::Key_8, Qt::KeypadModifier, true);
  EXPECT_EQ(r.m.KeyPressed, 2) << "a repeated key-down is delivered";
  r.Release(Qt::Key_8, Qt::KeypadModifier);
  EXPECT_EQ(r.m.KeyPressed, 0);
}

TEST(WindowKeys, KeysPlayTheMachineAndDoNothingToTheFocusedControl) {
  WindowRig r;
  int clicks = 0;
  QObject::connect(r.w.command1(5), &QPushButton::clicked, [&] { ++clicks; });
  r.w.command1(5)->setFocus();
  r.Press(Qt::Key_Enter, Qt::KeypadModifier);
  r.Release(Qt::Key_Enter, Qt::KeypadModifier);
  r.Press(Qt::Key_Space);
  r.Release(Qt::Key_Space);
  EXPECT_EQ(clicks, 0) << "Enter and Space press no button";
  EXPECT_EQ(r.m.LastKeyCode, 32);

  r.w.check1()->setFocus();
  r.Press(Qt::Key_Space);
  r.Release(Qt::Key_Space);
  EXPECT_TRUE(r.w.check1()->isChecked()) << "Space does not untick Debug";

  r.w.hscroll1()->setFocus();
  r.Press(Qt::Key_Right);
  r.Press(Qt::Key_PageUp, Qt::KeypadModifier);
  EXPECT_EQ(r.w.hscroll1()->value(), 500) << "the arrows do not move the Speed bar";
  EXPECT_EQ(r.m.LastKeyCode, 105);
}

TEST(WindowKeys, WhileAMenuIsOpenItsKeysBelongToTheMenu) {
  WindowRig r;
  auto* file = qobject_cast<QMenu*>(r.w.openROM()->parent());
  ASSERT_NE(file, nullptr);
  file->popup(r.w.mapToGlobal(QPoint(0, 0)));
  ASSERT_EQ(QApplication::activePopupWidget(), file);
  r.Press(Qt::Key_7, Qt::KeypadModifier);
  EXPECT_EQ(r.m.LastKeyCode, 0);
  r.Press(Qt::Key_Escape);  // closes the menu
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  r.Press(Qt::Key_7, Qt::KeypadModifier);
  EXPECT_EQ(r.m.LastKeyCode, 103);
}

TEST(WindowKeys, AKeypadKeyIsReboundByClickingAButton) {
  WindowRig r;
  std::string waiting;
  std::int32_t keypad7 = -1;
  r.Run({
      Do([&] { r.w.command1(14)->click(); }),  // "C", slot 15, bound to keypad 7 like slot 1
      [&] { return r.host.Label1() == "Waiting for key..."; },
      Do([&] {
        waiting = r.w.label1()->text().toStdString();
        r.Press(Qt::Key_Clear, Qt::KeypadModifier);  // keypad 5 with NumLock off
        r.Release(Qt::Key_Clear, Qt::KeypadModifier);
      }),
      [&] { return r.host.Label1().empty(); },
      Do([&] {
        r.Press(Qt::Key_7, Qt::KeypadModifier);
        keypad7 = r.m.KeyPressed;
        r.Release(Qt::Key_7, Qt::KeypadModifier);
        r.Press(Qt::Key_5, Qt::KeypadModifier);
      }),
  });
  EXPECT_EQ(waiting, "Waiting for key...");
  EXPECT_EQ(r.m.KeyMap[15], 101);
  EXPECT_EQ(r.w.command1(14)->text(), "e") << "the character of code 101";
  EXPECT_EQ(r.w.label1()->text(), "");
  EXPECT_EQ(keypad7, 1) << "slot 15 no longer holds keypad 7";
  EXPECT_EQ(r.m.KeyPressed, 15) << "keypad 5 now plays slot 15 as well as 5, and the higher wins";
}

// u-umlaut on a German keyboard has no code of its own: it ends the rebinding with the code of
// its place (the US [ key), and then plays the slot.
TEST(WindowKeys, ALetterOfAnotherLayoutEndsARebindingAndPlaysItsSlot) {
  WindowRig r;
  const auto key = [&r](QEvent::Type type) {
    QKeyEvent event(type, Qt::Key_Udiaeresis, Qt::NoModifier, 34, 0xFC, 0, QString::fromUtf8("\u00FC"));
    QCoreApplication::sendEvent(r.w.windowHandle(), &event);
  };
  std::int32_t played = -1;
  r.Run({
      Do([&] { r.w.command1(4)->click(); }),  // "5", slot 5
      [&] { return r.host.Label1() == "Waiting for key..."; },
      Do([&] {
        key(QEvent::KeyPress);
        key(QEvent::KeyRelease);
      }),
      [&] { return r.host.Label1().empty(); },
      Do([&] {
        key(QEvent::KeyPress);
        played = r.m.KeyPressed;
        key(QEvent::KeyRelease);
      }),
  });
  EXPECT_EQ(r.m.KeyMap[5], 219);
  EXPECT_EQ(played, 5);
}

TEST(WindowKeys, AButtonCaptionShowsTheKeysCharacterAsItIs) {
  WindowRig r;
  r.host.SetCommand1Caption(2, "&");
  EXPECT_EQ(r.w.command1(2)->text(), "&&") << "shown as the character, not a mnemonic";
  EXPECT_EQ(r.host.Command1Caption(2), "&");
}

}  // namespace
}  // namespace pw::test
