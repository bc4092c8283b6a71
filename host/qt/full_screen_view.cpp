#include "host/qt/full_screen_view.h"

#include <algorithm>

#include <QAction>
#include <QCloseEvent>
#include <QImage>
#include <QKeySequence>
#include <QPainter>

#include "host/shown_screen.h"

namespace pw {

int WholeScale(QSize picture, QSize room) {
  if (picture.isEmpty()) return 1;
  return std::max(1, std::min(room.width() / picture.width(), room.height() / picture.height()));
}

QRect CentredPicture(QSize picture, QSize room) {
  const int scale = WholeScale(picture, room);
  QRect r(QPoint(0, 0), picture * scale);
  r.moveCenter(QRect(QPoint(0, 0), room).center());
  // Centred to the pixel: the left and top margins are the smaller halves.
  r.moveTo((room.width() - r.width()) / 2, (room.height() - r.height()) / 2);
  return r;
}

FullScreenView::FullScreenView(const ShownScreen& shown, std::function<void()> leave)
    : shown_(shown), leave_(std::move(leave)) {
  setObjectName("FullScreen");
  setWindowTitle("Pixelwren");
  setAttribute(Qt::WA_OpaquePaintEvent);
  setCursor(Qt::BlankCursor);
  // Esc, F11 and Alt+Enter leave; a shortcut comes before the key reaches the machine.
  auto* leaving = new QAction(this);
  leaving->setShortcuts({QKeySequence(Qt::Key_Escape), QKeySequence(Qt::Key_F11),
                         QKeySequence(Qt::ALT | Qt::Key_Return), QKeySequence(Qt::ALT | Qt::Key_Enter)});
  connect(leaving, &QAction::triggered, this, [this] {
    if (leave_) leave_();
  });
  addAction(leaving);
}

void FullScreenView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor::fromRgb(shown_.unlit()));
  const QImage image(reinterpret_cast<const uchar*>(shown_.pixels()), shown_.width(), shown_.height(),
                     QImage::Format_RGB32);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  const ScreenArea& a = shown_.area();
  const QRect area(a.x, a.y, a.width, a.height);
  painter.drawImage(CentredPicture(area.size(), size()), image, area);
}

void FullScreenView::closeEvent(QCloseEvent* event) {
  // Closed by the window system (or by Alt+F4): the normal window again, the program goes on.
  event->ignore();
  if (leave_) leave_();
}

}  // namespace pw
