/*
 * Splits the machine's pixels into one image a plane and paints the two framed and labelled next
 * to each other. Show does the splitting and asks for a repaint only when a pixel or the size has
 * changed; paintEvent just scales the kept images into their frames.
 */
#include "host/qt/debugger_planes.h"

#include <QPainter>

namespace pw {

namespace {

constexpr int kShownWidth = 128, kShownHeight = 64;  // both modes at this size
constexpr int kGap = 8;

}  // namespace

DebuggerPlanes::DebuggerPlanes(QWidget* parent) : QWidget(parent) {
  setObjectName("planes");
  setToolTip("XO-CHIP's two planes apart: what each holds, lit white");
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  hide();
}

QSize DebuggerPlanes::sizeHint() const {
  // Each frame adds a pixel on every side, so the width is 2 * 130 + 8 = 268.
  return {2 * (kShownWidth + 2) + kGap, fontMetrics().height() + kShownHeight + 4};
}

void DebuggerPlanes::Show(const PlanesView& planes) {
  // A size of zero means there are no planes to show; the old images stay as they are.
  if (planes.width <= 0 || planes.height <= 0) {
    if (isVisible()) hide();
    return;
  }
  bool same = true;
  for (int plane = 0; plane < 2; ++plane) {
    QImage& image = images_[std::size_t(plane)];
    if (image.width() != planes.width || image.height() != planes.height) {
      // A new image starts with undefined contents, but the loop below sets each pixel that
      // differs from its colour.
      image = QImage(planes.width, planes.height, QImage::Format_RGB32);
      same = false;
    }
    for (int y = 0; y < planes.height; ++y) {
      auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < planes.width; ++x) {
        const std::size_t at = std::size_t(y) * std::size_t(planes.stride) + std::size_t(x);
        // Bit 0 belongs to the first plane and bit 1 to the second: a pixel of 2 is lit only in
        // the second, 3 in both. Pixels beyond the end of the data count as unlit.
        const QRgb colour = at < planes.pixels.size() && (planes.pixels[at] >> plane & 1) ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
        if (row[x] != colour) {
          row[x] = colour;
          same = false;
        }
      }
    }
  }
  if (!isVisible()) show();
  if (!same) update();
}

void DebuggerPlanes::paintEvent(QPaintEvent* /*event*/) {
  QPainter p(this);
  const int textHeight = fontMetrics().height();
  for (int plane = 0; plane < 2; ++plane) {
    const int left = plane * (kShownWidth + 2 + kGap);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(QRect(left, 0, kShownWidth + 2, textHeight), Qt::AlignLeft | Qt::AlignVCenter,
               plane == 0 ? "Plane 1" : "Plane 2");
    const QRect frame(left, textHeight + 1, kShownWidth + 2, kShownHeight + 2);
    p.setPen(palette().color(QPalette::Mid));
    // drawRect's outline reaches one pixel beyond the rectangle's width and height, hence the -1.
    p.drawRect(frame.adjusted(0, 0, -1, -1));
    if (!images_[std::size_t(plane)].isNull()) {
      p.drawImage(frame.adjusted(1, 1, -1, -1), images_[std::size_t(plane)]);
    }
  }
}

}  // namespace pw
