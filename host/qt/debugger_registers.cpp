#include "host/qt/debugger_registers.h"

#include <QHeaderView>
#include <QScrollBar>

#include "common/text.h"

namespace pw {

DebuggerRegisters::DebuggerRegisters(QWidget* parent) : QTableWidget(0, 3, parent) {
  setObjectName("registers");
  setHorizontalHeaderLabels({"Register", "Hex", "Decimal"});
  verticalHeader()->hide();
  horizontalHeader()->setStretchLastSection(true);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::NoSelection);
  setFocusPolicy(Qt::NoFocus);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 2);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  const QFontMetrics fm = fontMetrics();
  setColumnWidth(0, fm.horizontalAdvance("LastKeyCode") + 16);
  setColumnWidth(1, fm.horizontalAdvance("128x64") + 24);
  setColumnWidth(2, fm.horizontalAdvance("Decimal") + 16);
  setFixedWidth(columnWidth(0) + columnWidth(1) + columnWidth(2) + verticalScrollBar()->sizeHint().width() + 2 * frameWidth());
}

void DebuggerRegisters::Show(const std::vector<RegisterField>& fields) {
  if (rowCount() != int(fields.size())) {
    setRowCount(int(fields.size()));
    // Every register in sight at once.
    setMinimumHeight(horizontalHeader()->sizeHint().height() + rowCount() * verticalHeader()->defaultSectionSize() +
                     2 * frameWidth());
  }
  const auto cell = [this](int row, int column, const QString& text, bool changed) {
    QTableWidgetItem* item = this->item(row, column);
    if (!item) {
      item = new QTableWidgetItem;
      setItem(row, column, item);
    }
    if (item->text() != text) item->setText(text);
    item->setForeground(changed ? QBrush(ChangedColour()) : palette().brush(QPalette::Text));
  };
  for (int row = 0; row < int(fields.size()); ++row) {
    const RegisterField& f = fields[std::size_t(row)];
    cell(row, 0, QString::fromStdString(f.name), f.changed);
    if (f.hexDigits == 0) {
      cell(row, 1, QString::fromStdString(f.text), f.changed);
      cell(row, 2, QString(), f.changed);
      continue;
    }
    const std::uint64_t magnitude = f.value < 0 ? std::uint64_t(0) - std::uint64_t(f.value) : std::uint64_t(f.value);
    QString hex = QString::fromStdString(HexText(magnitude)).rightJustified(f.hexDigits, '0');
    cell(row, 1, (f.value < 0 ? "-0x" : "0x") + hex, f.changed);
    cell(row, 2, QString::number(f.value), f.changed);
  }
}

}  // namespace pw
