// The window's key preview: an application-wide event filter that sees every key-down and
// key-up meant for the main window (and the full-screen view) before any of its controls does.
// It keeps the keys held, so that when the focus goes elsewhere, where their key-ups would never
// come, each is released as its key-up would.
#pragma once
#include <functional>
#include <vector>

#include <QObject>

class QWidget;
class QWindow;

namespace pw {

class KeyPreview final : public QObject {
 public:
  KeyPreview(QWidget* window, std::function<void(int)> keyDown, std::function<void(int)> keyUp);
  ~KeyPreview() override;

  // Another window whose keys play the machine (the full-screen view).
  void AddWindow(QWidget* window);
  // Every key held released, each as its key-up would (the focus left the windows).
  void ReleaseHeld();
  const std::vector<int>& held() const { return held_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool Ours(const QObject* window) const;
  void FocusChanged(QWindow* now);

  std::vector<QWidget*> windows_;
  std::function<void(int)> keyDown_;
  std::function<void(int)> keyUp_;
  std::vector<int> held_;  // the codes of the keys down, in the order pressed
};

}  // namespace pw
