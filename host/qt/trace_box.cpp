#include "host/qt/trace_box.h"

#include <QFont>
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

void TraceBox::Refresh(std::chrono::steady_clock::time_point now) {
  if (box_.generation() == generation_ || now < notBefore_) return;
  SyncNow();
  const auto cost = std::chrono::steady_clock::now() - now;
  notBefore_ = now + 4 * cost;
}

void TraceBox::SyncNow() {
  if (box_.generation() == generation_) return;
  generation_ = box_.generation();
  std::uint64_t end = box_.end();
  std::string_view fresh = box_.TextFrom(shown_);
  // A CR whose LF has not come yet waits for it.
  if (!fresh.empty() && fresh.back() == '\r') {
    fresh.remove_suffix(1);
    --end;
  }
  QString text = QString::fromLatin1(fresh.data(), qsizetype(fresh.size()));
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  QTextCursor cursor(document());
  if (shown_ < box_.keptStart()) {
    // More arrived than the box keeps: start the view afresh from the kept text.
    setPlainText(text);
    viewStart_ = box_.keptStart();
    lineEndsBeforeView_ = box_.lineEndsDropped();
  } else {
    if (!text.isEmpty()) {
      cursor.movePosition(QTextCursor::End);
      cursor.insertText(text);
    }
    DropWhatTheBoxDropped();
  }
  shown_ = end;
  cursor.movePosition(QTextCursor::End);
  if (box_.selectedAll()) {
    cursor.setPosition(0);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
  }
  setTextCursor(cursor);
  ensureCursorVisible();
}

void TraceBox::DropWhatTheBoxDropped() {
  const std::uint64_t kept = box_.keptStart();
  if (kept <= viewStart_) return;
  // The view shows each CR LF as one line break, every other character as itself.
  const std::uint64_t lineEnds = box_.lineEndsDropped() - lineEndsBeforeView_;
  QTextCursor cut(document());
  cut.setPosition(int(kept - viewStart_ - lineEnds), QTextCursor::KeepAnchor);
  cut.removeSelectedText();
  viewStart_ = kept;
  lineEndsBeforeView_ = box_.lineEndsDropped();
}

}  // namespace pw
