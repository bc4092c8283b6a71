// The command line's window scale.
#pragma once

namespace pw {

// Before the QApplication exists: --scale N (1..4) draws the whole window N times larger
// through Qt's own scale factor; 0 leaves the layout's size alone.
void PrepareWindowScale(int scale);

}  // namespace pw
