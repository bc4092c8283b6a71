/*
 * Fills a three-column table from the register fields and hands on what the user types in the
 * hexadecimal column. Show reuses the table's items and touches only what differs, so it can be
 * called repeatedly, even during an edit. Since itemChanged fires for the program's changes as
 * well as the user's, filling_ is set while Show works and tells the two apart.
 */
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
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setFocusPolicy(Qt::ClickFocus);
  connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    // Only the hexadecimal column counts as an edit. The text typed stays in the cell until a
    // later Show replaces it with the machine's value.
    if (filling_ || !onEdit_ || item->column() != 1) return;
    const QTableWidgetItem* name = this->item(item->row(), 0);
    if (name) onEdit_(name->text().toStdString(), item->text().toStdString());
  });
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 2);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  const QFontMetrics fm = fontMetrics();
  setColumnWidth(0, fm.horizontalAdvance("LastKeyCode") + 16);
  setColumnWidth(1, fm.horizontalAdvance("F0F0F0F0") + 24);  // XO-CHIP's pattern, four bytes a line
  setColumnWidth(2, fm.horizontalAdvance("Decimal") + 16);
  setFixedWidth(columnWidth(0) + columnWidth(1) + columnWidth(2) + verticalScrollBar()->sizeHint().width() + 2 * frameWidth());
}

bool DebuggerRegisters::Editable(const std::string& name) {
  // Any two-character name that begins with V passes, which covers V0 to VF.
  return (name.size() == 2 && name[0] == 'V') || name == "I" || name == "PC" || name == "DT" || name == "ST";
}

int DebuggerRegisters::RowOf(const QString& name) const {
  for (int row = 0; row < rowCount(); ++row) {
    if (item(row, 0) && item(row, 0)->text() == name) return row;
  }
  return -1;
}

void DebuggerRegisters::Show(const std::vector<RegisterField>& fields) {
  // Must cover the whole fill: new items, texts, colours and flags can each emit itemChanged,
  // which would otherwise come back through onEdit_ as an edit.
  filling_ = true;
  if (rowCount() != int(fields.size())) {
    setRowCount(int(fields.size()));
    // Every register in sight at once.
    setMinimumHeight(horizontalHeader()->sizeHint().height() + rowCount() * verticalHeader()->defaultSectionSize() +
                     2 * frameWidth());
  }
  // The cell being edited is left alone: a change to it would put the value back in its editor.
  const QTableWidgetItem* edited = state() == QAbstractItemView::EditingState ? currentItem() : nullptr;
  const auto cell = [this, edited](int row, int column, const QString& text, bool changed) {
    QTableWidgetItem* item = this->item(row, column);
    if (!item) {
      item = new QTableWidgetItem;
      // Cells start out read-only; the loop below adds the editable flag to the hexadecimal cell
      // of registers that allow it.
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
      setItem(row, column, item);
    }
    if (item == edited) return;
    if (item->text() != text) item->setText(text);
    const QBrush brush = changed ? QBrush(ChangedColour()) : palette().brush(QPalette::Text);
    if (item->foreground() != brush) item->setForeground(brush);
  };
  for (int row = 0; row < int(fields.size()); ++row) {
    const RegisterField& f = fields[std::size_t(row)];
    cell(row, 0, QString::fromStdString(f.name), f.changed);
    // No hexadecimal digits marks a field that is plain text: it goes in the middle column and the
    // decimal one is emptied.
    if (f.hexDigits == 0) {
      cell(row, 1, QString::fromStdString(f.text), f.changed);
      cell(row, 2, QString(), f.changed);
      continue;
    }
    // The sign is written apart from the digits, so -5 with two digits reads -0x05. Negating as
    // unsigned also handles the lowest value, whose positive counterpart a signed type cannot
    // hold.
    const std::uint64_t magnitude = f.value < 0 ? std::uint64_t(0) - std::uint64_t(f.value) : std::uint64_t(f.value);
    QString hex = QString::fromStdString(HexText(magnitude)).rightJustified(f.hexDigits, '0');
    cell(row, 1, (f.value < 0 ? "-0x" : "0x") + hex, f.changed);
    cell(row, 2, QString::number(f.value), f.changed);
    // The flag is tested first so that the flags and tooltip are set once and not at each Show.
    if (Editable(f.name) && !(item(row, 1)->flags() & Qt::ItemIsEditable)) {
      item(row, 1)->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
      item(row, 1)->setToolTip("Double-click (or F2) to edit while paused: type hexadecimal, Enter");
    }
  }
  filling_ = false;
}

}  // namespace pw
