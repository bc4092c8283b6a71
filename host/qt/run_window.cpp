/*
 * Shows a bare titled main window and returns the event loop's exit code.
 */
#include <QApplication>
#include <QMainWindow>

#include "app/options.h"

namespace pw {

int RunWindow(int argc, char** argv, const Options&) {
  QApplication app(argc, argv);
  QMainWindow w;
  w.setWindowTitle("Pixelwren - by Orvell");
  w.show();
  return app.exec();
}

}  // namespace pw
