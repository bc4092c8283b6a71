// Files dropped on the window load as File > Open ROM loads them, refusals included;
// a drag of anything but a local file is refused.
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <QMimeData>
#include <QUrl>

#include "app/source_rom.h"
#include "host/qt/trace_box.h"
#include "core/machine.h"
#include "tests/gui/window_rig.h"
#include "tests/support/files.h"
#include "tests/support/program.h"

namespace pw::test {
namespace {

std::unique_ptr<QMimeData> Files(const std::vector<QUrl>& urls) {
  auto data = std::make_unique<QMimeData>();
  data->setUrls(QList<QUrl>(urls.begin(), urls.end()));
  return data;
}

// Where a drop over the trace box enters the window, in the window's own coordinates:
// the box is the one control that would take a drag for itself.
QPoint OverTheTrace(WindowRig& r) { return r.w.text1()->mapTo(&r.w, r.w.text1()->rect().center()); }

// A drag that enters the window and is let go there, as the window system delivers it.
// Returns whether the window accepted the drag when it entered.
bool DragAndDrop(WindowRig& r, const QMimeData& data) {
  const QPoint at = OverTheTrace(r);
  QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &data, Qt::LeftButton,
                        Qt::NoModifier);
  QCoreApplication::sendEvent(r.w.windowHandle(), &enter);
  if (!enter.isAccepted()) return false;
  QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(r.w.windowHandle(), &drop);
  return drop.isAccepted();
}

TEST(WindowDrop, ADroppedFileIsLoadedAtTheStartOfProgramsAndRuns) {
  WindowRig r;
  const std::string path = TempFile("drop.ch8", Asm({"LD I, 0x22A", "LD VA, 2", "loop: JP loop"}));
  int asked = 0;
  r.host.SetOpenFileDialog([&] { ++asked; return std::string(); });
  const auto data = Files({QUrl("https://example.invalid/elsewhere.ch8"), QUrl::fromLocalFile(
                                                                             QString::fromStdString(path))});
  bool accepted = false;
  r.Run({
      Do([&] { accepted = DragAndDrop(r, *data); }),
      [&] { return r.m.gate.executed >= 3; },
  });
  EXPECT_TRUE(accepted);
  EXPECT_EQ(asked, 0) << "a drop asks for no file";
  EXPECT_EQ(r.m.Memory[0x200], 0xA2);
  EXPECT_EQ(r.m.Memory[0x205], 0x04);
  EXPECT_EQ(r.m.Reg[10], 0x02) << "the dropped program ran";
  EXPECT_EQ(r.m.Index, 0x22A);
}

TEST(WindowDrop, ATooLongFileDroppedOnARunningProgramIsRefusedAndTheProgramGoesOn) {
  WindowRig r;
  // 7 V0 += 1, jump back: counts for ever.
  const std::string counting = TempFile("count.ch8", Asm({"loop: ADD V0, 1", "JP loop"}));
  const std::string tooLong = TempFile("long.ch8", std::vector<std::uint8_t>(7682, 0xEE));
  const auto first = Files({QUrl::fromLocalFile(QString::fromStdString(counting))});
  const auto second = Files({QUrl::fromLocalFile(QString::fromStdString(tooLong))});
  QString title, text;
  std::uint64_t executedAtRefusal = 0;
  r.Run({
      Do([&] { DragAndDrop(r, *first); }),
      [&] { return r.m.gate.executed >= 10; },
      Do([&] { DragAndDrop(r, *second); }),
      [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return false;
        title = box->windowTitle();
        text = box->text();
        executedAtRefusal = r.m.gate.executed;
        box->accept();
        return true;
      },
      [&] { return r.m.gate.executed >= executedAtRefusal + 10; },
  });
  EXPECT_EQ(title, "Pixelwren");
  EXPECT_TRUE(text.contains("7682")) << text.toStdString();
  EXPECT_EQ(r.m.Memory[0x200], 0x70) << "nothing of the refused file is stored";
  EXPECT_EQ(r.m.Memory[0x204], 0x00);
  EXPECT_GE(r.m.gate.executed, executedAtRefusal + 10) << "the counting program goes on";
}

TEST(WindowDrop, TextAndRemoteFilesAreRefused) {
  WindowRig r;
  QMimeData text;
  text.setText("/tmp/not-a-url.ch8");
  const auto remote = Files({QUrl("https://example.invalid/game.ch8")});
  bool textTaken = true, remoteTaken = true;
  r.Run({
      Do([&] {
        textTaken = DragAndDrop(r, text);
        remoteTaken = DragAndDrop(r, *remote);
      }),
  });
  EXPECT_FALSE(textTaken);
  EXPECT_FALSE(remoteTaken);
  EXPECT_FALSE(r.m.running) << "nothing was loaded or started";
}

// An Octo source dropped on the window is assembled and runs; one that does not assemble is
// refused with the assembler's message, and the running program goes on.
TEST(WindowDrop, ADroppedSourceRunsAndOneThatDoesNotAssembleChangesNothing) {
  WindowRig r;
  r.host.SetSourceAssembler(OctoSourceAssembler(nullptr, nullptr));
  const std::string good = TempFile("count.8o", {});
  std::ofstream(good) << ": main\n  loop\n    v0 += 1\n  again\n";
  const std::string bad = TempFile("bad.8o", {});
  std::ofstream(bad) << ": main\n  v0 +== 1\n";
  const auto first = Files({QUrl::fromLocalFile(QString::fromStdString(good))});
  const auto second = Files({QUrl::fromLocalFile(QString::fromStdString(bad))});
  QString text;
  std::uint64_t executedAtRefusal = 0;
  r.Run({
      Do([&] { DragAndDrop(r, *first); }),
      [&] { return r.m.gate.executed >= 10; },
      Do([&] { DragAndDrop(r, *second); }),
      [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return false;
        text = box->text();
        executedAtRefusal = r.m.gate.executed;
        box->accept();
        return true;
      },
      [&] { return r.m.gate.executed >= executedAtRefusal + 10; },
  });
  EXPECT_EQ(r.m.Memory[0x200], 0x70) << "the source's v0 += 1";
  EXPECT_TRUE(text.contains(QString::fromStdString(bad + ":2:6: expected an operator such as ':=' after 'v0', found '+=='")))
      << text.toStdString();
  EXPECT_TRUE(text.contains("    v0 +== 1\n       ^")) << text.toStdString();
  EXPECT_GE(r.m.gate.executed, executedAtRefusal + 10) << "the counting program goes on";
}

}  // namespace
}  // namespace pw::test
