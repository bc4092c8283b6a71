// XO-CHIP's two bit planes side by side, each lit pixel white on black, so that a program's
// author sees what each plane holds apart from the colours they make together. The 64x32 mode
// is shown at twice the size, so both modes take the same room; on other machines it is hidden.
#pragma once
#include <array>

#include <QImage>
#include <QWidget>

#include "host/debug_view.h"

namespace pw {

class DebuggerPlanes final : public QWidget {
 public:
  explicit DebuggerPlanes(QWidget* parent);
  void Show(const PlanesView& planes);
  // Plane 0 or 1 as shown, one image pixel a machine pixel (white lit, black not).
  const QImage& Image(int plane) const { return images_[std::size_t(plane & 1)]; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::array<QImage, 2> images_;
};

}  // namespace pw
