// The CHIP-8 database in the program: the generated tables hold every fact of their JSON files,
// the shipped files are the shared data's (where ../shared/data is beside the repository), the
// SHA-1 is the standard one, and a ROM's platform, pace and rules are chosen as the database says.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "romdb/rom_choice.h"
#include "romdb/sha1.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/rom_table.h"

namespace pw::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using romdb::Platform;
using romdb::Rule;

const fs::path kShippedData = fs::path(PIXELWREN_SOURCE_DIR) / "data" / "chip8-database";
// ../shared/data beside the repository; PIXELWREN_SHARED_DATA names another place (a worktree's).
fs::path SharedData() {
  const char* other = std::getenv("PIXELWREN_SHARED_DATA");
  return fs::path(other != nullptr && *other != '\0' ? other : PIXELWREN_SHARED_DATA_DIR) / "chip8-database";
}

json ReadJson(const fs::path& path) {
  std::ifstream in(path);
  EXPECT_TRUE(in) << path;
  return json::parse(in);
}

const char* const kRuleNames[] = {"shift", "memoryIncrementByX", "memoryLeaveIUnchanged", "wrap",
                                  "jump", "vblank", "logic"};
// A rule added to the rows is named here too (the test's own word for what the database calls it).
static_assert(std::size(kRuleNames) == romdb::kRuleCount, "a database rule without its name here");
const char* const kControlNames[] = {"up", "down", "left", "right", "a", "b", "player2Up", "player2Down"};

void ExpectRules(const romdb::RuleSettings& got, const json& rules, const std::string& where) {
  for (std::size_t r = 0; r < romdb::kRuleCount; ++r) {
    const Rule rule = Rule(r);
    const auto it = rules.find(kRuleNames[r]);
    EXPECT_EQ(got.Gives(rule), it != rules.end()) << where << " " << kRuleNames[r];
    if (it != rules.end()) {
      EXPECT_EQ(got.Value(rule), it->get<bool>()) << where << " " << kRuleNames[r];
    }
  }
}

std::uint32_t Colour(const json& text) { return std::uint32_t(std::stoul(text.get<std::string>().substr(1), nullptr, 16)); }

// Every field of every ROM and platform of the files, as the table holds it.
void ExpectTableHolds(const romdb::RomDatabase& db, const json& roms, const json& platforms) {
  ASSERT_EQ(db.platforms.size(), romdb::kPlatformCount);
  for (const json& p : platforms) {
    const std::string id = p.at("id");
    const romdb::PlatformInfo* info = nullptr;
    for (const romdb::PlatformInfo& candidate : db.platforms) {
      if (candidate.id == id) info = &candidate;
    }
    ASSERT_NE(info, nullptr) << id;
    EXPECT_EQ(&db.Of(info->platform), info) << id;
    EXPECT_EQ(info->name, p.at("name").get<std::string>()) << id;
    EXPECT_EQ(info->defaultTickrate, p.at("defaultTickrate").get<int>()) << id;
    const json& sizes = p.at("displayResolutions");
    EXPECT_EQ(info->hires, std::find(sizes.begin(), sizes.end(), "128x64") != sizes.end()) << id;
    ExpectRules(info->rules, p.at("quirks"), id);
  }

  const json& entries = roms.at("roms");
  ASSERT_EQ(db.roms.size(), entries.size());
  EXPECT_TRUE(std::is_sorted(db.roms.begin(), db.roms.end(),
                             [](const romdb::RomInfo& a, const romdb::RomInfo& b) { return a.sha1 < b.sha1; }));
  for (const auto& [hash, e] : entries.items()) {
    romdb::Sha1 sha1{};
    ASSERT_TRUE(romdb::ParseSha1(hash, sha1)) << hash;
    const romdb::RomInfo* rom = db.Find(sha1);
    ASSERT_NE(rom, nullptr) << hash;
    EXPECT_EQ(romdb::Sha1Text(rom->sha1), hash);
    EXPECT_EQ(rom->title, e.at("title").get<std::string>()) << hash;
    std::string authors;
    for (const json& a : e.value("authors", json::array())) authors += (authors.empty() ? "" : ", ") + a.get<std::string>();
    EXPECT_EQ(rom->authors, authors) << hash;
    EXPECT_EQ(rom->release, e.value("release", std::string())) << hash;
    EXPECT_EQ(rom->file, e.at("file").get<std::string>()) << hash;
    std::vector<std::string> listed;
    for (const Platform p : rom->Platforms()) listed.push_back(db.Of(p).id);
    EXPECT_EQ(listed, e.at("platforms").get<std::vector<std::string>>()) << hash;
    EXPECT_EQ(rom->tickrate, e.value("tickrate", 0)) << hash;
    const json overrides = e.value("quirkyPlatforms", json::object());
    EXPECT_EQ(rom->overrides.size(), overrides.size()) << hash;
    for (const romdb::PlatformRules& o : rom->overrides) {
      const std::string id = db.Of(o.platform).id;
      ASSERT_TRUE(overrides.contains(id)) << hash << " " << id;
      ExpectRules(o.rules, overrides.at(id), hash + " " + id);
    }
    const json keys = e.value("keys", json::object());
    for (std::size_t c = 0; c < romdb::kControlCount; ++c) {
      EXPECT_EQ(rom->keys[c], keys.value(kControlNames[c], -1)) << hash << " " << kControlNames[c];
    }
    std::size_t namedKeys = 0;
    for (const char* name : kControlNames) namedKeys += keys.contains(name) ? 1u : 0u;
    EXPECT_EQ(namedKeys, keys.size()) << hash << ": a control the table has no place for";
    const json colours = e.value("colors", json::object());
    const json pixels = colours.value("pixels", json::array());
    ASSERT_EQ(rom->colours.pixelCount, pixels.size()) << hash;
    for (std::size_t i = 0; i < pixels.size(); ++i) EXPECT_EQ(rom->colours.pixels[i], Colour(pixels[i])) << hash;
    EXPECT_EQ(rom->colours.buzzer, colours.contains("buzzer") ? std::int32_t(Colour(colours["buzzer"])) : -1) << hash;
    EXPECT_EQ(rom->colours.silence, colours.contains("silence") ? std::int32_t(Colour(colours["silence"])) : -1) << hash;
  }
}

TEST(RomDatabase, TheBuiltInTableHoldsEveryFactOfTheShippedFiles) {
  ExpectTableHolds(romdb::kBuiltInRomDatabase, ReadJson(kShippedData / "roms.json"),
                   ReadJson(kShippedData / "platforms.json"));
  EXPECT_EQ(romdb::kBuiltInRomDatabase.roms.size(), 543u);
}

TEST(RomDatabase, TheTestTableHoldsEveryFactOfItsFile) {
  ExpectTableHolds(kTestRomDatabase, ReadJson(fs::path(PIXELWREN_SOURCE_DIR) / "tests/data/rom_table_test.json"),
                   ReadJson(kShippedData / "platforms.json"));
}

// Where the shared data is beside the repository (as on the developers' machines and in CI), the
// table the program carries must agree with it, and so must the licence notice shipped with it.
// A clone without that folder has only its own copy, which the test above checks: skipped.
TEST(RomDatabase, TheBuiltInTableAgreesWithTheSharedData) {
  const fs::path kSharedData = SharedData();
  if (!fs::is_directory(kSharedData)) GTEST_SKIP() << kSharedData << " is not there: nothing to compare with";
  ExpectTableHolds(romdb::kBuiltInRomDatabase, ReadJson(kSharedData / "roms.json"),
                   ReadJson(kSharedData / "platforms.json"));
  EXPECT_EQ(ReadAll(kShippedData / "LICENSE.md"), ReadAll(kSharedData / "LICENSE.md"));
}

std::string EveryByteValue(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = char(i & 0xFF);
  return bytes;
}

// The generator takes every entry or stops the build: one ROM's hash given twice (the JSON parser
// would keep the second entry and drop the first) is refused with the hash, as is a field twice.
TEST(RomDatabase, TheGeneratorRefusesAHashGivenTwice) {
  const fs::path dir = TestFolder("", /*fresh=*/true);
  const std::string platforms = std::string(PIXELWREN_ROM_DATA_DIR) + "/platforms.json";
  const std::string entry = R"({"title": "One", "file": "one.ch8", "platforms": ["originalChip8"]})";
  const std::string hash = "\"0123456789abcdef0123456789abcdef01234567\"";
  const struct {
    const char* what;
    std::string roms;
    int status;
    const char* says;
  } cases[] = {
      {"one entry", R"({"roms": {)" + hash + ": " + entry + "}}", 0, ""},
      {"the hash twice", R"({"roms": {)" + hash + ": " + entry + ", " + hash + ": " + entry + "}}", 1,
       "'0123456789abcdef0123456789abcdef01234567' is given twice"},
      {"a field twice", R"({"roms": {)" + hash + R"(: {"title": "One", "title": "Two", "file": "one.ch8", "platforms": ["chip48"]}}})", 1,
       "'title' is given twice"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string roms = (dir / "roms.json").string(), out = (dir / "table.cpp").string();
    std::ofstream(roms) << c.roms;
    fs::remove(out);
    const ProcessResult r = RunProgram(PIXELWREN_ROMDB_TABLE_BINARY, {roms, platforms, out, "pw::test", "kTable"}, dir);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(fs::exists(out), c.status == 0);
  }
}

TEST(RomDatabase, Sha1IsTheStandardOne) {
  const struct {
    std::string bytes;
    const char* sha1;
  } cases[] = {
      {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
      {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
      // Around the edges of a 64-byte block, where the padding takes one block or two.
      {std::string(55, 'a'), "c1c8bbdc22796e28c0e15163d20899b65621d65a"},
      {std::string(56, 'a'), "c2db330f6083854c99d4b5bfb6e8f29f201be699"},
      {std::string(63, 'a'), "03f09f5b158a7a8cdad920bddc29b81c18a551f5"},
      {std::string(64, 'a'), "0098ba824b5c16427bd7a1122a5a442a25ec644d"},
      {std::string(65, 'a'), "11655326c708d70319be2610e8a57d9a5b959d3b"},
      {std::string(119, 'a'), "ee971065aaa017e0632a8ca6c77bb3bf8b1dfc56"},
      {std::string(120, 'a'), "f34c1488385346a55709ba056ddd08280dd4c6d6"},
      {std::string(128, 'a'), "ad5b3fdbcb526778c2839d2f151ea753995e26a0"},
      // The largest ROM, every byte value in turn (the high ones included).
      {EveryByteValue(7681), "d78b13f32d501a3487b7c6add15fcbe97da8f0be"},
  };
  for (const auto& c : cases) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(c.bytes.data());
    EXPECT_EQ(romdb::Sha1Text(romdb::Sha1Of({data, c.bytes.size()})), c.sha1) << c.bytes.size() << " bytes";
  }
}

TEST(RomDatabase, ParseSha1TakesFortyHexadecimalDigitsOnly) {
  romdb::Sha1 sha1{};
  ASSERT_TRUE(romdb::ParseSha1("5C28A5F85289c9d859f95fd5eadbdcb1c30bb08b", sha1));
  EXPECT_EQ(romdb::Sha1Text(sha1), "5c28a5f85289c9d859f95fd5eadbdcb1c30bb08b");
  for (const char* bad : {"", "5c28a5f85289c9d859f95fd5eadbdcb1c30bb08", "5c28a5f85289c9d859f95fd5eadbdcb1c30bb08b0",
                          "5c28a5f85289c9d859f95fd5eadbdcb1c30bb08g", " c28a5f85289c9d859f95fd5eadbdcb1c30bb08b"}) {
    romdb::Sha1 untouched = sha1;
    EXPECT_FALSE(romdb::ParseSha1(bad, untouched)) << bad;
    EXPECT_EQ(untouched, sha1) << bad;
  }
}

// The platform a ROM runs as (the first listed that Pixelwren runs), its instructions a frame
// (its own, else the platform's) and its seven rules (the platform's, then its own overrides):
// some of the database's own entries by their hashes, and the tests' own table.
TEST(RomDatabase, ChoosesPlatformPaceAndRulesAsTheDatabaseSays) {
  const struct {
    const romdb::RomDatabase* db;
    const char* sha1;
    const char* what;
    bool runnable;
    const char* platform;
    int ipf;
    std::set<std::string> rulesTrue;
  } cases[] = {
      {&romdb::kBuiltInRomDatabase, "5c28a5f85289c9d859f95fd5eadbdcb1c30bb08b", "Space Invaders", true, "superchip", 30,
       {"shift", "memoryLeaveIUnchanged", "jump"}},
      // Listed chip48 first, then originalChip8 and modernChip8.
      {&romdb::kBuiltInRomDatabase, "5f518084744bf3cb8733f6e5454dfd1634320563", "Tetris", true, "chip48", 30,
       {"shift", "memoryIncrementByX", "jump"}},
      {&romdb::kBuiltInRomDatabase, "6f6509f38220e057a7e32ebb22dd353c1078e3e7", "Blitz", true, "originalChip8", 15,
       {"vblank", "logic"}},
      {&romdb::kBuiltInRomDatabase, "018442698067c95d67e27a94e6642c11f049f108", "1D Cellular Automata", true,
       "modernChip8", 1000, {}},
      {&romdb::kBuiltInRomDatabase, "016345d75eef34448840845a9590d41e6bfdf46a", "Clock Program", true, "hybridVIP", 15,
       {"vblank", "logic"}},
      // No platform listed: those of its overrides, with them.
      {&romdb::kBuiltInRomDatabase, "45f7c33b284b0f3e1393f0dd97e4b3b9fd9c63c9", "Horsey Jump", true, "superchip", 30,
       {"jump"}},
      {&romdb::kBuiltInRomDatabase, "ac621d9fcada302ba6965768229ef130630bc525", "Astro Dodge", true, "originalChip8", 15,
       {"memoryLeaveIUnchanged", "vblank", "logic"}},
      {&romdb::kBuiltInRomDatabase, "0068ff5421f5d62a1ae1c814c68716ddb65cec5b", "Master B8", true, "xochip", 100,
       {"wrap"}},
      {&kTestRomDatabase, "ef0f1fee39032cbbfe26878d294fe853f029581e", "Probe One", true, "originalChip8", 15,
       {"vblank", "logic"}},
      // megachip8 skipped for the next; its own tickrate.
      {&kTestRomDatabase, "6ccc1bd3077fe9e0d7476d12946af19844ae6c3a", "Probe Two", true, "superchip", 45,
       {"shift", "memoryLeaveIUnchanged", "jump"}},
      // Its overrides both clear a rule of the platform and set one it does not have.
      {&kTestRomDatabase, "958a5db8719603877bdc41c14b1f0ae4c4158308", "Probe Three", true, "superchip1", 30,
       {"memoryIncrementByX", "jump", "vblank"}},
      {&kTestRomDatabase, "cd185123b0912684f20527a3a07025aa6d7a7639", "Probe Eight", false, "megachip8", 1000,
       {"shift", "memoryLeaveIUnchanged", "jump"}},
  };
  for (const auto& c : cases) {
    romdb::Sha1 sha1{};
    ASSERT_TRUE(romdb::ParseSha1(c.sha1, sha1));
    const romdb::RomChoice choice = romdb::Choose(*c.db, sha1);
    ASSERT_NE(choice.rom, nullptr) << c.what;
    EXPECT_EQ(std::string(choice.rom->title), c.what);
    EXPECT_TRUE(choice.hasPlatform) << c.what;
    EXPECT_EQ(choice.runnable, c.runnable) << c.what;
    EXPECT_EQ(c.db->Of(choice.platform).id, std::string(c.platform)) << c.what;
    EXPECT_EQ(choice.instructionsPerFrame, c.ipf) << c.what;
    std::set<std::string> rulesTrue;
    for (std::size_t r = 0; r < romdb::kRuleCount; ++r) {
      EXPECT_TRUE(choice.rules.Gives(Rule(r))) << c.what << " " << kRuleNames[r];
      if (choice.rules.Value(Rule(r))) rulesTrue.insert(kRuleNames[r]);
    }
    EXPECT_EQ(rulesTrue, c.rulesTrue) << c.what;
  }
  // A probe's bytes are what the test table was written for: the assembler's bytes, the standard hash.
  for (int tag = 1; tag <= 9; ++tag) {
    EXPECT_NE(kTestRomDatabase.Find(romdb::Sha1Of(RulesProbe(tag))), nullptr) << "probe " << tag;
  }
  EXPECT_EQ(romdb::Choose(romdb::kBuiltInRomDatabase, romdb::Sha1Of(RulesProbe(1))).rom, nullptr);
  EXPECT_EQ(romdb::Choose(romdb::kBuiltInRomDatabase, romdb::Sha1{}).rom, nullptr);
}

TEST(RomDatabase, DescribesATitleWithItsAuthorsAndYear) {
  const struct {
    const romdb::RomDatabase* db;
    const char* sha1;
    const char* text;
  } cases[] = {
      {&romdb::kBuiltInRomDatabase, "004fa49c91fbd387484bda62f843e8c5bd2c53d2", "Lainchain (Ashton Harding, 2018)"},
      {&romdb::kBuiltInRomDatabase, "032408f1f1d8e6058ecf0f23f421783c87701b39",
       "Trip-8 Demo (Revival Studios, Martijn Wenting, 2008)"},
      {&romdb::kBuiltInRomDatabase, "018442698067c95d67e27a94e6642c11f049f108", "1D Cellular Automata (SharpenedSpoon, 2014)"},
      {&romdb::kBuiltInRomDatabase, "016345d75eef34448840845a9590d41e6bfdf46a", "Clock Program"},
      {&kTestRomDatabase, "a12f302727dd78c3c2d08d8f8d0e9fa7d5a4d647", "Probe Five (1999)"},
  };
  for (const auto& c : cases) {
    romdb::Sha1 sha1{};
    ASSERT_TRUE(romdb::ParseSha1(c.sha1, sha1));
    const romdb::RomInfo* rom = c.db->Find(sha1);
    ASSERT_NE(rom, nullptr) << c.sha1;
    EXPECT_EQ(romdb::Describe(*rom), c.text);
  }
}

}  // namespace
}  // namespace pw::test
