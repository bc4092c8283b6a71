#include "frontend/rom_loading.h"

#include <algorithm>

#include "common/text.h"
#include "core/kind.h"
#include "core/machine.h"
#include "core/startup.h"
#include "frontend/auto_machine.h"
#include "frontend/rom_size.h"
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
  const std::string tooLong = RomTooLong(target, path, file.bytes.size(), file.size);
  if (!tooLong.empty()) {
    m.host.MessageBox(tooLong, "Pixelwren");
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
  // passes from a machine whose Reset builds memory to one whose Reset keeps it, from a frame-paced
  // machine to Pixelwren's own, does it start from zeros, as a change of machine does.)
  if (!KindOf(target).resetBuildsMemory && KindOf(m.rules).resetBuildsMemory) m.Memory.fill(0);
  std::copy(file.bytes.begin(), file.bytes.end(), m.Memory.begin() + kProgramStart);
  m.romBytes = file.bytes;  // a Reset of a frame-paced machine, or a change of machine, starts from them
  TakePlan(m, plan);
  m.host.RomLoaded(path);
  Reset(m);
  return true;
}

}  // namespace pw
