#include "host/qt/window_scale.h"

#include <algorithm>
#include <cstdio>

#include <QApplication>
#include <QByteArray>
#include <QScreen>
#include <QtGlobal>

#include "host/qt/main_window.h"

namespace pw {

void PrepareWindowScale(int scale) {
  if (scale < 1 || scale > 4) return;
  qputenv("QT_SCALE_FACTOR", QByteArray::number(scale));
}

int LargestFittingScale(int asked, QSize size, QSize available) {
  if (asked <= 1) return asked;
  int scale = asked;
  const QMargins& f = kFrameAllowance;
  while (scale > 1 && (size.width() * scale + f.left() + f.right() > available.width() ||
                       size.height() * scale + f.top() + f.bottom() > available.height())) {
    --scale;
  }
  return scale;
}

int FittingScale(int argc, char** argv, int asked, std::string* notice) {
  if (asked <= 1) return asked;
  QSize window, available;
  {
    QApplication probe(argc, argv);
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return asked;
    available = screen->availableGeometry().size();
    const Surface picture(kSurfaceWidth, kSurfaceHeight);
    const TextBox text;
    MainWindow layout(picture, text);
    window = layout.size();
  }
  const int scale = LargestFittingScale(asked, window, available);
  if (scale != asked) {
    std::fprintf(stderr, "pixelwren: --scale %d does not fit the screen (%dx%d available); using --scale %d\n",
                 asked, available.width(), available.height(), scale);
    // As short as the status label is wide; the tool tip says the rest.
    if (notice != nullptr) *notice = "--scale " + std::to_string(asked) + " too big: " + std::to_string(scale);
  }
  return scale;
}

QRect PlaceOnScreen(QSize size, const QRect& available) {
  QRect r(QPoint(0, 0), size);
  r.moveCenter(available.center());
  const QRect inside = available - kFrameAllowance;  // where the window may go, its frame around it
  r.moveRight(std::min(r.right(), inside.right()));
  r.moveBottom(std::min(r.bottom(), inside.bottom()));
  r.moveLeft(std::max(r.left(), inside.left()));
  r.moveTop(std::max(r.top(), inside.top()));
  return r;
}

}  // namespace pw
