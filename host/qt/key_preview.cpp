#include "host/qt/key_preview.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

#include "host/qt/key_codes.h"

namespace pw {

KeyPreview::KeyPreview(QWidget* window, std::function<void(int)> keyDown, std::function<void(int)> keyUp)
    : window_(window), keyDown_(std::move(keyDown)), keyUp_(std::move(keyUp)) {
  QCoreApplication::instance()->installEventFilter(this);
}

KeyPreview::~KeyPreview() {
  if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

// Keys are taken where they enter the window, at its QWindow, so that each is seen once
// (a widget's ignored key travels on to its parents). Keys for a dialog have a window of their
// own and are left alone, and so are keys while a menu is open: they arrive at the window but
// belong to the menu.
//
// The controls get none of the keys the program sees: Space would tick Debug or press the
// focused button, the arrows would move the Speed bar, and a key that plays the machine must
// do nothing else. Keys held with Control pass on as well, so that the trace can be selected
// and copied with Ctrl+A and Ctrl+C.
bool KeyPreview::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
  if (window_ == nullptr || watched != window_->windowHandle()) return false;
  if (QApplication::activePopupWidget() != nullptr) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  const int code = VirtualKeyCode(key->key(), key->modifiers(), key->nativeScanCode());
  if (type == QEvent::KeyPress) {
    // Held keys repeat their key-down, as the program expects of a held key.
    if (code != 0) keyDown_(code);
  } else if (!key->isAutoRepeat()) {
    keyUp_(code);
  }
  const bool control = key->modifiers() & Qt::ControlModifier;
  return !(control && key->key() != Qt::Key_Control);
}

}  // namespace pw
