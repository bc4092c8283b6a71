// View: full screen, the palettes, Reduce flicker and the keys help, each only what the window
// shows; the machine's surface, keys and the described window are as they were.
#include <QAction>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>

#include "app/screen_colours.h"
#include "common/palettes.h"
#include "core/machine.h"
#include "frontend/gamepad_map.h"
#include "frontend/keys_help.h"
#include "frontend/machine_choice.h"
#include "host/qt/full_screen_view.h"
#include "host/qt/keys_dialog.h"
#include "host/qt/picture_box.h"
#include "tests/gui/window_rig.h"
#include "tests/support/files.h"
#include "tests/support/program.h"

namespace pw::test {
namespace {

QStringList Texts(const QList<QAction*>& actions) {
  QStringList out;
  for (QAction* a : actions) {
    if (!a->isSeparator()) out << a->text();
  }
  return out;
}

TEST(ViewMenu, StandsBesideFileCpuAndAboutWithTheWindowsOwnSettings) {
  WindowRig r;
  QMenu* view = r.w.menuBar()->actions()[2]->menu();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(Texts(view->actions()),
            (QStringList{"Full screen", "Palette", "Reduce flicker", "Mute", "Pause when inactive", "Keys"}));
  EXPECT_TRUE(r.w.fullScreen()->shortcuts().contains(QKeySequence(Qt::Key_F11)));
  EXPECT_TRUE(r.w.fullScreen()->shortcuts().contains(QKeySequence(Qt::ALT | Qt::Key_Return)));
  EXPECT_EQ(r.w.keys()->shortcut(), QKeySequence(Qt::Key_F1));
  // Off as the window starts plainly, the first palette the described one.
  EXPECT_FALSE(r.w.fullScreen()->isChecked());
  EXPECT_FALSE(r.w.reduceFlicker()->isChecked());
  EXPECT_FALSE(r.w.mute()->isChecked());
  EXPECT_FALSE(r.w.pauseUnfocused()->isChecked());
  EXPECT_TRUE(r.w.palette(0)->isChecked());
  EXPECT_EQ(r.w.palette(0)->text(), "Light blue on black");
  EXPECT_EQ(r.w.windowTitle(), "Pixelwren - by Orvell");
}

constexpr QSize kScreen{256, 128};

TEST(FullScreen, TheLargestWholeScaleCentred) {
  const struct {
    QSize room;
    int scale;
    QRect picture;
  } cases[] = {
      {{1600, 1000}, 6, {32, 116, 1536, 768}}, {{1920, 1080}, 7, {64, 92, 1792, 896}},
      {{800, 600}, 3, {16, 108, 768, 384}},    {{1024, 768}, 4, {0, 128, 1024, 512}},
      {{257, 129}, 1, {0, 0, 256, 128}},       {{200, 100}, 1, {-28, -14, 256, 128}},  // at least 1, centred
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WholeScale(kScreen, c.room), c.scale) << c.room.width() << "x" << c.room.height();
    EXPECT_EQ(CentredPicture(kScreen, c.room), c.picture) << c.room.width() << "x" << c.room.height();
  }
}

// F11 (View > Full screen) shows the machine's picture alone on the whole screen, each machine
// pixel a whole number of screen pixels, on the unlit colour; Esc leaves, and the window is as
// it was.
TEST(FullScreen, ShowsThePictureAloneAndEscLeaves) {
  WindowRig r;
  const QSize windowSize = r.w.size();
  // One machine pixel lit at (0, 0) and one at (63, 31): the picture's corners.
  const std::string rom = TempFile("corners.ch8", Asm({"LD I, dot", "LD V0, 0", "LD V1, 0", "DRW V0, V1, 1",
                                                       "LD V0, 63", "LD V1, 31", "DRW V0, V1, 1", "end: JP end",
                                                       "dot: DB 0x80"}));
  QImage shot;
  bool visible = false, full = false, gone = true;
  r.Run({
      Do([&] { r.host.DeliverQueued({UserEvent::Kind::File, 0, rom}); }),
      [&] { return r.m.ProgramCounter == 0x20E; },
      Do([&] { r.host.ChoosePalette(*FindPalette("green")); }),
      Do([&] { r.w.fullScreen()->trigger(); }),
      [&] { return r.w.fullScreenView() != nullptr && r.w.fullScreenView()->isVisible(); },
      Do([&] {
        r.w.RefreshNow();
        visible = r.w.inFullScreen();
        full = r.w.fullScreenView()->isFullScreen();
        shot = r.w.fullScreenView()->grab().toImage();
        // Esc: the view's own shortcut.
        for (QAction* a : r.w.fullScreenView()->actions()) {
          if (a->shortcuts().contains(QKeySequence(Qt::Key_Escape))) a->trigger();
        }
        gone = r.w.inFullScreen();
      }),
  });
  EXPECT_TRUE(visible);
  EXPECT_TRUE(full);
  EXPECT_FALSE(gone);
  EXPECT_FALSE(r.w.fullScreen()->isChecked());
  EXPECT_EQ(r.w.size(), windowSize);
  ASSERT_FALSE(shot.isNull());
  const QRect p = CentredPicture(kScreen, shot.size());
  const int s = WholeScale(kScreen, shot.size());
  ASSERT_GE(s, 2);
  const QRgb green = 0xFF33FF66, black = 0xFF000000;
  // Machine pixel (0, 0) is 4x4 surface pixels: 4s x 4s screen pixels, lit to its edge.
  EXPECT_EQ(shot.pixel(p.left(), p.top()), green);
  EXPECT_EQ(shot.pixel(p.left() + 4 * s - 1, p.top() + 4 * s - 1), green);
  EXPECT_EQ(shot.pixel(p.left() + 4 * s, p.top()), black);
  EXPECT_EQ(shot.pixel(p.right(), p.bottom()), green);
  EXPECT_EQ(shot.pixel(p.right() - 4 * s, p.bottom()), black);
  // Around the picture, the unlit colour; nothing of the window.
  if (p.left() > 0) {
    EXPECT_EQ(shot.pixel(p.left() - 1, p.top()), black);
  }
  if (p.top() > 0) {
    EXPECT_EQ(shot.pixel(p.left(), p.top() - 1), black);
  }
  EXPECT_EQ(shot.pixel(0, shot.height() - 1), black);
}

// A 64x64 screen's picture is the square in the middle of the picture area: that is what full
// screen shows, on the whole screen's height.
TEST(FullScreen, ATallScreenIsShownAsItsSquare) {
  WindowRig r;
  r.host.SetScreenSource([&r] { return ScreenSourceOf(r.m); });
  ChooseMachine(r.m, kTwoPageChip8Machine);
  EXPECT_EQ(r.w.picture1()->shown().area(), (ScreenArea{65, 0, 128, 128}));
  ChooseMachine(r.m, kChip8Machine);
  EXPECT_EQ(r.w.picture1()->shown().area(), ScreenArea{});
}

// View > Palette shows the picture in the palette chosen; the surface, which the machine reads
// back for its collisions, keeps the machine's own colour.
TEST(PaletteMenu, ThePictureShowsThePaletteAndTheSurfaceKeepsItsColour) {
  WindowRig r;
  const std::string rom = TempFile("dot.ch8", Asm({"LD I, dot", "LD V0, 2", "LD V1, 2", "DRW V0, V1, 1", "end: JP end",
                                                   "dot: DB 0x80"}));
  std::vector<std::pair<QRgb, QRgb>> seen;  // a lit pixel and an unlit one of the picture
  const auto look = [&] {
    return Do([&] {
      r.w.RefreshNow();
      const QImage image = r.w.picture1()->grab(r.w.picture1()->contentsRect()).toImage();
      seen.push_back({image.pixel(1 + 8, 8), image.pixel(100, 100)});
    });
  };
  r.Run({
      Do([&] { r.host.DeliverQueued({UserEvent::Kind::File, 0, rom}); }),
      [&] { return r.m.ProgramCounter == 0x208; },
      look(),
      Do([&] { r.w.palette(*FindPalette("amber"))->trigger(); }),
      look(),
      Do([&] { r.w.palette(*FindPalette("cga"))->trigger(); }),
      look(),
      Do([&] { r.host.ChooseColours({0x123456, 0xABCDEF, 0, 0}); }),
      look(),
      Do([&] { r.w.palette(0)->trigger(); }),
      look(),
  });
  const std::vector<std::pair<QRgb, QRgb>> want = {{0xFF00C8FF, 0xFF000000}, {0xFFFFB000, 0xFF000000},
                                                   {0xFF55FFFF, 0xFF000000}, {0xFFABCDEF, 0xFF123456},
                                                   {0xFF00C8FF, 0xFF000000}};
  EXPECT_EQ(seen, want);
  EXPECT_EQ(r.host.Picture1().ReadPixel(1 + 8, 8), 0x00C8FFu);
  EXPECT_TRUE(r.w.palette(0)->isChecked());
}

TEST(ReduceFlicker, TheItemFadesWhatIsShownOnly) {
  WindowRig r;
  EXPECT_EQ(r.w.picture1()->shown().fade(), 0);
  r.w.reduceFlicker()->trigger();
  EXPECT_EQ(r.w.picture1()->shown().fade(), 3);  // the default frames
  r.w.reduceFlicker()->trigger();
  EXPECT_EQ(r.w.picture1()->shown().fade(), 0);
  r.host.SetFade(7);  // --fade 7
  EXPECT_TRUE(r.w.reduceFlicker()->isChecked());
  EXPECT_EQ(r.w.picture1()->shown().fade(), 7);
  r.w.reduceFlicker()->trigger();
  r.w.reduceFlicker()->trigger();
  EXPECT_EQ(r.w.picture1()->shown().fade(), 7) << "ticked again, the frames asked for";
}

// View > Keys: each button with the PC key bound to it and what it gives, for the binding in
// effect: the default keypad (keypad 7 gives 15 on Pixelwren's own machine, as the highest slot
// bound to it), a rebinding, and CHIP-8's keys 0 to F.
TEST(KeysHelp, ShowsTheSixteenKeysForTheBindingInEffect) {
  WindowRig r;
  r.host.SetKeysHelp([&r] { return KeysHelpOf(r.m); });
  r.w.keys()->trigger();
  KeysDialog* d = r.host.keysDialog();
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->isVisible());
  EXPECT_EQ(d->key(0)->text(), "1\nKeypad 7\ngives 15");
  EXPECT_EQ(d->key(13)->text(), "B\nEnter\ngives 14");
  EXPECT_EQ(d->key(9)->text(), "0\nKeypad 0\ngives 10");
  EXPECT_EQ(d->gamepad()->text(),
            "Gamepad (d-pad and buttons A and B): Up 5, Down 8, Left 7, Right 9, A 6, B 4 (the default map).");
  r.m.KeyMap[1] = 'Q';
  r.w.keys()->trigger();
  EXPECT_EQ(d->key(0)->text(), "1\nQ\ngives 1");
  EXPECT_EQ(d->key(14)->text(), "C\nKeypad 7\ngives 15");
  ChooseMachine(r.m, kChip8Machine);
  r.m.romFacts.known = true;
  r.m.romFacts.controls = {2, 8, 4, 6, -1, -1};  // the database names the d-pad's keys
  r.w.keys()->trigger();
  EXPECT_EQ(d->key(9)->text(), "0\nKeypad 0\ngives 0");
  EXPECT_EQ(d->key(12)->text(), "A\nKeypad /\ngives 10");
  EXPECT_EQ(d->gamepad()->text(),
            "Gamepad (d-pad and buttons A and B): Up 2*, Down 8*, Left 4*, Right 6*, A 6, B 4 (* the ROM's own, "
            "from the CHIP-8 database; the others the default map).");
}

}  // namespace
}  // namespace pw::test
