// The command line's window options: the scale of the whole window and the laptop keys.
#pragma once

namespace pw {

class MainWindow;
struct Machine;

// Before the QApplication exists: --scale N (1..4) draws the whole window N times larger
// through Qt's own scale factor; 0 leaves the layout's size alone.
void PrepareWindowScale(int scale);

// --keys laptop: the sixteen slots bound by their button's place in the grid to
// 1 2 3 4 / Q W E R / A S D F / Z X C V. Captions stay; the buttons rebind as always.
void BindLaptopKeys(const MainWindow& window, Machine& m);

}  // namespace pw
