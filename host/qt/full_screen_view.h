// Full screen (View > Full screen, F11, Alt+Enter, --fullscreen): the machine's picture alone on
// the whole screen at the largest whole scale, centred on the unlit colour. Esc or F11 leaves.
#pragma once
#include <functional>

#include <QRect>
#include <QWidget>

namespace pw {

class ShownScreen;

// The largest whole scale at which `picture` fits `room` (at least 1), and where it then goes:
// centred.
int WholeScale(QSize picture, QSize room);
QRect CentredPicture(QSize picture, QSize room);

class FullScreenView final : public QWidget {
 public:
  // `leave` is called when the user asks to leave (Esc, or the window closed).
  FullScreenView(const ShownScreen& shown, std::function<void()> leave);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  const ShownScreen& shown_;
  std::function<void()> leave_;
};

}  // namespace pw
