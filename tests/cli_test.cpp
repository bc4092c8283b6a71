// The command line through the program's own process: usage, the headless runner's
// outputs, its script and its exit status.

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "host/surface.h"
#include "tests/support/png_file.h"
#include "tests/support/process.h"
#include "tests/support/program.h"

namespace pw::test {
namespace {

namespace fs = std::filesystem;

using Result = ProcessResult;

class Cli : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = TestFolder("", /*fresh=*/true);
  }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string Rom(const std::vector<std::uint8_t>& bytes, const std::string& name = "rom.ch8") {
    return TempFile(name, bytes);
  }

  Result Run(const std::vector<std::string>& args) { return RunPixelwren(args, dir_); }

  // The trace's lines, without their CR LF.
  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
      lines.push_back(text.substr(start, end - start));
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
  }

  fs::path dir_;
};

TEST_F(Cli, HelpAndVersion) {
  Result help = Run({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* option : {"--headless", "--max-instructions", "--tick-every", "--event", "keydown:CODE",
                             "--trace", "--screenshot", "--state", "--memory", "--keys", "--scale", "--identify"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
  EXPECT_EQ(help.err, "");
  Result version = Run({"--version"});
  EXPECT_EQ(version.status, 0);
  // The version's line, then the notice of the ROM facts the program carries (desktop_test.cpp).
  EXPECT_EQ(version.out.substr(0, version.out.find('\n') + 1), std::string("pixelwren ") + PIXELWREN_VERSION + "\n");
  EXPECT_NE(version.out.find("CHIP-8 database"), std::string::npos) << version.out;
  EXPECT_EQ(version.err, "");
}

// A refused command line reaches the shell as status 64, the reason on standard error and nothing
// on standard output (every refusal and its reason: options_test.cpp). Which names are standard
// output depends on where the process's own goes, so those cases run here.
TEST_F(Cli, BadUsageIsStatus64WithAMessage) {
  const std::string rom = Rom(Asm({"JP 0x200"}));
  const struct {
    std::vector<std::string> args;
    const char* says;  // part of the message
  } cases[] = {
      {{"--frobnicate"}, "unknown option '--frobnicate'"},
      {{"--headless", rom, "--speed", "1001"}, "'1001'"},
      {{"--headless", rom, "--event", "5: reset"}, "--event '5: reset'"},
      {{"--headless", rom, "--trace", rom}, "would write over the ROM"},
      {{"--headless", rom, "--trace", "-", "--state", "/dev/stdout"},
       "only one of --trace and --state can go to standard output"},
      {{"--headless", rom, "--trace", "/dev/stdout", "--state", "-"},
       "only one of --trace and --state can go to standard output"},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const auto& a : c.args) shown += a + " ";
    Result r = Run(c.args);
    EXPECT_EQ(r.status, 64) << shown;
    EXPECT_EQ(r.err.rfind("pixelwren: ", 0), 0u) << shown << "\n" << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << shown << "\n" << r.err;
    EXPECT_NE(r.err.find("\nTry 'pixelwren --help'.\n"), std::string::npos) << shown << "\n" << r.err;
    EXPECT_EQ(r.out, "") << shown;
  }
  EXPECT_EQ(ReadAll(rom), std::string("\x12\x00", 2));  // not written over
}

// However many digits a number has, leading zeros count for nothing.
TEST_F(Cli, ANumberMayHaveAnyNumberOfLeadingZeros) {
  const std::string rom = Rom(Asm({"ADD V0, 1", "JP 0x200"}));
  const std::string state = Path("state.json");
  Result r = Run({"--headless", rom, "--tick-every", "1", "--max-instructions", std::string(30, '0') + "7",
                  "--event", std::string(25, '0') + "3:keydown:101", "--state", state});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(ReadAll(state).find("\"instructions\":7,"), std::string::npos) << ReadAll(state);
  EXPECT_NE(ReadAll(state).find("\"keyPressed\":5,"), std::string::npos) << ReadAll(state);
}

// The bytes F0 90 F0 at (2, 3) in the 64x32 mode: a ring of 4x4 blocks, the rest of the
// drawing area black.
TEST_F(Cli, TheScreenshotIsTheWholeDrawingAreaOnePixelPerSurfacePixel) {
  const std::string rom = Rom(Asm({
      "LD V1, 2",             // 200: V1 := 2
      "LD V2, 3",             // 202: V2 := 3
      "LD I, 0x20C",          // 204: I := 20C
      "DRW V1, V2, 3",        // 206: draw 3 rows at (V1, V2)
      "JP 0x208",             // 208: jump to itself
      "DW 0x0000",            // 20A
      "DB 0xF0, 0x90, 0xF0",  // 20C: the sprite
  }));
  const std::string png = Path("screen.png");
  Result r = Run({"--headless", rom, "--max-instructions", "100", "--tick-every", "10", "--screenshot", png});
  ASSERT_EQ(r.status, 0) << r.err;

  const char* const sprite[] = {"####", "#..#", "####"};
  std::vector<std::uint32_t> expected(std::size_t(kSurfaceWidth) * kSurfaceHeight, 0x000000);
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 4; ++col) {
      if (sprite[row][col] != '#') continue;
      const int c = 2 + col, y0 = 4 * (3 + row);
      for (int y = y0; y < y0 + 4; ++y) {
        for (int x = 1 + 4 * c; x < 5 + 4 * c; ++x) expected[std::size_t(y * kSurfaceWidth + x)] = 0x00C8FF;
      }
    }
  }
  const PngPicture got = ReadPng(png);
  ASSERT_TRUE(got.ok()) << got.error;
  ASSERT_EQ(got.width, kSurfaceWidth);
  ASSERT_EQ(got.height, kSurfaceHeight);
  int wrong = 0;
  for (std::size_t i = 0; i < expected.size(); ++i) wrong += got.rgb[i] != expected[i];
  EXPECT_EQ(wrong, 0);
}

// E19E skips while keypad 5 (slot 5) is down: a keydown at clock 50 lands after the 50th
// instruction, so the E19E that runs as the 52nd skips and the 53rd line is at 206.
TEST_F(Cli, AScriptedKeyDownReachesSkipIfKeyPressedAtItsTime) {
  const std::string rom = Rom(Asm({
      "LD V1, 5",  // 200: V1 := 5
      "SKP V1",    // 202: skip if the key of V1 is down
      "JP 0x202",  // 204: back to 202
      "LD VA, 1",  // 206: VA := 1
      "JP 0x208",  // 208: jump to itself
  }));
  const std::string trace = Path("trace.txt"), state = Path("state.json");
  Result r = Run({"--headless", rom, "--max-instructions", "60", "--tick-every", "7", "--event", "50:keydown:101",
                  "--trace", trace, "--state", state});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto lines = Lines(ReadAll(trace));
  ASSERT_EQ(lines.size(), 60u);
  EXPECT_EQ(lines[0], "200: 6 1 0 5 -> LoadRegWithConstant");
  EXPECT_EQ(lines[49], "202: E 1 9 E -> SkipIfKeyPressed");
  EXPECT_EQ(lines[50], "204: 1 2 0 2 -> JumpToAddress");
  EXPECT_EQ(lines[51], "202: E 1 9 E -> SkipIfKeyPressed");
  EXPECT_EQ(lines[52], "206: 6 A 0 1 -> LoadRegWithConstant");
  EXPECT_EQ(lines[53], "208: 1 2 0 8 -> JumpToAddress");
  const std::string json = ReadAll(state);
  EXPECT_NE(json.find("\"keyPressed\":5,"), std::string::npos) << json;
  EXPECT_NE(json.find("\"V\":[0,5,0,0,0,0,0,0,0,0,1,0,0,0,0,0]"), std::string::npos) << json;
  EXPECT_NE(json.find("\"instructions\":60,"), std::string::npos) << json;

  // Without the key the loop never ends.
  Result none = Run({"--headless", rom, "--max-instructions", "60", "--tick-every", "7", "--state", state});
  ASSERT_EQ(none.status, 0) << none.err;
  EXPECT_NE(ReadAll(state).find("\"V\":[0,5,0,0,0,0,0,0,0,0,0,0,0,0,0,0]"), std::string::npos);
}

TEST_F(Cli, AFaultIsStatus2AndTheOutputsAreStillWritten) {
  const std::vector<std::uint8_t> program = {
      0x6A, 0x2A,  // 200: VA := 2A
      0x22, 0x02,  // 202: call 202, for ever: the 258th call finds the stack full
  };
  const std::string rom = Rom(program);
  const std::string memory = Path("memory.bin"), png = Path("screen.png");
  Result r = Run({"--headless", rom, "--tick-every", "1", "--no-debug", "--trace", "-", "--state", Path("state.json"),
                  "--memory", memory, "--screenshot", png});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("stack is full"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");  // Debug unticked: nothing traced
  const std::string json = ReadAll(Path("state.json"));
  std::string stack = "\"stack\":[516";
  for (int i = 1; i < 257; ++i) stack += ",516";
  stack += "]";
  for (const std::string& part : {std::string("\"PC\":516,"), std::string("\"SP\":257,"), stack,
                                  std::string("\"V\":[0,0,0,0,0,0,0,0,0,0,42,0,0,0,0,0]"),
                                  std::string("\"instructions\":258,"), std::string("\"stop\":\"fault\""),
                                  std::string("\"fault\":\"The program stopped: the call stack is full")}) {
    EXPECT_NE(json.find(part), std::string::npos) << part << "\n" << json;
  }
  const std::string bytes = ReadAll(memory);
  ASSERT_EQ(bytes.size(), 8193u);
  EXPECT_EQ(bytes.substr(0x200, program.size()), std::string(program.begin(), program.end()));
  EXPECT_EQ(std::uint8_t(bytes[0x1000]), 0x60);  // the font
  EXPECT_TRUE(ReadPng(png).ok());
}

// F30A takes the key of clock 5; F40A then waits for a key that no event brings.
TEST_F(Cli, AWaitWithNoKeyLeftStopsWithAMessage) {
  const std::string rom = Rom(Asm({"LD V3, K", "LD V4, K", "JP 0x204"}));
  const std::string state = Path("state.json");
  Result r = Run({"--headless", rom, "--tick-every", "3", "--event", "5:keydown:101", "--trace", "-", "--state", state});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.err.find("waits"), std::string::npos) << r.err;
  EXPECT_EQ(r.out,
            "200: F 3 0 A -> WaitForKeyPress\r\n"
            "202: F 4 0 A -> WaitForKeyPress");  // its line end would come with the key
  const std::string json = ReadAll(state);
  for (const char* part : {"\"PC\":516,", "\"V\":[0,0,0,5,0,0,0,0,0,0,0,0,0,0,0,0]", "\"instructions\":1,",
                           "\"stop\":\"waiting\"", "\"fault\":null"}) {
    EXPECT_NE(json.find(part), std::string::npos) << part << "\n" << json;
  }
}

// Random numbers, timers, the tone and a scripted Pause, Reset and Open: twice the same.
TEST_F(Cli, RunsWithATickEveryAreTheSameByteForByte) {
  const std::string rom = Rom(Asm({
      "RND V0, 0xFF",   // 200: V0 := random
      "LD DT, V0",      // 202: DT := V0
      "LD ST, V0",      // 204: ST := V0
      "LD V1, DT",      // 206: V1 := DT
      "LD I, 0x300",    // 208: I := 300
      "LD [I], V1",     // 20A: store V0, V1 at I
      "ADD V0, 1",      // 20C: V0 += 1
      "DRW V0, V1, 5",  // 20E: draw
      "JP 0x200",       // 210: again
  }));
  const std::string other = Rom(Asm({"LD V0, 7", "JP 0x200"}), "other.ch8");
  std::vector<std::string> outputs[2];
  for (int run = 0; run < 2; ++run) {
    const std::string n = std::to_string(run);
    const std::vector<std::string> files = {Path("t" + n), Path("s" + n + ".png"), Path("j" + n), Path("m" + n)};
    Result r = Run({"--headless", rom, "--tick-every", "13", "--max-instructions", "5000", "--event", "100:pause",
                    "--event", "300:pause", "--event", "2000:reset", "--event", "4000:open:" + other,
                    "--event", "4100:debug", "--trace", files[0], "--screenshot", files[1], "--state", files[2],
                    "--memory", files[3]});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const auto& f : files) outputs[run].push_back(ReadAll(f));
  }
  for (int i = 0; i < 4; ++i) {
    EXPECT_FALSE(outputs[0][std::size_t(i)].empty()) << i;
    EXPECT_TRUE(outputs[0][std::size_t(i)] == outputs[1][std::size_t(i)]) << "output " << i << " differs";
  }
  EXPECT_NE(outputs[0][2].find("\"V\":[7,"), std::string::npos) << outputs[0][2];  // the second ROM ran
}

// Pixelwren's own machine has no frames: --ipf changes nothing of its run, the demo ROM's million
// instructions included (it neither faults nor decodes as another machine would).
// The timer ticks by the instruction count, so that the runs compare whatever the host's speed.
TEST_F(Cli, IpfChangesNothingOnPixelwrensOwnMachine) {
  const std::string demo = std::string(PIXELWREN_SOURCE_DIR) + "/roms/demo.ch8";
  const std::vector<std::string> run = {"--headless", demo, "--max-instructions", "1000000", "--no-debug",
                                        "--tick-every", "1000", "--state", "-"};
  const Result plain = Run(run);
  ASSERT_EQ(plain.status, 0) << plain.err;
  for (const std::string ipf : {"1", "20", "100000"}) {
    SCOPED_TRACE(ipf);
    std::vector<std::string> paced = run;
    paced.insert(paced.end(), {"--ipf", ipf});
    const Result r = Run(paced);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, plain.out);
    EXPECT_NE(r.out.find("\"stop\":\"limit\""), std::string::npos) << r.out;
  }
}

// The run stops at the refused file, and as a failed run it replaces no output: the state file
// from before stays as it was. The trace on standard output shows where it stopped.
TEST_F(Cli, AScriptedOpenOfABadFileEndsTheRunWithStatus1) {
  const std::string rom = Rom(Asm({"JP 0x200"}));
  const std::string state = TempFile("state.json", {'o', 'l', 'd'});
  Result r = Run({"--headless", rom, "--tick-every", "1", "--event", "10:open:" + Path("missing.ch8"), "--state",
                  state, "--trace", "-"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("missing.ch8"), std::string::npos) << r.err;
  EXPECT_EQ(Lines(r.out).size(), 10u);
  EXPECT_EQ(ReadAll(state), "old");
}

// Every message the runner writes on standard error starts with the program's name, whatever it
// reports: a ROM refused, a fault, a refused scripted file, a wait with no event left, a failed
// write.
TEST_F(Cli, EveryMessageOfTheRunnerStartsWithTheProgramsName) {
  const std::string loop = Rom(Asm({"JP 0x200"}));
  const std::string faults = Rom({0x22, 0x00}, "faults.ch8");
  const std::string waits = Rom(Asm({"LD V0, K"}), "waits.ch8");
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"--headless", Path("missing.ch8")}, "could not open the ROM file"},
      {{"--headless", "/dev/zero"}, "it is a device, not a file"},
      {{"--headless", faults}, "The program stopped: the call stack is full"},
      // A name's line break and escape sequence are shown, not obeyed.
      {{"--headless", Path("new\nline\x1b[2J.ch8")}, "new\\x0Aline\\x1B[2J.ch8"},
      {{"--headless", loop, "--event", "5:open:" + Path("missing.ch8")}, "could not open the ROM file"},
      {{"--headless", waits}, "the program waits"},
      {{"--headless", loop, "--state", "/dev/full"}, "cannot write '/dev/full'"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--tick-every", "1", "--max-instructions", "1000", "--no-debug"});
    const Result r = Run(args);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.says << "\n" << r.err;
    std::size_t start = 0;
    for (std::size_t end; (end = r.err.find('\n', start)) != std::string::npos; start = end + 1) {
      EXPECT_EQ(r.err.substr(start, 11), "pixelwren: ") << c.says << "\n" << r.err;
    }
    EXPECT_EQ(start, r.err.size()) << "the last line has no line end: " << r.err;
  }
}

// A script longer than any command line holds: 100,000 key-downs, each ending one FX0A of a loop
// that counts them in I. Each arrives (I is 100,000), and the run then waits with no event left.
TEST_F(Cli, AScriptOfAHundredThousandEventsIsDeliveredWhole) {
  const std::string rom = Rom(Asm({"LD V2, 1", "loop: LD V0, K", "ADD I, V2", "JP loop"}));
  std::string text = "# 100,000 key-downs of slot 5, one each 10 steps of the clock\n";
  for (int i = 1; i <= 100000; ++i) text += std::to_string(i * 10) + ":keydown:101\n";
  const std::string script = Path("keys.txt"), state = Path("state.json");
  std::ofstream(script, std::ios::binary) << text;
  Result r = Run({"--headless", rom, "--tick-every", "7", "--no-debug", "--script", script, "--state", state});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string json = ReadAll(state);
  EXPECT_NE(json.find("\"I\":100000,"), std::string::npos) << json;
  EXPECT_NE(json.find("\"stop\":\"waiting\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"V\":[5,0,1,"), std::string::npos) << json;  // the key of slot 5
  // The same events on the command line: as many as the system lets a command line hold is far
  // fewer; a bad line is refused with its number (status 64) and a missing script with status 1.
  std::ofstream(script, std::ios::binary) << "10:keydown:101\n20:keydown:999\n";
  r = Run({"--headless", rom, "--script", script});
  EXPECT_EQ(r.status, 64);
  EXPECT_NE(r.err.find("pixelwren: --script '" + script + "' line 2: '20:keydown:999': CODE '999' is not"),
            std::string::npos) << r.err;
  r = Run({"--headless", rom, "--script", Path("missing.txt")});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("pixelwren: cannot read the script '" + Path("missing.txt") + "': No such file or directory"),
            std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("Try 'pixelwren --help'"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace pw::test
