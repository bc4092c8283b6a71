#pragma once
#include <string>

#include "host/host.h"

namespace pw {

struct Machine;

// File > Open ROM: the dialog, then the file at 0x200 and a Reset (a Reset alone after a cancel).
void OpenROM(Machine& m);
// Copies the file to 0x200 upwards and resets. A file that cannot be read, or that is longer
// than 7681 bytes, is refused with a message and changes nothing. Returns whether it loaded.
bool LoadRom(Machine& m, const std::string& path);
// The two halves of LoadRom, for a caller that reads its files before anything else happens:
// the file as LoadRom reads it, then those bytes loaded (or refused) as LoadRom does.
FileRead ReadRom(Host& host, const std::string& path);
bool LoadRead(Machine& m, const std::string& path, const FileRead& file);

}  // namespace pw
