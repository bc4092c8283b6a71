#include "host/qt/picture_box.h"

#include <QPainter>

namespace pw {

PictureBox::PictureBox(const Surface& surface, QWidget* parent)
    : QFrame(parent), surface_(surface), image_(surface.width(), surface.height(), QImage::Format_RGB32) {
  setFrameStyle(QFrame::WinPanel | QFrame::Sunken);  // two pixels each side
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureBox::Refresh() {
  if (surface_.generation() == scheduled_) return;
  scheduled_ = surface_.generation();
  update(contentsRect());
}

void PictureBox::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  if (surface_.generation() != painted_) {
    painted_ = surface_.generation();
    // The surface's bits expanded to the image, opaque, once for each change that is shown.
    for (int y = 0; y < image_.height(); ++y) {
      surface_.ExpandRow(y, reinterpret_cast<QRgb*>(image_.scanLine(y)), 0xFF000000u);
    }
  }
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.drawImage(contentsRect(), image_);
}

}  // namespace pw
