/*
 * Runs a ROM through the same option parsing and headless run as the command line, then reads back
 * the files that it wrote. RunOnMachine gathers them in a RunResult, and ExpectRunState checks
 * words against that: memory words against the raw bytes, the others against fields cut from the
 * JSON text. The JSON is searched as text, not parsed, so Field depends on how the runner lays it
 * out.
 */
#include "tests/support/machine_run.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "app/options.h"
#include "tests/support/files.h"

namespace pw::test {
namespace {

std::int64_t Number(const std::string& t) {
  std::size_t used = 0;
  const long long v = std::stoll(t, &used, 0);
  if (used != t.size()) ADD_FAILURE() << "bad number: " << t;
  return v;
}

// The text of a field of the runner's JSON: a number, true/false, a string's content or an array.
std::string Field(const std::string& json, const std::string& name) {
  // Matches the first place where the quoted name is followed directly by a colon, with no blank
  // between.
  const std::string key = "\"" + name + "\":";
  const std::size_t at = json.find(key);
  // No number starts with "?", so a missing numeric field makes stoll throw in Number, and a
  // missing text field fails its comparison.
  if (at == std::string::npos) return "?";
  std::size_t from = at + key.size();
  if (json[from] == '"') {
    const std::size_t end = json.find('"', from + 1);
    return json.substr(from + 1, end - from - 1);
  }
  if (json[from] == '[') {
    // Ends at the first bracket, so it suits flat arrays: "V":[1,2] gives 1,2.
    const std::size_t end = json.find(']', from);
    return json.substr(from + 1, end - from - 1);
  }
  const std::size_t end = json.find_first_of(",}", from);
  return json.substr(from, end - from);
}

}  // namespace

RunResult RunOnMachine(const std::vector<std::uint8_t>& rom, const std::string& machine,
                       const std::vector<std::string>& args) {
  // Emptied for each run, so that a run which writes no file cannot pass off an earlier one's
  // output as its own. A second run on the same machine in one test therefore removes the first
  // one's files.
  const std::string folder = TestFolder("run-" + machine, /*fresh=*/true).string();
  const std::string romPath = folder + "/program.ch8";
  // The temporary stream closes at the end of this statement, so the ROM is on disk before the
  // runner opens it.
  std::ofstream(romPath, std::ios::binary).write(reinterpret_cast<const char*>(rom.data()), std::streamsize(rom.size()));
  std::vector<std::string> all = {"pixelwren", "--headless", romPath, "--machine", machine,
                                  "--state", folder + "/state.json", "--memory", folder + "/memory.bin",
                                  "--trace", folder + "/trace.txt"};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers lead into the strings of all, which must not grow or change from here on.
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  RunResult run;
  Options options;
  std::string error;
  if (!ParseOptions(int(all.size()), argv.data(), options, error)) {
    ADD_FAILURE() << "bad options: " << error;
    // status is still -1 and the outputs are empty.
    return run;
  }
  run.status = RunHeadless(options);
  run.state = ReadAll(folder + "/state.json");
  run.memory = ReadBytes(folder + "/memory.bin");
  run.trace = ReadAll(folder + "/trace.txt");
  return run;
}

void ExpectRunState(const RunResult& run, std::string_view words) {
  std::istringstream in{std::string(words)};
  std::string word;
  const std::string& j = run.state;
  while (in >> word) {
    const std::size_t eq = word.find('=');
    const std::string name = word.substr(0, eq), value = word.substr(eq + 1);
    if (name.size() == 2 && name[0] == 'V') {
      const int r = std::stoi(name.substr(1), nullptr, 16);
      std::istringstream regs(Field(j, "V"));
      std::string v;
      // Reads and discards up to the register wanted: V2 takes three items and keeps the third.
      for (int k = 0; k <= r; ++k) std::getline(regs, v, ',');
      EXPECT_EQ(Number(v), Number(value)) << name << " in " << j;
    } else if (name == "I" || name == "PC" || name == "SP" || name == "DT" || name == "ST" || name == "planes" ||
               name == "pitch") {
      EXPECT_EQ(Number(Field(j, name)), Number(value)) << name << " in " << j;
    } else if (name == "stop" || name == "extended" || name == "machine") {
      EXPECT_EQ(Field(j, name), value) << j;
    } else if (name == "pattern") {  // its bytes, as the runner writes them: 240,240,...
      EXPECT_EQ(Field(j, name), value) << j;
    } else if (name == "fault") {
      std::string part = value;
      // Words are split at blanks, so a message part has to carry '_' in their place.
      for (char& c : part) c = c == '_' ? ' ' : c;
      if (part == "none") {
        // With no fault the field is a bare null, which Field returns as the text "null".
        EXPECT_EQ(Field(j, "fault"), "null") << j;
      } else {
        EXPECT_NE(Field(j, "fault").find(part), std::string::npos) << "fault " << part << " in " << j;
      }
    } else if (name.rfind("M[", 0) == 0) {
      std::size_t a = std::size_t(Number(name.substr(2, name.size() - 3)));
      std::istringstream bytes(value);
      std::string b;
      while (std::getline(bytes, b, ',')) {
        // Guards the index below, also when the memory file was not read; on failure it leaves the
        // function, and later words go unchecked.
        ASSERT_LT(a, run.memory.size()) << name;
        EXPECT_EQ(run.memory[a], Number(b)) << "M[" << a << "]";
        ++a;
      }
    } else {
      ADD_FAILURE() << "unknown state word " << word;
    }
  }
}

}  // namespace pw::test
