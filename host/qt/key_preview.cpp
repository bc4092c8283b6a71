#include "host/qt/key_preview.h"

#include <algorithm>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

#include "host/qt/key_codes.h"

namespace pw {

KeyPreview::KeyPreview(QWidget* window, std::function<void(int)> keyDown, std::function<void(int)> keyUp)
    : windows_{window}, keyDown_(std::move(keyDown)), keyUp_(std::move(keyUp)) {
  QCoreApplication::instance()->installEventFilter(this);
  connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &KeyPreview::FocusChanged);
}

KeyPreview::~KeyPreview() {
  if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

void KeyPreview::AddWindow(QWidget* window) {
  if (std::find(windows_.begin(), windows_.end(), window) == windows_.end()) windows_.push_back(window);
}

bool KeyPreview::Ours(const QObject* window) const {
  if (window == nullptr) return false;
  return std::any_of(windows_.begin(), windows_.end(),
                     [window](QWidget* w) { return w != nullptr && w->windowHandle() == window; });
}

// A dialog, a menu, the debugger's window or another program took the keys: the key-ups of the
// keys held now go there, so they are released here. Back in the window, a key held all along
// counts again from its next key-down (the key's repeat).
void KeyPreview::FocusChanged(QWindow* now) {
  if (!Ours(now)) ReleaseHeld();
}

void KeyPreview::ReleaseHeld() {
  // Each key-up may run the program's handlers, which may press no key: the list is taken first.
  const std::vector<int> held = std::move(held_);
  held_.clear();
  for (const int code : held) keyUp_(code);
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
  if (!Ours(watched)) return false;
  if (QApplication::activePopupWidget() != nullptr) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  const int code = VirtualKeyCode(key->key(), key->modifiers(), key->nativeScanCode());
  if (type == QEvent::KeyPress) {
    // Held keys repeat their key-down, as the program expects of a held key.
    if (code != 0) {
      if (std::find(held_.begin(), held_.end(), code) == held_.end()) held_.push_back(code);
      keyDown_(code);
    }
  } else if (!key->isAutoRepeat()) {
    held_.erase(std::remove(held_.begin(), held_.end(), code), held_.end());
    keyUp_(code);
  }
  const bool control = key->modifiers() & Qt::ControlModifier;
  return !(control && key->key() != Qt::Key_Control);
}

}  // namespace pw
