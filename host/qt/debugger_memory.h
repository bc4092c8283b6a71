// The debugger's memory view: all of the running machine's memory, sixteen bytes a line in hexadecimal and as characters,
// with the byte at I and the two bytes at PC marked. Only the lines in sight are painted. A
// double-click on a byte opens a field over it: the hexadecimal typed and Enter is handed on
// (Escape or a click elsewhere closes it).
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <QAbstractScrollArea>

class QLineEdit;

#include "host/debug_view.h"

namespace pw {

class DebuggerMemory final : public QAbstractScrollArea {
 public:
  static constexpr int kBytesPerLine = 16;
  static QColor IndexColour() { return QColor(170, 210, 255); }
  static QColor PcColour() { return QColor(255, 220, 140); }
  static QColor MonitorColour() { return QColor(200, 240, 200); }

  // Regions of memory the program asks to be watched (an Octo source's :monitor), tinted.
  struct Region {
    std::int32_t address;
    std::int32_t length;
    std::string name;
  };
  void SetRegions(std::vector<Region> regions) {
    regions_ = std::move(regions);
    viewport()->update();
  }
  const std::vector<Region>& regions() const { return regions_; }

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
  // Told of an edit: the byte's address and the text typed.
  void SetOnEdit(std::function<void(std::int32_t, const std::string&)> onEdit) { onEdit_ = std::move(onEdit); }
  // Opens the field over the byte (in sight first); the byte under a point of the viewport, or -1.
  void EditByte(std::int32_t address);
  std::int32_t ByteAt(QPoint at) const;
  QLineEdit* editor() const { return editor_; }
  std::int32_t editing() const { return editing_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;  // Escape in the field closes it
  void resizeEvent(QResizeEvent* event) override;

 private:
  void UpdateScrollBar();
  int LineHeight() const;

  // Where a byte's hexadecimal digits are painted in the viewport, or an empty rectangle.
  QRectF ByteBox(std::int32_t address) const;

  const DebugView& view_;
  std::function<void(std::int32_t, const std::string&)> onEdit_;
  std::vector<Region> regions_;
  QLineEdit* editor_ = nullptr;
  std::int32_t editing_ = -1;
};

}  // namespace pw
