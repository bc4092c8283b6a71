#include "frontend/rom_loading.h"

#include <algorithm>

#include "common/text.h"
#include "core/machine.h"
#include "core/startup.h"
#include "frontend/auto_machine.h"
#include "host/host.h"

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
  if (host.AssemblesSource(path)) return host.AssembleSource(path);
  // One byte more than the largest machine's ROM tells a file that is too large for every
  // machine, however long it really is; which machine it is for is known once it has been read.
  return host.ReadFile(path, std::size_t(kLargestRom) + 1);
}

bool LoadRead(Machine& m, const std::string& path, const FileRead& file) {
  if (!file.ok) {
    // An assembler's message ends with the source line and its caret: no full stop after it.
    const bool lines = !file.error.empty() && file.error.back() == '\n';
    m.host.MessageBox("Pixelwren could not open the ROM file \"" + PrintableText(path) + "\": " + file.error + (lines ? "" : "."),
                      "Pixelwren");
    return false;
  }
  // The database's word on the ROM, and under auto the machine it will run under: refused or
  // checked against that machine before anything changes.
  const RomPlan plan = PlanRom(m, path, file.bytes, 0, file.assembled);
  if (!plan.refusal.empty()) {
    m.host.MessageBox(plan.refusal, "Pixelwren");
    return false;
  }
  const MachineRules& target = plan.rules ? *plan.rules : m.rules;
  if (!target.Described() && file.bytes.size() > std::size_t(target.ProgramSpace())) {
    const std::string size = file.size > 0 ? std::to_string(file.size) : std::to_string(file.bytes.size()) + " or more";
    m.host.MessageBox("The ROM file \"" + PrintableText(path) + "\" is " + size + " bytes long, and a ROM of " +
                          std::string(target.name) + " can be at most " + std::to_string(target.ProgramSpace()) +
                          " bytes long (from 0x200 to 0x" + HexText(std::uint64_t(target.memorySize - 1)) + ").",
                      "Pixelwren");
    return false;
  }
  if (target.Described() && file.bytes.size() > std::size_t(kMaxRomSize)) {
    // The size the file was found to have, unless it changed while it was read: then only what
    // the read found.
    const std::string size = file.size > std::uint64_t(kMaxRomSize) ? std::to_string(file.size) + " bytes long"
                                                                    : "longer than " + std::to_string(kMaxRomSize) + " bytes";
    m.host.MessageBox("The ROM file \"" + PrintableText(path) + "\" is " + size + ", and a ROM can be at most " +
                          std::to_string(kMaxRomSize) + " bytes long (from 0x200 to 0x2000).",
                      "Pixelwren");
    return false;
  }
  // Under auto a poke of the largest memory may lie past the memory of the machine chosen.
  for (const std::uint32_t poke : m.pokes) {
    if (int(poke >> 8) >= target.memorySize) {
      m.host.MessageBox("--poke writes at 0x" + HexText(poke >> 8) + ", outside the memory of " + std::string(target.name) +
                            " (0 to 0x" + HexText(std::uint64_t(target.memorySize - 1)) + "): it is left out.",
                        "Pixelwren");
      break;
    }
  }
  // Memory is not cleared first: past the new ROM's end it keeps what it held. (Only when auto
  // passes from a frame-paced machine to Pixelwren's own does it start from zeros, as a change of
  // machine does.)
  if (target.Described() && !m.rules.Described()) m.Memory.fill(0);
  std::copy(file.bytes.begin(), file.bytes.end(), m.Memory.begin() + kProgramStart);
  m.romBytes = file.bytes;  // a Reset of a frame-paced machine, or a change of machine, starts from them
  TakePlan(m, plan);
  m.host.RomLoaded(path);
  Reset(m);
  return true;
}

}  // namespace pw
