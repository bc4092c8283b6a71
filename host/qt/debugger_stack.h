// The debugger's return stack: the addresses a return would go to, newest first.
#pragma once
#include <cstdint>
#include <vector>

#include <QListWidget>

namespace pw {

class DebuggerStack final : public QListWidget {
 public:
  explicit DebuggerStack(QWidget* parent);
  void Show(const std::vector<std::int16_t>& stack);
};

}  // namespace pw
