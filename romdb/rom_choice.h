// What Pixelwren makes of a ROM the CHIP-8 database knows: the platform it runs it as, its
// instructions a frame and its rules, and the line that names it for a player.
#pragma once
#include <string>

#include "romdb/rom_database.h"

namespace pw::romdb {

// Whether Pixelwren has a machine for the platform: a row of that name or alias (DatabaseRow,
// common/machine_rules.h; MEGA-CHIP and CHIP-8X have none).
inline bool PixelwrenRuns(const RomDatabase& db, Platform p) { return DatabaseRow(db.Of(p).id) != nullptr; }

struct RomChoice {
  const RomInfo* rom = nullptr;  // nullptr: the database does not know the ROM; nothing below is set
  bool hasPlatform = false;      // false: the database names no platform for it
  bool runnable = false;         // a platform Pixelwren runs was found
  // The first platform the database lists that Pixelwren runs; when none is, the first it lists
  // (what the program was written for, to name in a refusal).
  Platform platform = Platform::OriginalChip8;
  int instructionsPerFrame = 0;  // the ROM's own tickrate, else the platform's
  RuleSettings rules;            // all seven: the platform's (false where it gives none), then the ROM's own
};

// A ROM that lists no platform but has rule overrides is taken as written for the platforms of
// its overrides, in the order the database gives them. `passOver` runnable platforms are passed
// over (those it faulted on): with no runnable one after them, `runnable` is false.
RomChoice Choose(const RomDatabase& db, const Sha1& sha1, int passOver = 0);

// "Space Invaders (David Winter, 1978)": the title, then the authors and the year where known
// (of a release "2015-07-28", its year).
std::string Describe(const RomInfo& rom);

}  // namespace pw::romdb
