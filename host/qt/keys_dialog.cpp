#include "host/qt/keys_dialog.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "common/keypad.h"

namespace pw {

KeysDialog::KeysDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("Keys");
  setWindowTitle("Keys");
  auto* layout = new QVBoxLayout(this);
  auto* intro = new QLabel("The machine's sixteen keys, each with the PC key bound to it (a key button "
                           "binds another) and what it gives the program:");
  intro->setWordWrap(true);
  layout->addWidget(intro);
  auto* grid = new QGridLayout;
  for (std::size_t i = 0; i < kKeypad.size(); ++i) {
    auto* cell = new QLabel;
    cell->setObjectName(QString("key_%1").arg(i));
    cell->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    cell->setAlignment(Qt::AlignCenter);
    cell->setTextFormat(Qt::PlainText);
    cell->setMinimumWidth(90);
    grid->addWidget(cell, kKeypad[i].row, kKeypad[i].column);
    keys_[i] = cell;
  }
  layout->addLayout(grid);
  gamepad_ = new QLabel;
  gamepad_->setObjectName("gamepad");
  gamepad_->setWordWrap(true);
  gamepad_->setTextFormat(Qt::PlainText);
  layout->addWidget(gamepad_);
  auto* window = new QLabel("F11 or Alt+Enter: full screen (Esc or F11 leaves it). F1: these keys.");
  window->setWordWrap(true);
  layout->addWidget(window);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::hide);
  layout->addWidget(buttons);
}

void KeysDialog::Show(const KeysHelp& help) {
  for (std::size_t i = 0; i < help.keys.size(); ++i) {
    const KeysHelp::Key& k = help.keys[i];
    keys_[i]->setText(QString::fromStdString(k.caption) + "\n" + QString::fromStdString(k.pcKey) +
                      QString("\ngives %1").arg(k.value));
  }
  QString pad = "Gamepad (d-pad and buttons A and B):";
  std::size_t database = 0;
  for (const KeysHelp::Pad& p : help.pad) database += p.fromDatabase ? 1 : 0;
  for (std::size_t c = 0; c < help.pad.size(); ++c) {
    const KeysHelp::Pad& p = help.pad[c];
    pad += QString(c == 0 ? " " : ", ") + QString::fromStdString(p.control) + " " + QString::fromStdString(p.key);
    if (p.fromDatabase && database < help.pad.size()) pad += "*";
  }
  pad += database == help.pad.size() ? " (the ROM's own controls, from the CHIP-8 database)."
         : database > 0              ? " (* the ROM's own, from the CHIP-8 database; the others the default map)."
                                     : " (the default map).";
  gamepad_->setText(pad);
  adjustSize();
  show();
  raise();
  activateWindow();
}

}  // namespace pw
