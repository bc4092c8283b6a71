// Writes the C++ table of romdb/rom_database.h from the CHIP-8 database's roms.json and
// platforms.json, at build time:
//   pixelwren-romdb-table ROMS.json PLATFORMS.json OUT.cpp NAMESPACE NAME
// defines `const pw::romdb::RomDatabase NAMESPACE::NAME`. Every field of the files is either
// carried into the table or refused: a field it does not know, a platform, rule or control it
// does not know, a malformed hash or colour, a hash (or any key) given twice stops the build with
// the ROM's hash and the reason, so nothing of the data is silently left out.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/machine_rules.h"

namespace {

using nlohmann::json;

struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The names, in the order of romdb's enums.
const std::vector<std::string> kPlatformIds = {"originalChip8", "hybridVIP", "modernChip8", "chip8x", "chip48",
                                               "superchip1", "superchip", "megachip8", "xochip"};
const std::vector<std::string> kPlatformEnums = {"OriginalChip8", "HybridVip", "ModernChip8", "Chip8x", "Chip48",
                                                 "Superchip1", "Superchip", "Megachip8", "Xochip"};
const std::vector<std::string> kRules = [] {
  std::vector<std::string> names;
  for (const pw::DatabaseRule& r : pw::kDatabaseRules) names.emplace_back(r.name);
  return names;
}();
const std::vector<std::string> kControls = {"up", "down", "left", "right", "a", "b", "player2Up", "player2Down"};
constexpr std::size_t kMaxPlatforms = 8;

std::size_t IndexOf(const std::vector<std::string>& names, const std::string& name, const std::string& what) {
  const auto it = std::find(names.begin(), names.end(), name);
  if (it == names.end()) throw Failure("unknown " + what + " '" + name + "'");
  return std::size_t(it - names.begin());
}

// The parser keeps the last of two equal keys of an object and drops the first without a word:
// two entries of one ROM's hash (or a field given twice) are refused instead.
json Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Failure("cannot read " + path);
  std::vector<std::vector<std::string>> keys;  // of each object open, the keys so far
  std::string twice;
  const json::parser_callback_t seeKeys = [&](int, json::parse_event_t event, json& parsed) {
    if (event == json::parse_event_t::object_start) keys.emplace_back();
    if (event == json::parse_event_t::object_end && !keys.empty()) keys.pop_back();
    if (event == json::parse_event_t::key && !keys.empty() && twice.empty()) {
      const std::string key = parsed.get<std::string>();
      std::vector<std::string>& seen = keys.back();
      if (std::find(seen.begin(), seen.end(), key) != seen.end()) twice = key;
      seen.push_back(key);
    }
    return true;
  };
  json parsed;
  try {
    parsed = json::parse(in, seeKeys);
  } catch (const json::exception& e) {
    throw Failure(path + ": " + e.what());
  }
  if (!twice.empty()) throw Failure("'" + twice + "' is given twice in one object (an entry would be left out)");
  return parsed;
}

// A C++ string literal: printable ASCII as it is, everything else (UTF-8 included) as octal escapes.
std::string Literal(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (b >= 0x20 && b < 0x7F && c != '?') {  // '?': no trigraphs
      out += c;
    } else {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\%03o", b);
      out += esc;
    }
  }
  return out + "\"";
}

std::string TextOr(const json& entry, const char* field) {
  const auto it = entry.find(field);
  if (it == entry.end() || it->is_null()) return "";
  if (!it->is_string()) throw Failure(std::string(field) + " is not text");
  return it->get<std::string>();
}

std::string Rules(const json& rules) {
  if (!rules.is_object()) throw Failure("rules are not an object");
  unsigned given = 0, values = 0;
  for (const auto& [name, value] : rules.items()) {
    const std::size_t r = IndexOf(kRules, name, "rule");
    if (!value.is_boolean()) throw Failure("rule '" + name + "' is not true or false");
    given |= 1u << r;
    if (value.get<bool>()) values |= 1u << r;
  }
  std::string text = "{";  // appended piece by piece: g++ 12 warns falsely of "{" + std::to_string(...)
  text += std::to_string(given);
  text += ", ";
  text += std::to_string(values);
  return text += "}";
}

std::uint32_t Colour(const json& value) {
  if (!value.is_string()) throw Failure("a colour is not text");
  const std::string text = value.get<std::string>();
  if (text.size() != 7 || text[0] != '#' ||
      text.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos) {
    throw Failure("the colour '" + text + "' is not #RRGGBB");
  }
  return std::uint32_t(std::stoul(text.substr(1), nullptr, 16));
}

std::string Hex(std::uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%06X", unsigned(v));
  return text;
}

std::string Sha1Bytes(const std::string& hash) {
  if (hash.size() != 40 || hash.find_first_not_of("0123456789abcdef") != std::string::npos) {
    throw Failure("the hash is not 40 lower-case hexadecimal digits");
  }
  std::string out = "{";
  for (std::size_t i = 0; i < 40; i += 2) out += (i ? ", 0x" : "0x") + hash.substr(i, 2);
  return out + "}";
}

std::string PlatformTable(const json& platforms) {
  if (!platforms.is_array()) throw Failure("platforms.json is not a list");
  std::vector<std::string> rows(kPlatformIds.size());
  for (const json& p : platforms) {
    for (const auto& [field, value] : p.items()) {
      if (field != "id" && field != "name" && field != "displayResolutions" && field != "defaultTickrate" &&
          field != "quirks") {
        throw Failure("platform field '" + field + "' is not known");
      }
    }
    const std::string id = p.at("id").get<std::string>();
    const std::size_t i = IndexOf(kPlatformIds, id, "platform");
    if (!rows[i].empty()) throw Failure("platform '" + id + "' given twice");
    bool hires = false;
    for (const json& r : p.at("displayResolutions")) hires = hires || r.get<std::string>() == "128x64";
    const int tickrate = p.at("defaultTickrate").get<int>();
    if (tickrate <= 0) throw Failure("platform '" + id + "' has no instructions a frame");
    rows[i] = "    {Platform::" + kPlatformEnums[i] + ", " + Literal(id) + ", " +
              Literal(p.at("name").get<std::string>()) + ", " + std::to_string(tickrate) + ", " +
              (hires ? "true" : "false") + ", " + Rules(p.at("quirks")) + "},\n";
  }
  std::string out;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].empty()) throw Failure("platform '" + kPlatformIds[i] + "' is missing");
    out += rows[i];
  }
  return out;
}

// One ROM's row; its rule overrides, if any, become an array of their own in `before`.
std::string RomRow(const std::string& hash, const json& e, std::size_t index, std::string& before) {
  for (const auto& [field, value] : e.items()) {
    static const std::vector<std::string> known = {"title", "authors", "release", "file", "platforms",
                                                   "tickrate", "quirkyPlatforms", "keys", "colors"};
    IndexOf(known, field, "field");
  }
  std::string authors;
  if (const auto it = e.find("authors"); it != e.end() && !it->is_null()) {
    for (const json& a : *it) authors += (authors.empty() ? "" : ", ") + a.get<std::string>();
  }
  std::string platforms;
  const json& list = e.at("platforms");
  if (list.size() > kMaxPlatforms) throw Failure("more than " + std::to_string(kMaxPlatforms) + " platforms");
  for (const json& p : list) {
    platforms += (platforms.empty() ? "Platform::" : ", Platform::") +
                 kPlatformEnums[IndexOf(kPlatformIds, p.get<std::string>(), "platform")];
  }
  int tickrate = 0;
  if (const auto it = e.find("tickrate"); it != e.end()) {
    tickrate = it->get<int>();
    if (tickrate <= 0) throw Failure("tickrate " + std::to_string(tickrate) + " is not above 0");
  }
  std::string overrides = "{}";
  if (const auto it = e.find("quirkyPlatforms"); it != e.end()) {
    const std::string name = "kOverrides" + std::to_string(index);
    before += "constexpr PlatformRules " + name + "[] = {";
    for (const auto& [platform, rules] : it->items()) {
      before += "{Platform::" + kPlatformEnums[IndexOf(kPlatformIds, platform, "platform")] + ", " +
                Rules(rules) + "}, ";
    }
    before += "};\n";
    overrides = "std::span<const PlatformRules>(" + name + ")";
  }
  std::vector<int> keys(kControls.size(), -1);
  if (const auto it = e.find("keys"); it != e.end()) {
    for (const auto& [control, key] : it->items()) {
      const int k = key.get<int>();
      if (k < 0 || k > 15) throw Failure("key " + std::to_string(k) + " of '" + control + "' is not 0 to 15");
      keys[IndexOf(kControls, control, "control")] = k;
    }
  }
  std::string keyText;
  for (const int k : keys) keyText += (keyText.empty() ? "" : ", ") + std::to_string(k);
  std::string colours = "{}";
  if (const auto it = e.find("colors"); it != e.end()) {
    std::string pixels;
    std::size_t count = 0;
    std::int64_t buzzer = -1, silence = -1;
    for (const auto& [field, value] : it->items()) {
      if (field == "pixels") {
        if (value.size() < 2 || value.size() > 4) throw Failure("not 2 to 4 pixel colours");
        for (const json& c : value) pixels += (count++ ? ", " : "") + Hex(Colour(c));
      } else if (field == "buzzer") {
        buzzer = Colour(value);
      } else if (field == "silence") {
        silence = Colour(value);
      } else {
        throw Failure("colour field '" + field + "' is not known");
      }
    }
    colours = "{{" + pixels + "}, " + std::to_string(count) + ", " +
              (buzzer < 0 ? "-1" : Hex(std::uint32_t(buzzer))) + ", " +
              (silence < 0 ? "-1" : Hex(std::uint32_t(silence))) + "}";
  }
  return "    {" + Sha1Bytes(hash) + ",\n     " + Literal(e.at("title").get<std::string>()) + ", " +
         Literal(authors) + ", " + Literal(TextOr(e, "release")) + ", " + Literal(e.at("file").get<std::string>()) +
         ",\n     {" + platforms + "}, " + std::to_string(list.size()) + ", " + std::to_string(tickrate) + ", " +
         overrides + ", {" + keyText + "}, " + colours + "},\n";
}

std::string Generate(const json& roms, const json& platforms, const std::string& ns, const std::string& name) {
  std::string before, rows;
  const json& entries = roms.at("roms");
  if (!entries.is_object() || entries.empty()) throw Failure("roms.json has no ROMs");
  // nlohmann's objects keep their keys sorted, so the rows come out in the order Find searches.
  std::size_t index = 0;
  for (const auto& [hash, entry] : entries.items()) {
    try {
      rows += RomRow(hash, entry, index++, before);
    } catch (const std::exception& e) {
      throw Failure("ROM " + hash + ": " + e.what());
    }
  }
  std::ostringstream out;
  out << "// Generated by tools/romdb/generate_table.cpp from the CHIP-8 database's JSON files: do not edit.\n"
      << "#include \"romdb/rom_database.h\"\n\n"
      << "namespace " << ns << " {\n\nusing namespace pw::romdb;\n\nnamespace {\n\n"
      << before << "\nconstexpr RomInfo kRoms[] = {\n" << rows << "};\n\n"
      << "constexpr PlatformInfo kPlatforms[] = {\n" << PlatformTable(platforms) << "};\n\n}  // namespace\n\n"
      << "extern const RomDatabase " << name << ";\n"
      << "const RomDatabase " << name << " = {kRoms, kPlatforms, "
      << Literal(roms.contains("source") ? roms.at("source").get<std::string>() : std::string()) << "};\n\n"
      << "}  // namespace " << ns << "\n";
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::cerr << "usage: pixelwren-romdb-table ROMS.json PLATFORMS.json OUT.cpp NAMESPACE NAME\n";
    return 64;
  }
  const std::string outPath = argv[3];
  try {
    const std::string text = Generate(Read(argv[1]), Read(argv[2]), argv[4], argv[5]);
    // Written beside and renamed, so that a failed run leaves no half table for the build to take.
    const std::string partial = outPath + ".partial";
    {
      std::ofstream out(partial, std::ios::binary | std::ios::trunc);
      out << text;
      out.close();
      if (!out) throw Failure("cannot write " + partial);
    }
    if (std::rename(partial.c_str(), outPath.c_str()) != 0) throw Failure("cannot rename " + partial);
  } catch (const std::exception& e) {
    std::cerr << "pixelwren-romdb-table: " << argv[1] << ": " << e.what() << "\n";
    return 1;
  }
  return 0;
}
