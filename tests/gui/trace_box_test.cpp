// The trace box shows exactly the program's trace text, however it arrives between frames.
#include <algorithm>
#include <chrono>

#include <QTextBlock>

#include "host/qt/trace_box.h"
#include "tests/gui/window_rig.h"

namespace pw::test {
namespace {

struct Shown {
  std::string text;
  bool allSelected;
  bool caretAtEnd;
};

Shown Show(WindowRig& r) {
  r.w.RefreshNow();
  const QTextCursor c = r.w.text1()->textCursor();
  const std::string text = r.w.text1()->toPlainText().toStdString();
  return {text, c.selectionStart() == 0 && c.selectionEnd() == int(text.size()) && !text.empty(),
          c.position() == int(text.size())};
}

TEST(TraceBox, ShowsTheTraceAsItGrowsInPieces) {
  WindowRig r;
  TextBox& box = r.host.Text1();
  box.Append("200: F 3 0 A -> ");
  box.Append("WaitForKeyPress");
  Shown s = Show(r);
  EXPECT_EQ(s.text, "200: F 3 0 A -> WaitForKeyPress");
  EXPECT_FALSE(s.allSelected);
  EXPECT_TRUE(s.caretAtEnd);

  box.Append("\r");  // the line end arrives in two halves
  EXPECT_EQ(Show(r).text, "200: F 3 0 A -> WaitForKeyPress");
  box.Append("\n");
  box.SelectAll();
  s = Show(r);
  EXPECT_EQ(s.text, "200: F 3 0 A -> WaitForKeyPress\n");
  EXPECT_TRUE(s.allSelected) << "after a line end the whole text is selected";
  EXPECT_TRUE(s.caretAtEnd);

  box.Append("202: 0 0 0 0 -> \r\n");
  box.SelectAll();
  s = Show(r);
  EXPECT_EQ(s.text, WithQtLineEnds(box.Text()));
  EXPECT_TRUE(s.allSelected);
}

TEST(TraceBox, KeepsTheSameNewestHundredThousandLinesAsTheProgram) {
  WindowRig r;
  TextBox& box = r.host.Text1();
  auto lines = [&box](int from, int count) {
    std::string piece;
    for (int i = from; i < from + count; ++i) piece += std::to_string(i) + ": 0 0 0 0 -> \r\n";
    box.Append(piece);
    box.SelectAll();
  };
  lines(0, 10);
  EXPECT_EQ(Show(r).text, WithQtLineEnds(box.Text()));
  lines(10, int(TextBox::kMaxLines));  // more than the box keeps, all between two frames
  Shown s = Show(r);
  EXPECT_EQ(s.text, WithQtLineEnds(box.Text()));
  EXPECT_EQ(s.text.substr(0, 5), "10: 0");
  EXPECT_TRUE(s.allSelected);
  lines(100010, 7);  // a few more, dropping the oldest from the view as from the box
  box.Append("100017: 0 0 0 0 -> ");
  s = Show(r);
  EXPECT_EQ(s.text, WithQtLineEnds(box.Text()));
  EXPECT_EQ(s.text.substr(0, 5), "17: 0");
  EXPECT_EQ(r.w.text1()->blockCount(), int(TextBox::kMaxLines) + 1);
}

TEST(TraceBox, KeepsTheSameCharactersAsTheProgramWhenLongLinesReachItsBound) {
  WindowRig r;
  TextBox& box = r.host.Text1();
  const std::string line = std::string(998, 'x') + "\r\n";  // longer than any trace line
  auto lines = [&](int count, char mark) {
    std::string piece;
    for (int i = 0; i < count; ++i) piece += mark + line;
    box.Append(piece);
    box.SelectAll();
  };
  lines(10000, 'a');
  Shown s = Show(r);
  EXPECT_EQ(s.text, WithQtLineEnds(box.Text()));
  lines(7000, 'b');  // past the bound: the view drops its oldest text as the box does
  box.Append("c, a line still being written");
  s = Show(r);
  EXPECT_EQ(box.size(), TextBox::kMaxChars);
  EXPECT_EQ(s.text, WithQtLineEnds(box.Text()));
  EXPECT_TRUE(s.caretAtEnd);
  lines(3000, 'd');  // and again (each cut falls inside a line)
  s = Show(r);
  EXPECT_EQ(s.text, WithQtLineEnds(box.Text()));
  EXPECT_TRUE(s.allSelected);
  EXPECT_LE(r.w.text1()->document()->characterCount(), int(TextBox::kMaxChars));
}

// A machine tracing at full speed fills more than the box keeps between two frames. One frame
// copies only the newest lines that show (so the box shows where the program is, and the copy is
// small), and the frames in which the trace does not grow fill in the older lines, at most a
// frame's budget each, until the view holds the whole kept text again: the window never waits
// long behind the box.
TEST(TraceBox, EachFrameCopiesABoundedPieceAndTheViewFillsInOnceTheTraceRests) {
  WindowRig r;
  TextBox& box = r.host.Text1();
  std::string lines;
  for (int i = 0; i < int(TextBox::kMaxLines) + 500; ++i) lines += std::to_string(i) + ": 0 0 0 0 -> \r\n";
  box.Append(lines);
  box.Append("X: 1 2 3 4 -> ");  // the newest line, still open
  box.SelectAll();
  const std::string all = WithQtLineEnds(box.Text());
  TraceBox& view = *r.w.text1();
  auto frame = std::chrono::steady_clock::now();
  const auto next = [&] {
    frame += std::chrono::hours(1);  // long after the last copy, whatever it cost
    view.Refresh(frame);
    return view.toPlainText().toStdString();
  };
  std::string shown = next();
  EXPECT_LE(shown.size(), view.ShownBudget());
  EXPECT_LT(view.ShownBudget(), TraceBox::kFrameBudget / 8) << "a view's worth, not a frame's budget";
  const int rows = view.viewport()->height() / view.fontMetrics().lineSpacing();
  EXPECT_GE(rows, 10);
  EXPECT_GE(std::count(shown.begin(), shown.end(), '\n') + 1, rows) << "enough lines to fill the view";
  EXPECT_EQ(all.substr(all.size() - shown.size()), shown) << "the newest lines, whole";
  EXPECT_EQ(all[all.size() - shown.size() - 1], '\n') << "the view begins at a line's start";
  std::size_t frames = 1;
  while (shown != all && frames < 200) {
    const std::size_t before = shown.size();
    shown = next();
    ++frames;
    ASSERT_GT(shown.size(), before) << "each resting frame fills in more";
    EXPECT_LE(shown.size() - before, TraceBox::kFrameBudget);
    EXPECT_EQ(all.substr(all.size() - shown.size()), shown);
  }
  EXPECT_EQ(shown, all);
  EXPECT_GE(frames, all.size() / TraceBox::kFrameBudget);
  const QTextCursor c = view.textCursor();
  EXPECT_TRUE(c.selectionStart() == 0 && c.selectionEnd() == int(all.size())) << "the whole text selected";
}

}  // namespace
}  // namespace pw::test
