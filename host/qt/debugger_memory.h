// The debugger's memory view: all 8193 bytes, sixteen a line in hexadecimal and as characters,
// with the byte at I and the two bytes at PC marked. Only the lines in sight are painted.
#pragma once
#include <cstdint>

#include <QAbstractScrollArea>

#include "host/debug_view.h"

namespace pw {

class DebuggerMemory final : public QAbstractScrollArea {
 public:
  static constexpr int kBytesPerLine = 16;
  static QColor IndexColour() { return QColor(170, 210, 255); }
  static QColor PcColour() { return QColor(255, 220, 140); }

  DebuggerMemory(const DebugView& view, QWidget* parent);

  // Repaints when anything in sight may have changed.
  void Show();
  // Scrolls so that the line holding the address is the first in sight.
  void GoTo(std::int32_t address);
  int FirstLine() const;
  // The text of a line, as painted ("0200  00 E0 ...  ..j.....").
  QString LineText(int line) const;
  int LineCount() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void UpdateScrollBar();
  int LineHeight() const;

  const DebugView& view_;
};

}  // namespace pw
