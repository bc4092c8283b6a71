#include "host/qt/trace_box.h"

#include <algorithm>
#include <string_view>

#include <QFont>
#include <QFontMetrics>
#include <QPalette>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

namespace pw {

TraceBox::TraceBox(const TextBox& box, QWidget* parent) : QPlainTextEdit(parent), box_(box) {
  setReadOnly(true);
  setUndoRedoEnabled(false);
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QFont font;
  font.setFamilies({"Courier New", "Liberation Mono", "Courier", "Nimbus Mono PS", "Noto Sans Mono"});
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  font.setPointSizeF(9.75);
  setFont(font);
  // The whole text stays selected; it is shown highlighted only while the box has the focus.
  QPalette p = palette();
  p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Inactive, QPalette::Base));
  p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Inactive, QPalette::Text));
  setPalette(p);
}

namespace {

QString Shown(std::string_view text) {
  QString shown = QString::fromLatin1(text.data(), qsizetype(text.size()));
  shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  return shown;
}

// The first position at or after `from` where a line starts (a line is never shown cut).
std::uint64_t LineStart(const TextBox& box, std::uint64_t from) {
  if (from <= box.keptStart()) return box.keptStart();
  const std::string_view rest = box.TextFrom(from - 1);
  const std::size_t lf = rest.find('\n');
  return lf == std::string_view::npos ? from : from - 1 + lf + 1;
}

}  // namespace

void TraceBox::Refresh(std::chrono::steady_clock::time_point now) {
  if (now < notBefore_) return;
  const bool grew = box_.generation() != generation_;
  if (!grew && Complete()) return;
  if (grew) {
    Sync(ShownBudget());
  } else {
    Backfill(kFrameBudget);
  }
  // A growing trace is shown at most every kGrowingInterval, and never so often that copying it
  // takes more than a fifth of the time: its lines pass faster than anyone reads them, and each
  // showing lays out and paints the view afresh.
  const auto cost = std::chrono::steady_clock::now() - now;
  notBefore_ = now + std::max<std::chrono::steady_clock::duration>(4 * cost, grew ? kGrowingInterval : std::chrono::steady_clock::duration(0));
}

std::size_t TraceBox::ShownBudget() const {
  const int rows = viewport()->height() / std::max(1, fontMetrics().lineSpacing()) + 1;
  return std::min(kFrameBudget, std::size_t(std::max(rows, 1)) * kLineRoom);
}

void TraceBox::SyncNow() {
  Sync(~std::size_t(0));
  Backfill(~std::size_t(0));
}

bool TraceBox::Complete() const { return viewStart_ <= box_.keptStart(); }

void TraceBox::Sync(std::size_t budget) {
  if (box_.generation() == generation_) return;
  generation_ = box_.generation();
  std::uint64_t end = box_.end();
  std::uint64_t from = shown_;
  // More arrived than the box keeps, or than one frame copies, or the view would hold more than
  // twice what shows while the trace grows: start the view afresh from the newest lines, so that
  // a running program's frame costs the lines that show, however long it has run (the older ones
  // fill in once the trace rests).
  bool afresh = from < box_.keptStart();
  const bool bounded = budget != ~std::size_t(0);
  if (end - std::max(from, box_.keptStart()) > budget || (bounded && end - viewStart_ > 2 * budget)) {
    from = LineStart(box_, end > budget ? end - budget : 0);
    afresh = true;
  }
  std::string_view fresh = box_.TextFrom(from);
  // A CR whose LF has not come yet waits for it.
  if (!fresh.empty() && fresh.back() == '\r') {
    fresh.remove_suffix(1);
    --end;
  }
  if (afresh) {
    setPlainText(Shown(fresh));
    viewStart_ = std::max(from, box_.keptStart());
  } else {
    if (!fresh.empty()) {
      QTextCursor cursor(document());
      cursor.movePosition(QTextCursor::End);
      cursor.insertText(Shown(fresh));
    }
    DropWhatTheBoxDropped();
  }
  shown_ = end;
  ShowSelection();
}

// The view's text from its start up to where the box's kept text now begins. The view shows
// each line end (CR LF in the box) as the end of a block, every other character as itself; the
// box never cuts between a CR and its LF.
void TraceBox::DropWhatTheBoxDropped() {
  const std::uint64_t kept = box_.keptStart();
  if (kept <= viewStart_) return;
  std::uint64_t left = kept - viewStart_;
  int upTo = 0;
  for (QTextBlock b = document()->firstBlock(); left > 0 && b.isValid(); b = b.next()) {
    const std::uint64_t whole = std::uint64_t(b.length()) + 1;  // its text and CR LF
    if (left >= whole && b.next().isValid()) {
      upTo += b.length();
      left -= whole;
    } else {
      upTo += int(left);
      left = 0;
    }
  }
  QTextCursor cut(document());
  cut.setPosition(upTo, QTextCursor::KeepAnchor);
  cut.removeSelectedText();
  viewStart_ = kept;
}

// The older kept lines above the view's first, at most `budget` characters of them.
void TraceBox::Backfill(std::size_t budget) {
  if (Complete()) return;
  const std::uint64_t kept = box_.keptStart();
  std::uint64_t from = kept;
  if (viewStart_ - kept > budget) {
    from = LineStart(box_, viewStart_ - budget);
    if (from >= viewStart_) from = viewStart_ - budget;  // a line longer than a frame's copy: in pieces
  }
  const std::string_view older = box_.TextFrom(from).substr(0, std::size_t(viewStart_ - from));
  QTextCursor cursor(document());
  cursor.movePosition(QTextCursor::Start);
  cursor.insertText(Shown(older));
  viewStart_ = from;
  ShowSelection();
}

void TraceBox::ShowSelection() {
  QTextCursor cursor(document());
  cursor.movePosition(QTextCursor::End);
  if (box_.selectedAll()) {
    cursor.setPosition(0);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
  }
  setTextCursor(cursor);
  ensureCursorVisible();
}

}  // namespace pw
