// View > Keys (F1): the sixteen keys in their grid with the PC key bound to each and what it
// gives, the gamepad's map and the window's own keys. Not modal: the program runs on.
#pragma once
#include <array>

#include <QDialog>

#include "host/keys_help.h"

class QLabel;

namespace pw {

class KeysDialog final : public QDialog {
 public:
  explicit KeysDialog(QWidget* parent);
  // The binding in effect now.
  void Show(const KeysHelp& help);
  QLabel* key(int button) const { return keys_[std::size_t(button)]; }
  QLabel* gamepad() const { return gamepad_; }

 private:
  std::array<QLabel*, 16> keys_{};
  QLabel* gamepad_ = nullptr;
};

}  // namespace pw
