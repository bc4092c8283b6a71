// Open ROM through the window: the dialog's answer is loaded at 0x200 and runs, traced.
#include <filesystem>
#include <fstream>

#include <QFileDialog>

#include "host/qt/trace_box.h"
#include "tests/gui/window_rig.h"

namespace pw::test {
namespace {

std::string TempRom(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  const auto dir = std::filesystem::temp_directory_path() / "pixelwren-gui-tests";
  std::filesystem::create_directories(dir);
  const auto path = dir / name;
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return path.string();
}

TEST(WindowRom, OpenRomLoadsTheChosenFileAndRunsItTraced) {
  WindowRig r;
  const std::string path = TempRom("two.ch8", {0xA2, 0x2A, 0x6A, 0x02});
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
        text = r.host.Text1().Text();
        shown = r.w.text1()->toPlainText().toStdString();
        selected = r.w.text1()->textCursor().selectionStart() == 0 &&
                   r.w.text1()->textCursor().position() == int(shown.size());
      }),
  });
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(r.m.Memory[0x200], 0xA2);
  EXPECT_EQ(r.m.Memory[0x203], 0x02);
  ASSERT_GE(text.size(), 76u);
  EXPECT_EQ(text.substr(0, 76),
            "200: A 2 2 A -> LoadIndexWithConstant\r\n"
            "202: 6 A 0 2 -> LoadRegWithConstant\r\n");
  EXPECT_EQ(shown, WithQtLineEnds(text)) << "the box shows the program's trace";
  EXPECT_TRUE(selected) << "the whole text selected, the caret at its end";
}

TEST(WindowRom, TheRealDialogAnsweredByTheUser) {
  WindowRig r;
  const std::string path = TempRom("three.ch8", {0xAA, 0xBB, 0xCC});
  bool answered = false;
  r.Run({
      Do([&] { r.w.openROM()->trigger(); }),
      [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return false;
        dialog->selectFile(QString::fromStdString(path));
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
  const std::string folder = std::filesystem::temp_directory_path().string();
  r.host.SetOpenFileDialog([&] { return folder; });
  QString title, text;
  r.Run({
      Do([&] { r.w.openROM()->trigger(); }),
      [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return false;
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
