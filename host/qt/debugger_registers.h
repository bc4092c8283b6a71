// The debugger's registers: name, hexadecimal and decimal, a value changed since the last
// stop in another colour.
#pragma once
#include <vector>

#include <QTableWidget>

#include "host/debug_view.h"

namespace pw {

class DebuggerRegisters final : public QTableWidget {
 public:
  explicit DebuggerRegisters(QWidget* parent);
  void Show(const std::vector<RegisterField>& fields);
  static QColor ChangedColour() { return QColor(200, 0, 0); }
};

}  // namespace pw
