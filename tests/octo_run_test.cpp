// An Octo source (.8o) given to the runner as its ROM: assembled and run on the machine its
// instructions need (or the one --machine names), and a source that does not assemble refused
// with the assembler's message.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/support/files.h"
#include "tests/support/process.h"

namespace pw::test {
namespace {

namespace fs = std::filesystem;

fs::path Source(const fs::path& dir, const std::string& name, const std::string& text) {
  std::ofstream(dir / name, std::ios::binary) << text;
  return dir / name;
}

std::string Field(const std::string& state, const std::string& name) {
  const std::size_t at = state.find("\"" + name + "\":");
  if (at == std::string::npos) return "";
  const std::size_t start = at + name.size() + 3;
  return state.substr(start, state.find_first_of(",}", start) - start);
}

TEST(OctoRun, ASourceRunsOnTheMachineItsInstructionsNeed) {
  const fs::path dir = TestFolder("", true);
  const struct {
    const char* source;
    const char* machine;
  } cases[] = {
      {": main v3 := 7 loop again", "\"chip8\""},
      {": main hires v3 := 7 loop again", "\"schip\""},
      {": main plane 2 v3 := 7 loop again", "\"xochip\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    const fs::path source = Source(dir, "prog.8o", c.source);
    const ProcessResult r = RunPixelwren({"--headless", source.string(), "--max-instructions", "100", "--state", "-"}, dir);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Field(r.out, "machine"), c.machine) << r.out;
    EXPECT_NE(r.out.find("\"V\":[0,0,0,7"), std::string::npos) << r.out;
  }
  // --machine names the machine: the source is assembled for it.
  const fs::path source = Source(dir, "prog.8o", ": main v3 := 7 loop again");
  ProcessResult r = RunPixelwren({"--headless", source.string(), "--machine", "pixelwren", "--max-instructions", "100",
                                  "--state", "-"}, dir);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Field(r.out, "machine"), "\"pixelwren\"");
  Source(dir, "hires.8o", ": main\n  hires\n");
  r = RunPixelwren({"--headless", (dir / "hires.8o").string(), "--machine", "chip8", "--state", "-"}, dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("hires.8o:2:3: 'hires' (00FF) is an instruction of SUPER-CHIP"), std::string::npos) << r.err;
}

TEST(OctoRun, ASourceThatDoesNotAssembleIsRefusedWithTheAssemblersMessage) {
  const fs::path dir = TestFolder("", true);
  const fs::path source = Source(dir, "bad.8o", ": main\n  v0 := 999\n");
  const ProcessResult r = RunPixelwren({"--headless", source.string(), "--state", "-"}, dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("could not open the ROM file \"" + source.string() + "\": it does not assemble:\n" +
                       source.string() + ":2:9: '999' is 0x3E7, and a byte is -0x80 to 0xFF\n    v0 := 999\n          ^\n"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.out, "");
}

TEST(OctoRun, IdentifyNamesASourceByTheRomItMakes) {
  const fs::path dir = TestFolder("", true);
  const std::string smile = std::string(PIXELWREN_SOURCE_DIR) + "/tests/data/octo/demos/smile.8o";
  const ProcessResult r = RunPixelwren({"--identify", smile}, dir);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "a6ad3ff3a6e969f87535e9733850630e9d221e51  " + smile +
                       ": Smile, originalChip8 (Cosmac VIP CHIP-8) as chip8, 15 instructions a frame\n");
}

TEST(OctoRun, BreakTakesALabelOfTheSource) {
  const fs::path dir = TestFolder("", true);
  const fs::path source = Source(dir, "prog.8o", ": main\n  v0 := 1\n  later\n  loop again\n: later\n  v1 := 2\n;\n");
  ProcessResult r = RunPixelwren({"--headless", source.string(), "--break", "later", "--state", "-"}, dir);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Field(r.out, "stop"), "\"break\"") << r.out;
  EXPECT_EQ(Field(r.out, "stopAt"), std::to_string(0x206)) << r.out;
  r = RunPixelwren({"--headless", source.string(), "--break", "nowhere", "--state", "-"}, dir);
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.err.find("--break nowhere: '" + source.string() + "' has no label of that name"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace pw::test
