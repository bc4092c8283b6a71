// The window's key preview: an application-wide event filter that sees every key-down and
// key-up meant for the main window before any of its controls does.
#pragma once
#include <functional>

#include <QObject>

class QWidget;

namespace pw {

class KeyPreview final : public QObject {
 public:
  KeyPreview(QWidget* window, std::function<void(int)> keyDown, std::function<void(int)> keyUp);
  ~KeyPreview() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* window_;
  std::function<void(int)> keyDown_;
  std::function<void(int)> keyUp_;
};

}  // namespace pw
