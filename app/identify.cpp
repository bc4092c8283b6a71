#include "app/identify.h"

#include "app/source_rom.h"
#include "common/text.h"
#include "core/machine_state.h"
#include "frontend/auto_machine.h"
#include "frontend/rom_loading.h"
#include "host/headless_host.h"
#include "romdb/rom_choice.h"
#include "romdb/sha1.h"

namespace pw {

namespace {

// "superchip (Superchip 1.1) as schip, 30 instructions a frame", or why it does not run.
std::string PlatformText(const romdb::RomDatabase& db, const romdb::RomChoice& c) {
  if (!c.hasPlatform) return "no platform given";
  const romdb::PlatformInfo& p = db.Of(c.platform);
  std::string text = std::string(p.id) + " (" + p.name + ")";
  if (!c.runnable) return text + ": not run by Pixelwren";
  // The machine and pace --machine auto gives it.
  return text + " as " + std::string(RowOfPlatform(c.platform)->id) + ", " + std::to_string(c.instructionsPerFrame) +
         " instructions a frame";
}

}  // namespace

IdentifyResult Identify(const std::vector<std::string>& paths, const romdb::RomDatabase& db) {
  IdentifyResult r;
  bool unreadable = false, unknown = false;
  HeadlessHost host;  // for its file reading alone: the same reasons as a refused load
  host.SetSourceAssembler(OctoSourceAssembler(nullptr, nullptr));  // a .8o is known by the ROM it makes
  for (const std::string& path : paths) {
    const FileRead file = ReadRom(host, path);
    if (!file.ok || file.bytes.size() > std::size_t(kLargestRom)) {
      r.err += "pixelwren: cannot identify '" + PrintableText(path) + "': " +
               (file.ok ? "it is longer than " + std::to_string(kLargestRom) + " bytes, too long for a ROM"
                        : file.error) + "\n";
      unreadable = true;
      continue;
    }
    const romdb::Sha1 sha1 = romdb::Sha1Of(file.bytes);
    const romdb::RomChoice c = romdb::Choose(db, sha1);
    r.out += romdb::Sha1Text(sha1) + "  " + PrintableText(path) + ": ";  // one line, whatever the name holds
    if (c.rom == nullptr) {
      r.out += "not in the CHIP-8 database\n";
      unknown = true;
    } else {
      r.out += romdb::Describe(*c.rom) + ", " + PlatformText(db, c) + "\n";
    }
  }
  r.status = unreadable ? 1 : unknown ? 3 : 0;
  return r;
}

}  // namespace pw
