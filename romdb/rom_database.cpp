#include "romdb/rom_database.h"

#include <algorithm>

namespace pw::romdb {

RuleSettings RomInfo::OverridesOn(Platform platform) const {
  for (const PlatformRules& o : overrides) {
    if (o.platform == platform) return o.rules;
  }
  return {};
}

const RomInfo* RomDatabase::Find(const Sha1& sha1) const {
  const auto it = std::lower_bound(roms.begin(), roms.end(), sha1,
                                   [](const RomInfo& r, const Sha1& h) { return r.sha1 < h; });
  return it != roms.end() && it->sha1 == sha1 ? &*it : nullptr;
}

}  // namespace pw::romdb
