// A close request (the title bar's close button) that arrives while a dialog of the program is
// open: Qt drops it, because the dialog blocks the window. On X11 it is seen here first, at the
// window system's own message, so that the program can end once the dialog is closed.
#pragma once
#include <cstdint>
#include <functional>

#include <QAbstractNativeEventFilter>

class QWidget;

namespace pw {

class BlockedCloseRequest final : public QAbstractNativeEventFilter {
 public:
  // `request` is called for each close request to `window` while a dialog blocks it. Does
  // nothing on platforms other than X11.
  BlockedCloseRequest(QWidget* window, std::function<void()> request);
  ~BlockedCloseRequest() override;
  BlockedCloseRequest(const BlockedCloseRequest&) = delete;
  BlockedCloseRequest& operator=(const BlockedCloseRequest&) = delete;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  QWidget* window_;
  std::function<void()> request_;
  std::uint32_t protocols_ = 0;  // the atoms WM_PROTOCOLS and WM_DELETE_WINDOW
  std::uint32_t deleteWindow_ = 0;
  bool installed_ = false;
};

}  // namespace pw
