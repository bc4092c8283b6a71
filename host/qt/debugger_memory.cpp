#include "host/qt/debugger_memory.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace pw {
namespace {

QString Hex(unsigned value, int digits) { return QString::number(value, 16).toUpper().rightJustified(digits, '0'); }

}  // namespace

DebuggerMemory::DebuggerMemory(const DebugView& view, QWidget* parent) : QAbstractScrollArea(parent), view_(view) {
  setObjectName("memory");
  QFont mono("Liberation Mono");
  mono.setStyleHint(QFont::TypeWriter);
  mono.setFixedPitch(true);
  setFont(mono);
  viewport()->setFont(mono);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  verticalScrollBar()->setSingleStep(1);
  UpdateScrollBar();
  editor_ = new QLineEdit(viewport());
  editor_->setObjectName("byteEditor");
  editor_->setFont(mono);
  editor_->setFrame(false);
  editor_->setStyleSheet("background: #fff4aa");
  editor_->setMaxLength(4);
  editor_->hide();
  editor_->installEventFilter(this);
  connect(editor_, &QLineEdit::returnPressed, this, [this] {
    const std::int32_t address = editing_;
    const std::string text = editor_->text().toStdString();
    editing_ = -1;
    editor_->hide();
    if (address >= 0 && onEdit_) onEdit_(address, text);
  });
  connect(editor_, &QLineEdit::editingFinished, this, [this] {
    if (!editor_->hasFocus()) {  // a click elsewhere
      editing_ = -1;
      editor_->hide();
    }
  });
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
    if (editing_ < 0) return;
    const QRectF box = ByteBox(editing_);
    if (box.isEmpty()) {
      editing_ = -1;
      editor_->hide();
    } else {
      editor_->setGeometry(box.toAlignedRect());
    }
  });
}

QRectF DebuggerMemory::ByteBox(std::int32_t address) const {
  const int line = address / kBytesPerLine, column = address % kBytesPerLine;
  const int row = line - FirstLine();
  if (address < 0 || address >= std::int32_t(view_.MemoryBytes().size()) || row < 0 ||
      (row + 1) * LineHeight() > viewport()->height()) {
    return {};
  }
  const QFontMetricsF fm(font());
  const QString text = LineText(line);
  const int from = 6 + 3 * column;
  const qreal x0 = fm.horizontalAdvance(text.left(from)), x1 = fm.horizontalAdvance(text.left(from + 2));
  return QRectF(6 + x0 - 2, row * LineHeight(), x1 - x0 + 4 + fm.horizontalAdvance("0"), LineHeight());
}

std::int32_t DebuggerMemory::ByteAt(QPoint at) const {
  const int line = FirstLine() + at.y() / LineHeight();
  for (int column = 0; column < kBytesPerLine; ++column) {
    const std::int32_t address = line * kBytesPerLine + column;
    const QRectF box = ByteBox(address);
    if (!box.isEmpty() && at.x() >= box.left() && at.x() < box.left() + box.width() - fontMetrics().horizontalAdvance("0")) {
      return address;
    }
  }
  return -1;
}

bool DebuggerMemory::eventFilter(QObject* watched, QEvent* event) {
  if (watched == editor_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    editing_ = -1;
    editor_->hide();
    return true;
  }
  return QAbstractScrollArea::eventFilter(watched, event);
}

void DebuggerMemory::mouseDoubleClickEvent(QMouseEvent* event) {
  const std::int32_t address = ByteAt(event->position().toPoint());
  if (address >= 0) {
    EditByte(address);
    return;
  }
  QAbstractScrollArea::mouseDoubleClickEvent(event);
}

void DebuggerMemory::EditByte(std::int32_t address) {
  if (address < 0 || address >= std::int32_t(view_.MemoryBytes().size())) return;
  if (ByteBox(address).isEmpty()) GoTo(address);
  const QRectF box = ByteBox(address);
  if (box.isEmpty()) return;
  editing_ = address;
  editor_->setGeometry(box.toAlignedRect());
  editor_->setText(Hex(view_.MemoryBytes()[std::size_t(address)], 2));
  editor_->selectAll();
  editor_->show();
  editor_->setFocus();
}

int DebuggerMemory::LineCount() const {
  return (int(view_.MemoryBytes().size()) + kBytesPerLine - 1) / kBytesPerLine;
}

int DebuggerMemory::LineHeight() const { return fontMetrics().height(); }

int DebuggerMemory::FirstLine() const { return verticalScrollBar()->value(); }

QSize DebuggerMemory::sizeHint() const {
  return {fontMetrics().horizontalAdvance(LineText(0)) + 2 * 6 + verticalScrollBar()->sizeHint().width(),
          LineHeight() * 16};
}

void DebuggerMemory::UpdateScrollBar() {
  const int inSight = std::max(1, viewport()->height() / LineHeight());
  verticalScrollBar()->setRange(0, std::max(0, LineCount() - inSight));
  verticalScrollBar()->setPageStep(inSight);
}

void DebuggerMemory::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBar();
}

void DebuggerMemory::GoTo(std::int32_t address) {
  verticalScrollBar()->setValue(address / kBytesPerLine);
  viewport()->update();
}

void DebuggerMemory::Show() { viewport()->update(); }

QString DebuggerMemory::LineText(int line) const {
  const std::span<const std::uint8_t> memory = view_.MemoryBytes();
  const std::size_t start = std::size_t(line) * kBytesPerLine;
  QString hex = Hex(unsigned(start), 4) + "  ", chars;
  for (std::size_t i = start; i < start + kBytesPerLine; ++i) {
    if (i < memory.size()) {
      hex += Hex(memory[i], 2) + " ";
      chars += memory[i] >= 0x20 && memory[i] < 0x7F ? QChar(memory[i]) : QChar('.');
    } else {
      hex += "   ";
    }
  }
  return hex + " " + chars;
}

void DebuggerMemory::paintEvent(QPaintEvent*) {
  QPainter p(viewport());
  p.fillRect(viewport()->rect(), palette().base());
  const QFontMetricsF fm(font());
  const int h = LineHeight();
  const qreal left = 6;
  const std::int64_t index = view_.IndexRegister();
  const std::int32_t pc = view_.ProgramCounter();
  const int hexStart = 6, charStart = 6 + 3 * kBytesPerLine + 1;  // in characters
  // Measured on the line's own text, so that the marks sit on their characters at any font size.
  const auto mark = [&](const QString& text, std::int64_t address, int line, int y, const QColor& colour) {
    const std::int64_t column = address - std::int64_t(line) * kBytesPerLine;
    if (column < 0 || column >= kBytesPerLine || address >= std::int64_t(view_.MemoryBytes().size())) return;
    const auto box = [&](int from, int count) {
      const qreal x0 = fm.horizontalAdvance(text.left(from)), x1 = fm.horizontalAdvance(text.left(from + count));
      p.fillRect(QRectF(left + x0, y, x1 - x0, h), colour);
    };
    box(hexStart + 3 * int(column), 2);
    box(charStart + int(column), 1);
  };
  p.setPen(palette().text().color());
  for (int line = FirstLine(), y = 0; line < LineCount() && y < viewport()->height(); ++line, y += h) {
    const QString text = LineText(line);
    for (const Region& r : regions_) {
      const std::int64_t first = std::max<std::int64_t>(r.address, std::int64_t(line) * kBytesPerLine);
      const std::int64_t last = std::min<std::int64_t>(std::int64_t(r.address) + r.length, std::int64_t(line + 1) * kBytesPerLine);
      for (std::int64_t a = first; a < last; ++a) mark(text, a, line, y, MonitorColour());
    }
    mark(text, pc, line, y, PcColour());
    mark(text, std::int64_t(pc) + 1, line, y, PcColour());
    mark(text, index, line, y, IndexColour());
    p.drawText(QPointF(left, y + fm.ascent()), text);
  }
}

}  // namespace pw
