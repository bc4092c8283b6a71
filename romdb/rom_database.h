// What the community's CHIP-8 database says about public programs (data/chip8-database, MIT), looked
// up by the SHA-1 of a ROM's bytes: the title, authors and year, the platforms it was written for,
// its own instructions a frame, its rule overrides, the CHIP-8 keys of its controls and its colours.
// The built-in table is generated from the JSON files at build time (tools/romdb).
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "common/machine_rules.h"

namespace pw::romdb {

// The platforms the database names, in the order of its platforms.json.
enum class Platform : std::uint8_t {
  OriginalChip8, HybridVip, ModernChip8, Chip8x, Chip48, Superchip1, Superchip, Megachip8, Xochip
};
inline constexpr std::size_t kPlatformCount = 9;

// The rules it names (data/chip8-database, and the README of the data it comes from), in the
// order of their list, kDatabaseRules (common/machine_rules.h).
enum class Rule : std::uint8_t { Shift, MemoryIncrementByX, MemoryLeaveIUnchanged, Wrap, Jump, Vblank, Logic, Count };
inline constexpr std::size_t kRuleCount = std::size(kDatabaseRules);
static_assert(std::size_t(Rule::Count) == kRuleCount, "a rule of kDatabaseRules without its name here, or the reverse");

// Some of the rules, each set true or false; the others not given.
struct RuleSettings {
  std::uint16_t given = 0;   // a bit for each Rule
  std::uint16_t values = 0;  // its value, where given
  static_assert(kRuleCount <= 16);
  constexpr bool Gives(Rule r) const { return (given >> unsigned(r) & 1u) != 0; }
  constexpr bool Value(Rule r) const { return (values >> unsigned(r) & 1u) != 0; }
};

struct PlatformInfo {
  Platform platform;
  const char* id;    // "originalChip8", as the database spells it
  const char* name;  // "Cosmac VIP CHIP-8"
  int defaultTickrate;
  bool hires;        // has the 128x64 screen
  RuleSettings rules;
};

// A ROM's own settings of some rules when it runs on one platform.
struct PlatformRules {
  Platform platform;
  RuleSettings rules;
};

// The controls whose CHIP-8 keys the database may give.
enum class Control : std::uint8_t { Up, Down, Left, Right, A, B, Player2Up, Player2Down };
inline constexpr std::size_t kControlCount = 8;

struct Colours {
  std::array<std::uint32_t, 4> pixels{};  // 0xRRGGBB: the background, the foreground, then XO-CHIP's two
  std::uint8_t pixelCount = 0;            // 0: the database gives no colours
  std::int32_t buzzer = -1, silence = -1; // 0xRRGGBB, or -1 where not given
};

using Sha1 = std::array<std::uint8_t, 20>;

inline constexpr std::size_t kMaxPlatforms = 8;

struct RomInfo {
  Sha1 sha1;
  const char* title;
  const char* authors;  // joined with ", "; "" when not given
  const char* release;  // "1991", "2015-07-28"; "" when not given
  const char* file;     // the file name the program is known by
  std::array<Platform, kMaxPlatforms> platforms;  // the first platformCount, in the database's order
  std::uint8_t platformCount;
  int tickrate;  // its own instructions a frame; 0 when not given
  std::span<const PlatformRules> overrides;
  std::array<std::int8_t, kControlCount> keys;  // the CHIP-8 key of each control, -1 where not given
  Colours colours;

  std::span<const Platform> Platforms() const { return {platforms.data(), platformCount}; }
  // Its own settings on `platform` (none given: an empty RuleSettings).
  RuleSettings OverridesOn(Platform platform) const;
};

struct RomDatabase {
  std::span<const RomInfo> roms;            // sorted by sha1
  std::span<const PlatformInfo> platforms;  // one for each Platform, in its order
  const char* source;                       // where the facts come from

  const RomInfo* Find(const Sha1& sha1) const;  // nullptr for a ROM it does not know
  const PlatformInfo& Of(Platform p) const { return platforms[std::size_t(p)]; }
};

// The table generated from data/chip8-database.
extern const RomDatabase kBuiltInRomDatabase;

}  // namespace pw::romdb
