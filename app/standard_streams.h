// Standard input, output and error as the program found them.
#pragma once
#include <string_view>

namespace pw {

// Gives each of descriptors 0, 1 and 2 that the program was started without /dev/null, so that
// no file opened later takes its number (a trace written to "-" would land in the first output
// opened, a message in another). Called first thing in main.
void FillClosedStandardDescriptors();
// Whether standard output was closed when the program started: "-" then names no file.
bool StandardOutputWasClosed();

// Writes text to standard output and flushes it; false with the reason in `why` when it could
// not be written (a full disk, a closed standard output).
bool WriteStandardOutput(std::string_view text, std::string& why);

}  // namespace pw
