/*
 * Watches the application's raw X11 events for a WM_DELETE_WINDOW message to one window, and runs
 * a callback when it comes while a modal dialog is up. The constructor looks up the two atoms that
 * mark such a message, then installs the object as a native event filter, which the destructor
 * takes out again. Without an X11 connection or either atom, no filter is installed.
 */
#include "host/qt/close_request.h"

#include <cstdlib>
#include <cstring>

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

namespace pw {
namespace {

// Gives 0 for a name the X server has no atom for, since the 1 asks it not to make one.
std::uint32_t Atom(xcb_connection_t* connection, const char* name) {
  const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 1, std::uint16_t(std::strlen(name)), name);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  if (reply == nullptr) return 0;
  const std::uint32_t atom = reply->atom;
  std::free(reply);
  return atom;
}

}  // namespace

BlockedCloseRequest::BlockedCloseRequest(QWidget* window, std::function<void()> request)
    : window_(window), request_(std::move(request)) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr || x11->connection() == nullptr) return;
  protocols_ = Atom(x11->connection(), "WM_PROTOCOLS");
  deleteWindow_ = Atom(x11->connection(), "WM_DELETE_WINDOW");
  if (protocols_ == 0 || deleteWindow_ == 0) return;
  QCoreApplication::instance()->installNativeEventFilter(this);
  installed_ = true;
}

BlockedCloseRequest::~BlockedCloseRequest() {
  if (installed_ && QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
}

// Only looks: Qt goes on to handle (or drop) the message as always.
bool BlockedCloseRequest::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t" || message == nullptr) return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  // The high bit marks an event sent by another client, so it is masked off: 0xA1 becomes 33,
  // XCB_CLIENT_MESSAGE.
  if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE) return false;
  const auto* client = static_cast<const xcb_client_message_event_t*>(message);
  if (client->format != 32 || client->type != protocols_ || client->data.data32[0] != deleteWindow_) return false;
  if (window_ == nullptr || client->window != window_->winId()) return false;
  if (QApplication::activeModalWidget() != nullptr) request_();
  return false;
}

}  // namespace pw
