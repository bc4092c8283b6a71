// pixelwren --identify: a line a file with its SHA-1 and what the database says of it, over the
// tests' own table in the test's process, and the program's statuses through its own process.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/identify.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/program.h"
#include "tests/support/rom_table.h"

namespace pw::test {
namespace {

namespace fs = std::filesystem;

TEST(Identify, NamesEachFileWithItsHashTitlePlatformAndPace) {
  const fs::path dir = TestFolder("", /*fresh=*/true);
  const std::string one = TempFile("one.ch8", RulesProbe(1)), two = TempFile("two.ch8", RulesProbe(2)),
                    four = TempFile("four.xo8", RulesProbe(4)), three = TempFile("three.ch8", RulesProbe(3)),
                    nine = TempFile("nine.sc8", RulesProbe(9)), eight = TempFile("eight.mc8", RulesProbe(8)),
                    unknown = TempFile("unknown.ch8", Asm("loop: JP loop")),
                    longest = TempFile("longest.ch8", std::vector<std::uint8_t>(7681, 0x12)),
                    tooLong = TempFile("too long.ch8", std::vector<std::uint8_t>(65025, 0x12));
  const std::string folder = dir.string(), missing = (dir / "missing.ch8").string();
  // Names with a line break and an escape sequence: one line each, nothing for the terminal to obey.
  const std::string split = TempFile("new\nline.ch8", Asm("loop: JP loop")), escape = (dir / "\x1b[2J.ch8").string();
  const std::string lineOne = "ef0f1fee39032cbbfe26878d294fe853f029581e  " + one +
                              ": Probe One (Pixelwren tests, 2026), originalChip8 (Cosmac VIP CHIP-8) as chip8, 15 instructions a frame\n";
  const std::string lineUnknown = "92a5652d382a18e89c4881ec57041fc7d885ca80  " + unknown + ": not in the CHIP-8 database\n";
  const struct {
    std::vector<std::string> files;
    int status;
    std::string out, err;
  } cases[] = {
      {{one, two, three, nine},
       0,
       lineOne + "6ccc1bd3077fe9e0d7476d12946af19844ae6c3a  " + two +
           ": Probe Two (Ann, Bo, 2024), superchip (Superchip 1.1) as schip, 45 instructions a frame\n"
           "958a5db8719603877bdc41c14b1f0ae4c4158308  " + three +
           ": Probe Three, superchip1 (Superchip 1.0) as superchip1, 30 instructions a frame\n"
           "b6702af5ab73fc7dbe5e964ac040db54c5d3e158  " + nine +
           ": Probe Nine, superchip (Superchip 1.1) as schip, 30 instructions a frame\n",
       ""},
      {{four}, 0, "b3dd031414bf3f0a8d4e5c8817082e223206e124  " + four + ": Probe Four (Pixelwren tests), xochip (XO-CHIP) as xochip, 1000 instructions a frame\n", ""},
      // Known but of a platform Pixelwren does not run: known all the same.
      {{eight}, 0, "cd185123b0912684f20527a3a07025aa6d7a7639  " + eight + ": Probe Eight, megachip8 (MEGA-CHIP): not run by Pixelwren\n", ""},
      {{one, unknown}, 3, lineOne + lineUnknown, ""},
      {{unknown, unknown}, 3, lineUnknown + lineUnknown, ""},
      // A file that cannot be a ROM is said on the error stream; the others are still identified.
      {{missing, one, folder, unknown},
       1,
       lineOne + lineUnknown,
       "pixelwren: cannot identify '" + missing + "': No such file or directory\n"
       "pixelwren: cannot identify '" + folder + "': it is a folder, not a file\n"},
      {{split, escape},
       1,
       "92a5652d382a18e89c4881ec57041fc7d885ca80  " + folder + "/new\\x0Aline.ch8: not in the CHIP-8 database\n",
       "pixelwren: cannot identify '" + folder + "/\\x1B[2J.ch8': No such file or directory\n"},
      {{tooLong, longest},
       1,
       "47e235a6e01a9d86c6d75f3fa6e798affa8d9ed0  " + longest + ": not in the CHIP-8 database\n",
       "pixelwren: cannot identify '" + tooLong + "': it is longer than 65024 bytes, too long for a ROM\n"},
  };
  for (const auto& c : cases) {
    const IdentifyResult r = Identify(c.files, kTestRomDatabase);
    EXPECT_EQ(r.status, c.status) << c.files.front();
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
  }
}

TEST(Identify, ThroughTheProgramGivesItsStatusAndLines) {
  const fs::path dir = TestFolder("", /*fresh=*/true);
  const std::string unknown = TempFile("unknown.ch8", Asm("loop: JP loop"));
  const ProcessResult r = RunPixelwren({"--identify", unknown}, dir);
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_EQ(r.out, "92a5652d382a18e89c4881ec57041fc7d885ca80  " + unknown + ": not in the CHIP-8 database\n");
  EXPECT_EQ(r.err, "");
  const ProcessResult missing = RunPixelwren({"--identify", (dir / "missing.ch8").string()}, dir);
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_NE(missing.err.find("No such file or directory"), std::string::npos) << missing.err;
  const ProcessResult none = RunPixelwren({"--identify"}, dir);
  EXPECT_EQ(none.status, 64);
  EXPECT_NE(none.err.find("--identify needs a ROM"), std::string::npos) << none.err;
}

}  // namespace
}  // namespace pw::test
