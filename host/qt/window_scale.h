// --scale: the whole window drawn larger through Qt's own scale factor.
#pragma once
#include <string>

#include <QMargins>
#include <QRect>
#include <QSize>

namespace pw {

// Before the QApplication exists: --scale N (1..4) draws the whole window N times larger
// through Qt's own scale factor; 0 leaves the layout's size alone.
void PrepareWindowScale(int scale);

// The largest scale up to `asked` at which a window of `size` (with its frame) fits `available`,
// at least 1; all in the screen's pixels at scale 1.
int LargestFittingScale(int asked, QSize size, QSize available);

// Before the QApplication exists: the scale to use for --scale `asked`, measured on the
// primary screen by a short-lived application of its own; says on standard error when it is
// smaller than asked, and gives the window's words for it in `notice` ("" when it fits).
int FittingScale(int argc, char** argv, int asked, std::string* notice = nullptr);

// Where a window of `size` goes: centred in `available`, and moved so that it stays wholly
// inside with its frame (the top left corner first, when it is larger).
QRect PlaceOnScreen(QSize size, const QRect& available);

// Room the window system's frame takes around a window (the title bar above), before the frame
// is known.
inline constexpr QMargins kFrameAllowance{8, 32, 8, 8};

}  // namespace pw
