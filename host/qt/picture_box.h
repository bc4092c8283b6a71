// A drawing surface shown in a thin sunken frame: paints the surface's pixels 1:1 in its
// contents rectangle, scaled nearest-neighbour on a high-DPI screen.
#pragma once
#include <cstdint>

#include <QFrame>
#include <QImage>

#include "host/surface.h"

namespace pw {

class PictureBox final : public QFrame {
 public:
  PictureBox(const Surface& surface, QWidget* parent);

  // Schedules a repaint when the surface has changed since it was last painted.
  void Refresh();
  // With `given`, shows lit pixels in foreground and the others in background (0xRRGGBB), as a
  // ROM's own colours; else the surface's own.
  void SetColours(bool given, std::uint32_t foreground, std::uint32_t background);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const Surface& surface_;
  QImage image_;
  std::uint64_t painted_ = ~std::uint64_t(0);  // the surface generation in image_
  std::uint64_t scheduled_ = ~std::uint64_t(0);
  bool colours_ = false;
  QRgb foreground_ = 0, background_ = 0;
};

}  // namespace pw
