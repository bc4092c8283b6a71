#include "romdb/rom_choice.h"

#include <vector>

namespace pw::romdb {

RomChoice Choose(const RomDatabase& db, const Sha1& sha1, int passOver) {
  RomChoice c;
  c.rom = db.Find(sha1);
  if (c.rom == nullptr) return c;
  std::vector<Platform> listed(c.rom->Platforms().begin(), c.rom->Platforms().end());
  if (listed.empty()) {
    for (const PlatformRules& o : c.rom->overrides) listed.push_back(o.platform);
  }
  if (listed.empty()) return c;
  c.hasPlatform = true;
  c.platform = listed.front();
  for (const Platform p : listed) {
    if (PixelwrenRuns(db, p) && passOver-- <= 0) {
      c.platform = p;
      c.runnable = true;
      break;
    }
  }
  const PlatformInfo& platform = db.Of(c.platform);
  c.instructionsPerFrame = c.rom->tickrate > 0 ? c.rom->tickrate : platform.defaultTickrate;
  const RuleSettings own = c.rom->OverridesOn(c.platform);
  c.rules.given = std::uint16_t((1u << kRuleCount) - 1);
  c.rules.values = std::uint16_t((platform.rules.values & platform.rules.given & ~own.given) |
                                (own.values & own.given));
  return c;
}

std::string Describe(const RomInfo& rom) {
  std::string text = rom.title;
  const std::string authors = rom.authors;
  std::string release = rom.release;  // "2015-07-28" names its year
  if (release.size() > 4 && release[4] == '-') release.resize(4);
  if (!authors.empty() || !release.empty()) {
    text += " (" + authors + (!authors.empty() && !release.empty() ? ", " : "") + release + ")";
  }
  return text;
}

}  // namespace pw::romdb
