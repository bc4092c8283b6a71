#include "host/qt/debugger_stack.h"

namespace pw {

DebuggerStack::DebuggerStack(QWidget* parent) : QListWidget(parent) {
  setObjectName("stack");
  setFocusPolicy(Qt::NoFocus);
  setSelectionMode(QAbstractItemView::NoSelection);
}

void DebuggerStack::Show(const std::vector<std::int32_t>& stack) {
  QStringList lines;
  for (std::size_t i = 0; i < stack.size(); ++i) {
    // Pixelwren's own machine's entries are signed 16-bit values: one below 0 is shown as its 16 bits.
    const std::int32_t address = stack[i] < 0 ? std::int32_t(std::uint16_t(stack[i])) : stack[i];
    QString line = QString("%1: 0x%2").arg(stack.size() - i - 1).arg(QString::number(address, 16).toUpper().rightJustified(3, '0'));
    if (labels_) {
      // The subroutine's caller: the label at the return address, or the nearest one before it.
      const auto& names = labels_->byAddress();
      auto it = names.upper_bound(address);
      if (it != names.begin()) {
        --it;
        const std::int32_t offset = address - it->first;
        line += "  " + QString::fromStdString(it->second);
        if (offset > 0) line += "+0x" + QString::number(offset, 16).toUpper();
      }
    }
    lines << line;
  }
  if (lines.isEmpty()) lines << "(empty)";
  QStringList shown;
  for (int i = 0; i < count(); ++i) shown << item(i)->text();
  if (shown == lines) return;
  clear();
  addItems(lines);
}

}  // namespace pw
