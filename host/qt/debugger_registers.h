// The debugger's registers: name, hexadecimal and decimal, a value changed since the last
// stop in another colour. V0..VF, I, PC, DT and ST can be edited in place (double-click or F2 on
// the hexadecimal value, type, Enter): the text typed is handed on, the view changes nothing.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include <QTableWidget>

#include "host/debug_view.h"

namespace pw {

class DebuggerRegisters final : public QTableWidget {
 public:
  explicit DebuggerRegisters(QWidget* parent);
  void Show(const std::vector<RegisterField>& fields);
  static QColor ChangedColour() { return QColor(200, 0, 0); }
  static bool Editable(const std::string& name);
  // Told of an edit: the register's name and the text typed.
  void SetOnEdit(std::function<void(const std::string&, const std::string&)> onEdit) { onEdit_ = std::move(onEdit); }
  // The row of a register, or -1.
  int RowOf(const QString& name) const;

 private:
  std::function<void(const std::string&, const std::string&)> onEdit_;
  bool filling_ = false;
};

}  // namespace pw
