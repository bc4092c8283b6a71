// The settings the command line gives the window and the headless runner alike at the start:
// the Speed bar and the Debug box, as if the user had set them before opening a ROM.
#pragma once

namespace pw {

class Form1;
struct Options;

// After start-up (Form1's Load), before any ROM is opened.
void ApplyStartSettings(Form1& form, const Options& options);

}  // namespace pw
