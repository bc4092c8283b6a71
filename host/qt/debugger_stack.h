// The debugger's return stack: the addresses a return would go to, newest first.
#pragma once
#include <cstdint>
#include <vector>

#include <QListWidget>

#include "common/address_labels.h"

namespace pw {

class DebuggerStack final : public QListWidget {
 public:
  explicit DebuggerStack(QWidget* parent);
  void Show(const std::vector<std::int32_t>& stack);
  // Each return address shows the label at or before it ("frame+0xE"); nullptr: none.
  void SetLabels(const AddressLabels* labels) { labels_ = labels; }

 private:
  const AddressLabels* labels_ = nullptr;
};

}  // namespace pw
