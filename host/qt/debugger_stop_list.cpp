/*
 * Mirrors a list of stop entries in a one-column table, row for row, so that shown_ translates a
 * row into the id handed to the callbacks. Clicks and Delete only call out; the table follows when
 * Show is next given entries that differ. filling_ keeps Show's own writes from being taken for
 * clicks.
 */
#include "host/qt/debugger_stop_list.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace pw {

DebuggerStopList::DebuggerStopList(QWidget* parent) : QTableWidget(0, 1, parent) {
  setObjectName("stops");
  setHorizontalHeaderLabels({"Breakpoints and watchpoints"});
  verticalHeader()->hide();
  horizontalHeader()->setStretchLastSection(true);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 2);
  connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    if (filling_ || !onSwitch_) return;
    const int row = item->row();
    if (row < 0 || row >= int(shown_.size())) return;
    const bool on = item->checkState() == Qt::Checked;
    // itemChanged fires for more than the box, so only a state that differs from shown_ counts as
    // a switch.
    if (on != shown_[std::size_t(row)].on) onSwitch_(shown_[std::size_t(row)].id, on);
  });
}

void DebuggerStopList::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) && event->modifiers() == Qt::NoModifier) {
    const int id = SelectedId();
    if (id >= 0 && onRemove_) onRemove_(id);
    return;
  }
  QTableWidget::keyPressEvent(event);
}

int DebuggerStopList::SelectedId() const {
  const int row = currentRow();
  // A current row can outlive the selection, as after clearSelection, so both are tested.
  return row >= 0 && row < int(shown_.size()) && !selectedItems().isEmpty() ? shown_[std::size_t(row)].id : -1;
}

int DebuggerStopList::RowOf(int id) const {
  for (std::size_t i = 0; i < shown_.size(); ++i) {
    if (shown_[i].id == id) return int(i);
  }
  return -1;
}

void DebuggerStopList::Show(const std::vector<StopEntry>& entries) {
  if (entries == shown_) return;
  // Taken before shown_ is replaced, since a row means an id only through the old entries. With
  // ids 4 and 7 and 7 selected, removing 4 moves the selection from row 1 to row 0.
  const int selected = SelectedId();
  shown_ = entries;
  filling_ = true;
  setRowCount(int(shown_.size()));
  for (int row = 0; row < int(shown_.size()); ++row) {
    const StopEntry& e = shown_[std::size_t(row)];
    QTableWidgetItem* item = this->item(row, 0);
    if (!item) {
      item = new QTableWidgetItem;
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
      setItem(row, 0, item);
    }
    item->setText(QString::fromStdString(e.text));
    item->setCheckState(e.on ? Qt::Checked : Qt::Unchecked);
    item->setToolTip(e.on ? "On: click the box to turn it off, Delete to remove it"
                          : "Off: click the box to turn it on, Delete to remove it");
  }
  filling_ = false;
  const int keep = RowOf(selected);
  if (keep >= 0) {
    selectRow(keep);
  } else {
    clearSelection();
  }
}

}  // namespace pw
