#include "frontend/rom_loading.h"

#include <algorithm>

#include "core/machine.h"
#include "core/startup.h"

namespace pw {

void OpenROM(Machine& m) {
  const std::string name = m.host.OpenFileDialog();
  if (name.empty()) {
    Reset(m);  // a cancel loads nothing, but the machine is reset all the same
    return;
  }
  LoadRom(m, name);
}

bool LoadRom(Machine& m, const std::string& path) { return LoadRead(m, path, ReadRom(m.host, path)); }

FileRead ReadRom(Host& host, const std::string& path) {
  // One byte more than fits tells a file that is too large, however long it really is.
  return host.ReadFile(path, std::size_t(kMaxRomSize) + 1);
}

bool LoadRead(Machine& m, const std::string& path, const FileRead& file) {
  if (!file.ok) {
    m.host.MessageBox("Pixelwren could not open the ROM file \"" + path + "\": " + file.error + ".",
                      "Pixelwren");
    return false;
  }
  if (!m.rules.Described() && file.bytes.size() > std::size_t(m.rules.ProgramSpace())) {
    const std::string size = file.size > 0 ? std::to_string(file.size) : std::to_string(file.bytes.size()) + " or more";
    m.host.MessageBox("The ROM file \"" + path + "\" is " + size + " bytes long, and a ROM of " +
                          std::string(m.rules.name) + " can be at most " + std::to_string(m.rules.ProgramSpace()) +
                          " bytes long (from 0x200 to 0xFFF).",
                      "Pixelwren");
    return false;
  }
  if (file.bytes.size() > std::size_t(kMaxRomSize)) {
    std::string size = file.size > 0 ? std::to_string(file.size) + " bytes long"
                                     : "longer than " + std::to_string(kMaxRomSize) + " bytes";
    m.host.MessageBox("The ROM file \"" + path + "\" is " + size + ", and a ROM can be at most " +
                          std::to_string(kMaxRomSize) + " bytes long (from 0x200 to 0x2000).",
                      "Pixelwren");
    return false;
  }
  // Memory is not cleared first: past the new ROM's end it keeps what it held.
  std::copy(file.bytes.begin(), file.bytes.end(), m.Memory.begin() + kProgramStart);
  m.romBytes = file.bytes;  // a Reset of a frame-paced machine, or a change of machine, starts from them
  Reset(m);
  return true;
}

}  // namespace pw
