/*
 * Finds a display that cannot be opened at two points: DisplayOpens tries an X connection of its
 * own, and StartupFailureGuard catches Qt's fatal message for what that test does not cover. Both
 * report one line on standard error; the first then returns false, the second ends the process.
 */
#include "host/qt/display_check.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include <QtGlobal>
#include <QString>

#include <xcb/xcb.h>

namespace pw {
namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

// The platform Qt will try first: the first of QT_QPA_PLATFORM's list, without its options.
std::string FirstPlatform() {
  std::string platform = Env("QT_QPA_PLATFORM");
  platform = platform.substr(0, platform.find(';'));
  platform = platform.substr(0, platform.find(':'));
  // An empty result, as in a Wayland session with no platform named, makes DisplayOpens skip the X
  // test.
  if (platform.empty() && Env("WAYLAND_DISPLAY").empty() && Env("XDG_SESSION_TYPE") != "wayland") {
    return "xcb";
  }
  return platform;
}

QtMessageHandler previousHandler = nullptr;

void OnQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtFatalMsg) {
    if (previousHandler != nullptr) previousHandler(type, context, message);
    return;
  }
  // Qt's text is a paragraph of advice; its first sentence is the reason.
  QString reason = message.section('\n', 0, 0);
  const qsizetype sentence = reason.indexOf(". ");
  if (sentence >= 0) reason.truncate(sentence);
  std::fprintf(stderr, "pixelwren: cannot open the display: %s\n", reason.toLocal8Bit().constData());
  std::fflush(stderr);
  // _Exit runs no destructors or exit handlers and need not flush streams, hence the fflush before
  // it.
  std::_Exit(1);
}

}  // namespace

bool DisplayOpens() {
  if (FirstPlatform() != "xcb") return true;
  const std::string name = Env("DISPLAY");
  if (name.empty()) {
    std::fputs("pixelwren: cannot open the display (DISPLAY is not set)\n", stderr);
    return false;
  }
  // xcb_connect gives an object even when it fails, so it is tested for an error and disconnected
  // either way.
  xcb_connection_t* connection = xcb_connect(name.c_str(), nullptr);
  const bool opened = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);
  if (!opened) std::fprintf(stderr, "pixelwren: cannot open the display \"%s\"\n", name.c_str());
  return opened;
}

StartupFailureGuard::StartupFailureGuard() { previousHandler = qInstallMessageHandler(OnQtMessage); }
StartupFailureGuard::~StartupFailureGuard() { qInstallMessageHandler(previousHandler); }

}  // namespace pw
