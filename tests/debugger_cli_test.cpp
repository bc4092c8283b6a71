// The headless runner's --break and the step and continue events, through the program's own process.
#include <sys/stat.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/process.h"
#include "tests/support/program.h"
#include "tests/support/recursive_program.h"

namespace pw::test {
namespace {

bool Has(const std::string& json, const std::string& part) { return json.find(part) != std::string::npos; }

TEST(DebuggerCli, BreakStopsTheRunWithTheStateAtThatMoment) {
  const auto dir = TestFolder("", true);
  const std::string rom = TempFile("program.ch8", Asm(kRecursiveProgram));
  const std::string state = (dir / "state.json").string(), trace = (dir / "trace.txt").string();
  const std::string memory = (dir / "memory.bin").string();
  // Two addresses; the first reached stops the run, before its instruction.
  ProcessResult r = RunPixelwren({"--headless", rom, "--break", "0x208", "--break", "518", "--state", state,
                                  "--trace", trace, "--memory", memory},
                                 dir);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string json = ReadAll(state);
  EXPECT_TRUE(Has(json, "\"PC\":520,")) << json;
  EXPECT_TRUE(Has(json, "\"V\":[3,")) << json;  // ADD V0, -1 has not run
  EXPECT_TRUE(Has(json, "\"stack\":[516]")) << json;
  EXPECT_TRUE(Has(json, "\"paused\":true")) << json;
  EXPECT_TRUE(Has(json, "\"stop\":\"break\",\"stopAt\":520,")) << json;
  EXPECT_EQ(ReadAll(trace), "200: 6 0 0 3 -> LoadRegWithConstant\r\n202: 2 2 0 8 -> JumpToSub\r\n");
  EXPECT_EQ(ReadAll(memory).size(), 8193u);

  // An address the program never reaches: the run ends as without it.
  r = RunPixelwren({"--headless", rom, "--break", "0x300", "--max-instructions", "100", "--state", state}, dir);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Has(ReadAll(state), "\"stop\":\"limit\",\"stopAt\":null,"));
}

TEST(DebuggerCli, BreakTakesALabelOfTheSymbolFile) {
  const auto dir = TestFolder("", true);
  const std::string rom = TempFile("program.ch8", Asm(kRecursiveProgram));
  const auto text = [](const char* t) { return std::vector<std::uint8_t>(t, t + std::char_traits<char>::length(t)); };
  TempFile("program.sym", text("# beside the ROM\nlabel sub 0x208\nlabel end 0x206\n"));
  const std::string other = TempFile("other.sym", text("label far_away 0x20E\nlabel end 0x204\n"));
  const std::string state = (dir / "state.json").string();
  const struct {
    std::vector<std::string> args;
    const char* stop;  // where the run stopped
  } cases[] = {
      {{"--break", "sub"}, "\"stop\":\"break\",\"stopAt\":520,"},
      {{"--break", "end"}, "\"stop\":\"break\",\"stopAt\":518,"},
      // Labels and addresses together: the first reached stops the run.
      {{"--break", "0x20E", "--break", "sub"}, "\"stop\":\"break\",\"stopAt\":520,"},
      // --symbols names the file instead of the one beside the ROM.
      {{"--symbols", other, "--break", "end"}, "\"stop\":\"break\",\"stopAt\":516,"},
      {{"--symbols", other, "--break", "far_away"}, "\"stop\":\"break\",\"stopAt\":526,"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"--headless", rom, "--state", state};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ProcessResult r = RunPixelwren(args, dir);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(ReadAll(state), c.stop)) << c.args.back() << ": " << ReadAll(state);
  }

  // A label that is not there, a ROM without a symbol file beside it, and no ROM at all.
  const std::string bare = TempFile("bare.ch8", Asm(kRecursiveProgram));
  const std::string saved = (dir / "saved.state").string();
  ASSERT_EQ(RunPixelwren({"--headless", rom, "--max-instructions", "3", "--save-state", saved}, dir).status, 0);
  const std::string badLine = TempFile("bad line.sym", text("label sub 0x208\nlabel\n"));
  const std::string far = TempFile("far.sym", text("label past_the_end 0x2001\n"));
  const std::string fifo = (dir / "pipe.sym").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    std::vector<std::string> args;
    int status;
    const char* says;
  } refusals[] = {
      {{"--headless", rom, "--break", "nowhere"}, 64, "--break nowhere: '"},
      {{"--headless", rom, "--symbols", other, "--break", "sub"}, 64, "other.sym' has no label of that name"},
      {{"--headless", bare, "--break", "sub"}, 1, "bare.sym"},
      {{"--headless", bare, "--break", "sub"}, 1, "(or give --symbols FILE)"},
      // A file with a bad line is refused as the window refuses it (it was taken for its good lines).
      {{"--headless", rom, "--symbols", badLine, "--break", "sub"}, 1, "bad line.sym' line 2: '' is not a name"},
      // A label past the last address a break can stop at says so.
      {{"--headless", rom, "--symbols", far, "--break", "past_the_end"}, 64,
       "--break past_the_end: its label in '"},
      {{"--headless", rom, "--symbols", far, "--break", "past_the_end"}, 64,
       "far.sym' is at 0x2001, past the last address a break can stop at (0x2000)"},
      // A named pipe nobody writes is refused at once, as a ROM is, not waited on.
      {{"--headless", rom, "--symbols", fifo, "--break", "sub"}, 1, "pipe.sym': it is a pipe or socket, not a file"},
      {{"--headless", "--load-state", saved, "--break", "sub"}, 64, "give --symbols FILE"},
      {{"--headless", rom, "--break", "a-b"}, 64, "or a label, not 'a-b'"},
      {{"--break", "sub", rom}, 64, "--break needs --headless or --debugger"},
  };
  for (const auto& c : refusals) {
    const ProcessResult r = RunPixelwren(c.args, dir);
    EXPECT_EQ(r.status, c.status) << c.says << ": " << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
}

TEST(DebuggerCli, StepAndContinueEventsActAsTheButtons) {
  const auto dir = TestFolder("", true);
  const std::string rom = TempFile("program.ch8", Asm(kRecursiveProgram));
  const std::string state = (dir / "state.json").string();
  struct Case {
    std::vector<std::string> args;
    const char* expect;  // a part of the state
  } cases[] = {
      // Stopped at 0x208 at clock 2; paused passes move the clock on; Continue goes to the next level.
      {{"--break", "0x208", "--event", "10:continue"}, "\"PC\":520,\"I\":0,\"SP\":2,\"V\":[2,"},
      // Step from the stop: one instruction.
      {{"--break", "0x208", "--event", "10:step"}, "\"PC\":522,\"I\":0,\"SP\":1,\"V\":[2,"},
      // Paused with CPU > Pause after one instruction, then a step runs the call: the run ends at
      // the step's stop.
      {{"--event", "1:pause", "--event", "10:step"}, "\"instructions\":2,\"clock\":11,\"stop\":\"step\",\"stopAt\":520,"},
      // Stepped into the subroutine, then out of it and of all its levels: after the first call.
      {{"--event", "1:pause", "--event", "10:step", "--event", "20:stepout"}, "\"PC\":516,\"I\":0,\"SP\":0,\"V\":[0,"},
      // Step back after the step: the stop again, as it stood (V0 still 3: the ADD undone).
      {{"--break", "0x208", "--event", "10:step", "--event", "20:back"}, "\"PC\":520,\"I\":0,\"SP\":1,\"V\":[3,"},
      {{"--break", "0x208", "--event", "10:step", "--event", "20:back"}, "\"stop\":\"back\",\"stopAt\":520,"},
      // Run back from the second level's stop to the first's.
      {{"--break", "0x208", "--event", "10:continue", "--event", "20:runback"}, "\"PC\":520,\"I\":0,\"SP\":1,\"V\":[3,"},
      // Not paused: refused (said on standard error), and the run goes on to its first stop.
      {{"--event", "1:back", "--break", "0x208"}, "\"stop\":\"break\",\"stopAt\":520,"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--headless", rom, "--state", state};
    args.insert(args.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(c.args[1] + " " + c.args[3]);
    const ProcessResult r = RunPixelwren(args, dir);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(ReadAll(state), c.expect)) << ReadAll(state);
  }
}

TEST(DebuggerCli, AWatchStopsTheRunAfterTheInstructionThatChangedIt) {
  const auto dir = TestFolder("", true);
  const std::string rom = TempFile("program.ch8", Asm({"LD V1, 7", "LD I, 0x300", "LD B, V1", "ADD V3, 1", "end: JP end"}));
  const std::string state = (dir / "state.json").string();
  const struct {
    std::vector<std::string> watches;
    const char* expect;
  } cases[] = {
      {{"0x300:3"}, "\"stop\":\"watch\",\"stopAt\":518,\"watch\":{\"by\":516,\"changes\":[{\"what\":\"memory\","
                    "\"address\":770,\"from\":0,\"to\":7}]},"},
      {{"V3", "770"}, "\"stop\":\"watch\",\"stopAt\":518,\"watch\":{\"by\":516,"},  // the first to change
      {{"V3"}, "\"stop\":\"watch\",\"stopAt\":520,\"watch\":{\"by\":518,\"changes\":[{\"what\":\"V3\",\"from\":0,\"to\":1}]},"},
      {{"I"}, "\"watch\":{\"by\":514,\"changes\":[{\"what\":\"I\",\"from\":0,\"to\":768}]},"},
      {{"V9"}, "\"stop\":\"limit\",\"stopAt\":null,\"watch\":null,"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"--headless", rom, "--state", state, "--max-instructions", "50"};
    for (const std::string& w : c.watches) args.insert(args.end(), {"--watch", w});
    SCOPED_TRACE(c.watches[0]);
    const ProcessResult r = RunPixelwren(args, dir);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(ReadAll(state), c.expect)) << ReadAll(state);
  }
}

TEST(DebuggerCli, ABadBreakAddressIsBadUsage) {
  const auto dir = TestFolder("", true);
  const std::string rom = TempFile("program.ch8", Asm(kRecursiveProgram));
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"--headless", rom, "--break", "0x2001"}, "--break needs an address from 0 to 0x2000"},
      {{"--headless", rom, "--break", "8193"}, "not '8193'"},
      {{"--headless", rom, "--break", "0x"}, "not '0x'"},
      {{"--headless", rom, "--break", "2O0"}, "not '2O0'"},
      {{"--headless", rom, "--break"}, "--break needs a value"},
      {{"--headless", rom, "--event", "5:step:1"}, "step takes no value"},
      {{"--break", "0x200", rom}, "--break needs --headless or --debugger"},
      {{"--headless", rom, "--debugger"}, "--debugger is an option of the window"},
      {{"--headless", rom, "--watch", "0x2000:2"}, "--watch '0x2000:2': the bytes watched end past 0x2000"},
      {{"--headless", rom, "--watch", "V"}, "--watch 'V': a watch is V0 to VF, I, or an address"},
      {{"--headless", rom, "--watch", "300:0"}, "the length after ':' is a number of bytes from 1"},
      {{"--headless", rom, "--watch"}, "--watch needs a value"},
      {{"--watch", "V3", rom}, "--watch needs --headless or --debugger"},
  };
  for (const auto& c : cases) {
    const ProcessResult r = RunPixelwren(c.args, dir);
    EXPECT_EQ(r.status, 64) << c.says;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace pw::test
