#include "host/qt/picture_box.h"

#include <QImage>
#include <QPainter>

namespace pw {

PictureBox::PictureBox(const Surface& surface, QWidget* parent)
    : QFrame(parent), surface_(surface), shown_(surface.width(), surface.height()) {
  setFrameStyle(QFrame::WinPanel | QFrame::Sunken);  // two pixels each side
  setAttribute(Qt::WA_OpaquePaintEvent);
}

bool PictureBox::Refresh() {
  if (!shown_.Frame(surface_)) return false;
  update(contentsRect());
  return true;
}

void PictureBox::SetColours(bool given, std::uint32_t foreground, std::uint32_t background) {
  shown_.SetRomColours(given, foreground, background);
  Refresh();
}

void PictureBox::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  const QImage image(reinterpret_cast<const uchar*>(shown_.pixels()), shown_.width(), shown_.height(),
                     QImage::Format_RGB32);
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.drawImage(contentsRect(), image);
}

}  // namespace pw
