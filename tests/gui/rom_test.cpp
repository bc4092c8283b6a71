// Open ROM through the window: the dialog's answer is loaded at 0x200 and runs, traced.
#include <filesystem>

#include <QFileDialog>

#include "host/qt/picture_box.h"
#include "core/machine.h"
#include "host/qt/trace_box.h"
#include "tests/gui/window_rig.h"
#include "tests/support/files.h"
#include "tests/support/program.h"

namespace pw::test {
namespace {

// The two instructions assemble to the four bytes A2 2A 6A 02. The second step is retried each
// turn until both have executed. By then the machine may have gone on into the memory after them,
// so only the start of the trace is compared.
TEST(WindowRom, OpenRomLoadsTheChosenFileAndRunsItTraced) {
  WindowRig r;
  const std::string path = TempFile("two.ch8", Asm({"LD I, 0x22A", "LD VA, 2"}));
  int asked = 0;
  r.host.SetOpenFileDialog([&] { ++asked; return path; });
  std::string text, shown;
  bool selected = false;
  r.Run({
      Do([&] { r.w.openROM()->trigger(); }),
      [&] { return r.m.gate.executed >= 2; },
      Do([&] {
        r.w.check1()->click();  // Debug off: the trace stays as it is
        r.w.RefreshNow();
        // Both texts are read in the same step, straight after the refresh, so that the box and
        // the program's trace are compared at one moment.
        text = r.host.Text1().Text();
        shown = r.w.text1()->toPlainText().toStdString();
        selected = r.w.text1()->textCursor().selectionStart() == 0 &&
                   r.w.text1()->textCursor().position() == int(shown.size());
      }),
  });
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(r.m.Memory[0x200], 0xA2);
  EXPECT_EQ(r.m.Memory[0x203], 0x02);
  // The two expected lines are 39 and 37 characters long, each with its \r\n: 76 together.
  ASSERT_GE(text.size(), 76u);
  EXPECT_EQ(text.substr(0, 76),
            "200: A 2 2 A -> LoadIndexWithConstant\r\n"
            "202: 6 A 0 2 -> LoadRegWithConstant\r\n");
  EXPECT_EQ(shown, WithQtLineEnds(text)) << "the box shows the program's trace";
  EXPECT_TRUE(selected) << "the whole text selected, the caret at its end";
}

TEST(WindowRom, TheChosenRomIsDrawnInTheWindow) {
  WindowRig r;
  // D015 at 0x200 draws the five bytes at Index (0 since start-up) at (V0, V1) = (0, 0).
  const std::uint8_t glyph[5] = {0xF0, 0x90, 0x90, 0x90, 0xF0};
  std::copy(glyph, glyph + 5, r.m.Memory.begin());
  // The file is written once, when the lambda is made, so it exists before the menu item asks for
  // it.
  r.host.SetOpenFileDialog([path = TempFile("draw.ch8", Asm({"DRW V0, V1, 5"}))] { return path; });
  QImage shot;
  r.Run({
      Do([&] { r.w.openROM()->trigger(); }),
      [&] { return r.m.gate.executed >= 1; },
      Do([&] {
        r.w.RefreshNow();
        shot = r.w.picture1()->grab().toImage();
      }),
  });
  ASSERT_FALSE(shot.isNull());
  const QPoint origin = r.w.picture1()->contentsRect().topLeft();
  // Column 3, row 4 is sampled 13 across and 16 down from the origin, and again 3 further each
  // way: opposite corners of one block must have the same colour.
  auto lit = [&](int column, int row) {  // a machine pixel: a 4x4 block from surface x 1
    const int x = origin.x() + 1 + 4 * column;
    const int y = origin.y() + 4 * row;
    const QColor c = QColor(shot.pixel(x, y));
    EXPECT_EQ(QColor(shot.pixel(x + 3, y + 3)), c) << column << "," << row;
    return c == QColor(0, 200, 255);
  };
  std::string picture;
  // One row and one column more than the glyph covers, so that a spill past its edges shows. 0xF0
  // gives "####." and 0x90 gives "#..#.".
  for (int row = 0; row < 6; ++row) {
    for (int column = 0; column < 5; ++column) picture += lit(column, row) ? '#' : '.';
    picture += '\n';
  }
  EXPECT_EQ(picture,
            "####.\n"
            "#..#.\n"
            "#..#.\n"
            "#..#.\n"
            "####.\n"
            ".....\n");
}

TEST(WindowRom, TheRealDialogAnsweredByTheUser) {
  WindowRig r;
  const std::string path = TempFile("three.ch8", {0xAA, 0xBB, 0xCC});
  bool answered = false;
  r.Run({
      Do([&] { r.w.openROM()->trigger(); }),
      [&] {
        // Tried again each turn until the dialog is the active modal widget; the script's timers
        // go on firing while it is open.
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return false;
        dialog->selectFile(QString::fromStdString(path));
        // QFileDialog::accept is protected, so the slot is called by its name.
        QMetaObject::invokeMethod(dialog, "accept");
        answered = true;
        return true;
      },
      [&] { return r.m.running; },
  });
  EXPECT_TRUE(answered);
  EXPECT_EQ(r.m.Memory[0x200], 0xAA);
  EXPECT_EQ(r.m.Memory[0x201], 0xBB);
  EXPECT_EQ(r.m.Memory[0x202], 0xCC);
}

TEST(WindowRom, AFileThatCannotBeReadIsRefusedInABox) {
  WindowRig r;
  const std::string folder = TestFolder().string();
  // A folder is a path that exists but has no bytes to load as a program.
  r.host.SetOpenFileDialog([&] { return folder; });
  QString title, text;
  r.Run({
      Do([&] { r.w.openROM()->trigger(); }),
      [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return false;
        // The title and text are copied before accept closes the box.
        title = box->windowTitle();
        text = box->text();
        box->accept();
        return true;
      },
  });
  EXPECT_EQ(title, "Pixelwren");
  EXPECT_TRUE(text.contains(QString::fromStdString(folder))) << text.toStdString();
  EXPECT_FALSE(r.m.running);
  EXPECT_EQ(r.m.ProgramCounter, 0) << "no Reset";
}

}  // namespace
}  // namespace pw::test
