#include "frontend/rom_size.h"

#include "common/text.h"

namespace pw {

std::string RomTooLong(const MachineRules& rules, std::string_view path, std::size_t length, std::uint64_t fileSize) {
  const std::size_t most = std::size_t(rules.ProgramSpace());
  if (length <= most) return "";
  const std::string what = path.empty() ? "The ROM last loaded" : "The ROM file \"" + PrintableText(path) + "\"";
  const std::string size = fileSize > most ? std::to_string(fileSize) + " bytes long"
                                           : "longer than " + std::to_string(most) + " bytes";
  const std::string of = rules.named ? " of " + std::string(rules.name) : "";
  return what + " is " + size + ", and a ROM" + of + " can be at most " + std::to_string(most) +
         " bytes long (from 0x200 to 0x" + HexText(std::uint64_t(rules.memorySize - 1)) + ").";
}

}  // namespace pw
