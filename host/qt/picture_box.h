// A drawing surface shown in a thin sunken frame: paints what is shown of the surface's pixels
// (host/shown_screen.h: its palette and fading) 1:1 in its contents rectangle, scaled
// nearest-neighbour on a high-DPI screen.
#pragma once
#include <cstdint>

#include <QFrame>

#include "host/shown_screen.h"
#include "host/surface.h"

namespace pw {

class PictureBox final : public QFrame {
 public:
  PictureBox(const Surface& surface, QWidget* parent);

  // Takes the surface's new state, once a frame: schedules a repaint and returns true when what
  // is shown has changed.
  bool Refresh();
  // With `given`, shows lit pixels in foreground and the others in background (0xRRGGBB), as a
  // ROM's own colours; else the surface's own.
  void SetColours(bool given, std::uint32_t foreground, std::uint32_t background);
  // The palette, the fading and what is shown (the full-screen view paints it too).
  ShownScreen& shown() { return shown_; }
  const ShownScreen& shown() const { return shown_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const Surface& surface_;
  ShownScreen shown_;
};

}  // namespace pw
