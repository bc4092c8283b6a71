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

void PictureBox::SetColours(bool given, std::uint32_t foreground, std::uint32_t background) {
  const QRgb fg = 0xFF000000u | foreground, bg = 0xFF000000u | background;
  if (given == colours_ && (!given || (fg == foreground_ && bg == background_))) return;
  colours_ = given;
  foreground_ = fg;
  background_ = bg;
  painted_ = ~std::uint64_t(0);  // the image again in the new colours
  update(contentsRect());
}

void PictureBox::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  if (surface_.generation() != painted_) {
    painted_ = surface_.generation();
    // The surface's bits expanded to the image, opaque, once for each change that is shown.
    for (int y = 0; y < image_.height(); ++y) {
      QRgb* row = reinterpret_cast<QRgb*>(image_.scanLine(y));
      surface_.ExpandRow(y, row, 0xFF000000u);
      if (colours_) {
        for (int x = 0; x < image_.width(); ++x) row[x] = row[x] == 0xFF000000u ? background_ : foreground_;
      }
    }
  }
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.drawImage(contentsRect(), image_);
}

}  // namespace pw
