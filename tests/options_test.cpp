// The command line's parser in the test's own process: what each accepted option sets, and every
// bad usage refused with a message that says what is wrong. (That main turns a refusal into status
// 64, and what depends on where standard output goes, is tested through the program's own process.)
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <tuple>

#include <gtest/gtest.h>

#include "app/event_stream.h"
#include "app/options.h"
#include "tests/support/files.h"

namespace pw::test {
namespace {

namespace fs = std::filesystem;

// Runs ParseOptions on command lines built in memory and checks what it leaves behind. Parse turns
// a list of words into argc and argv and hands back the verdict, the message and the options
// together, so the tests work from its result alone. Tables of cases cover accepted and refused
// lines, and a walk over OptionTable tries the rows with help text in both the window and the
// headless runner. Where the outcome depends on real files, a test first makes them in its own
// folder, because outputs are compared with ROMs and scripts by the file they reach.
struct Parsed {
  bool ok = false;
  std::string error;
  Options options;
};

// Takes the list by value because the parser wants writable char pointers and the program's name
// has to go in front. The pointers lead into this local copy and end with the call, so whatever
// Options keeps must be a copy of the text.
Parsed Parse(std::vector<std::string> args) {
  args.insert(args.begin(), "pixelwren");
  std::vector<char*> argv;
  // Collected only after the insert above, which may move the strings and would leave earlier
  // pointers dangling.
  for (auto& a : args) argv.push_back(a.data());
  // The closing null matches what main receives and is not counted: Parse({"a.ch8"}) passes an
  // argc of 2 with three pointers.
  argv.push_back(nullptr);
  Parsed p;
  p.ok = ParseOptions(int(args.size()), argv.data(), p.options, p.error);
  return p;
}

// Quotes each argument so that blanks and empty values show in a failure: {"--event", ""} comes
// out as '--event' '' and not as a lone option.
std::string Shown(const std::vector<std::string>& args) {
  std::string shown;
  for (const auto& a : args) shown += "'" + a + "' ";
  return shown;
}

// Accepted command lines, the largest and smallest values of each range among them, and what
// each option sets.
TEST(Options, AcceptedCommandLinesGiveTheirValues) {
  using K = UserEvent::Kind;
  const struct {
    std::vector<std::string> args;
    std::function<void(const Options&)> check;
  } cases[] = {
      {{"--headless", "a.ch8"},
       [](const Options& o) {
         EXPECT_TRUE(o.headless);
         EXPECT_EQ(o.rom, "a.ch8");
         EXPECT_EQ(o.maxInstructions, 10000000u);
         EXPECT_EQ(o.speed, 0);
         EXPECT_TRUE(o.debug);
         EXPECT_EQ(o.tickEvery, 0u);
         EXPECT_TRUE(o.events.empty());
         EXPECT_EQ(o.tracePath + o.statePath + o.memoryPath + o.screenshotPath, "");
       }},
      {{"--headless", "a.ch8", "--max-instructions", "18446744073709551615", "--speed=1000", "--no-debug",
        "--tick-every", "0003"},
       [](const Options& o) {
         EXPECT_EQ(o.maxInstructions, UINT64_MAX);
         EXPECT_EQ(o.speed, 1000);
         EXPECT_FALSE(o.debug);
         EXPECT_EQ(o.tickEvery, 3u);
       }},
      {{"--headless", "a.ch8", "--event", "5:keydown:255", "--event", "0:open:b c.ch8", "--event",
        "18446744073709551615:speed:0", "--event", "2:keyup", "--event", "9:button:15", "--event", "1:debug",
        "--event", "3:tick", "--event", "4:random:9007199254740991", "--event", "6:close"},
       [](const Options& o) {
         ASSERT_EQ(o.events.size(), 9u);  // in the order given
         EXPECT_EQ(o.events[6].event.kind, K::Tick);
         EXPECT_FALSE(o.events[6].isRandom());
         EXPECT_TRUE(o.events[7].isRandom());
         EXPECT_EQ(o.events[7].value, 9007199254740991u);
         EXPECT_EQ(o.events[8].event.kind, K::Unload);
         EXPECT_EQ(o.events[0].at, 5u);
         EXPECT_EQ(o.events[0].event.kind, K::KeyDown);
         EXPECT_EQ(o.events[0].event.value, 255);
         EXPECT_EQ(o.events[1].event.kind, K::File);
         EXPECT_EQ(o.events[1].event.path, "b c.ch8");
         EXPECT_EQ(o.events[2].at, UINT64_MAX);
         EXPECT_EQ(o.events[2].event.kind, K::Speed);
         EXPECT_EQ(o.events[3].event.kind, K::KeyUp);
         EXPECT_EQ(o.events[4].event.value, 15);
         EXPECT_EQ(o.events[5].event.kind, K::Debug);
       }},
      {{"--headless", "a.ch8", "--break", "0x2000", "--break", "512", "--trace", "-", "--state", "s.json",
        "--memory", "m.bin", "--screenshot", "p.png"},
       [](const Options& o) {
         EXPECT_EQ(o.breakpoints, (std::vector<std::int32_t>{0x2000, 512}));
         EXPECT_EQ(o.tracePath, "-");
         EXPECT_EQ(o.statePath, "s.json");
         EXPECT_EQ(o.memoryPath, "m.bin");
         EXPECT_EQ(o.screenshotPath, "p.png");
       }},
      {{"--debugger", "--symbols", "labels.sym", "a.ch8"},
       [](const Options& o) {
         EXPECT_TRUE(o.debugger);
         EXPECT_EQ(o.symbolsPath, "labels.sym");
       }},
      {{"--keys", "laptop", "--scale", "4", "a.ch8"},
       [](const Options& o) {
         EXPECT_FALSE(o.headless);
         EXPECT_EQ(o.keys, "laptop");
         EXPECT_EQ(o.scale, 4);
         EXPECT_EQ(o.rom, "a.ch8");
       }},
      {{}, [](const Options& o) { EXPECT_EQ(o.rom, ""); EXPECT_FALSE(o.headless); }},
      {{"--help"}, [](const Options& o) { EXPECT_TRUE(o.help); }},
      {{"--version"}, [](const Options& o) { EXPECT_TRUE(o.version); }},
      {{"a.ch8", "--identify", "b.ch8", "--", "--c.ch8"},
       [](const Options& o) {
         EXPECT_TRUE(o.identify);
         EXPECT_EQ(o.identifyRoms, (std::vector<std::string>{"a.ch8", "b.ch8", "--c.ch8"}));
         EXPECT_EQ(o.rom, "");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Shown(c.args));
    const Parsed p = Parse(c.args);
    ASSERT_TRUE(p.ok) << p.error;
    c.check(p.options);
  }
}

TEST(Options, EveryBadUsageIsRefusedWithItsReason) {
  const fs::path dir = TestFolder(" with blanks", /*fresh=*/true);
  const auto path = [&](const std::string& name) { return (dir / name).string(); };
  const auto put = [&](const std::string& name, const std::string& bytes) {
    std::ofstream(path(name), std::ios::binary) << bytes;
    return path(name);
  };
  const std::string rom = put("game.ch8", std::string("\x60\x01\x12\x02", 4));
  const std::string other = put("other.ch8", std::string("\x12\x00", 2));
  ASSERT_EQ(::link(rom.c_str(), path("hard link.ch8").c_str()), 0);
  ASSERT_EQ(::symlink(rom.c_str(), path("symbolic link.ch8").c_str()), 0);
  ASSERT_EQ(::link(other.c_str(), path("other link").c_str()), 0);
  fs::create_directories(path("sub"));
  const std::string labels = put("d.sym", "label start 0x200\n"), beside = put("game.sym", "label start 0x200\n");
  const std::vector<std::string> headless = {"--headless", rom};
  const auto h = [&](std::vector<std::string> more) {
    more.insert(more.begin(), headless.begin(), headless.end());
    return more;
  };
  const struct {
    std::vector<std::string> args;
    const char* says;  // part of the message; nullptr where any message will do
  } cases[] = {
      // Options and their values
      {{"--frobnicate"}, "unknown option '--frobnicate'"},
      {{"--headless"}, "needs a ROM"},
      {h({"--speed"}), "--speed needs a value"},
      {h({"--speed", "1001"}), "'1001'"},
      {h({"--speed", "-1"}), "'-1'"},
      {h({"--speed=12x"}), "'12x'"},
      {h({"--speed", " 5"}), "' 5'"},
      {h({"--speed", "+5"}), nullptr},
      {h({"--speed", "5.0"}), nullptr},
      {h({"--speed", "4294967296"}), nullptr},
      {h({"--max-instructions", "0"}), "'0'"},
      {h({"--max-instructions", "18446744073709551616"}), "'18446744073709551616'"},
      {h({"--max-instructions", "99999999999999999999999"}),
       "needs a whole number from 1 to 18446744073709551615, not '99999999999999999999999'"},
      {h({"--max-instructions", "99999999999999999999999999"}), nullptr},
      {h({"--max-instructions", "-5"}), nullptr},
      {h({"--max-instructions", "abc"}), nullptr},
      {h({"--max-instructions", ""}), nullptr},
      {h({"--max-instructions", "1e6"}), nullptr},
      {h({"--tick-every", "0x10"}), "'0x10'"},
      {h({"--tick-every", "-1"}), nullptr},
      {h({"--tick-every", "99999999999999999999999999"}), nullptr},
      {h({"--tick-every", "ten"}), nullptr},
      // The script's events
      {h({"--event", "5"}), "N:WHAT"},
      {h({"--event", "-5:reset"}), "'-5'"},
      {h({"--event", "5:jump"}), "unknown event 'jump'"},
      {h({"--event", "5:keydown"}), "keydown needs :CODE"},
      {h({"--event", "5:keydown:256"}), "'256'"},
      {h({"--event", "5:button:16"}), "'16'"},
      {h({"--event", "5:speed:2000"}), "'2000'"},
      {h({"--event", "5:reset:1"}), "takes no value"},
      {h({"--event", "99999999999999999999999:reset"}), "is not a whole number from 0 to 18446744073709551615"},
      {h({"--event", "99999999999999999999999999:reset"}), nullptr},
      {h({"--event", ""}), nullptr},
      {h({"--event", ":reset"}), nullptr},
      {h({"--event", "5:"}), nullptr},
      {h({"--event", "5:RESET"}), nullptr},
      {h({"--event", "5:button:-1"}), nullptr},
      {h({"--event", "5:keydown:0x41"}), nullptr},
      {h({"--event", "5:keydown:-103"}), nullptr},
      {h({"--event", "5:speed:-1"}), nullptr},
      {h({"--event", "5:open:"}), nullptr},
      {h({"--event", "5:exit"}), nullptr},
      {h({"--event", "5:tick:1"}), "takes no value"},
      {h({"--event", "5:close:1"}), "takes no value"},
      {h({"--event", "5:random"}), "random needs :V"},
      {h({"--event", "5:random:9007199254740992"}), "is not a whole number from 0 to 9007199254740991"},
      {h({"--event", "5:random:-1"}), nullptr},
      {h({"--event", "5: reset"}), nullptr},
      // Outputs, compared with the ROMs and with each other by the file they name, not by its name
      {h({"--trace", rom}), "would write over the ROM"},
      {h({"--trace", path("hard link.ch8")}), "--trace would write over the ROM"},
      {h({"--memory", path("symbolic link.ch8")}), "--memory would write over the ROM"},
      {h({"--state", path("sub/../game.ch8")}), "--state would write over the ROM"},
      {h({"--event", "5:open:" + other, "--screenshot", path("other link")}), "would write over the ROM of --event open"},
      {h({"--event", "5:open:" + path("later.ch8"), "--trace", path("sub/../later.ch8")}),
       "would write over the ROM of --event open"},
      {h({"--state", "same", "--memory", "same"}), "the same file"},
      {h({"--state", path("out"), "--memory", path("sub/../out")}), "--memory and --state name the same file"},
      {h({"--trace", "-", "--state", "-"}), "standard output"},
      // Options of the window and of the headless runner, and ROMs
      {h({"--scale", "2"}), "--scale is an option of the window"},
      {{"--scale", "5"}, "'5'"},
      {{"--record", path("hard link.ch8"), rom}, "--record would write over the ROM"},
      // The symbol file is an input too: --symbols, or the one beside the ROM where it is read.
      {h({"--symbols", labels, "--trace", labels}), "--trace would write over the symbol file"},
      {h({"--symbols", labels, "--break", "start", "--state", labels}), "--state would write over the symbol file"},
      {h({"--break", "start", "--trace", beside}), "--trace would write over the symbol file"},
      {{"--debugger", "--symbols", labels, "--record", labels, rom}, "--record would write over the symbol file"},
      {{"--debugger", "--record", beside, rom}, "--record would write over the symbol file"},
      {h({"--record", "r.txt"}), "--record is an option of the window"},
      {{"--keys", "dvorak"}, "'dvorak'"},
      {{"--symbols", "labels.sym", rom}, "--symbols needs --debugger"},
      {{"--debugger", "--symbols=", rom}, "--symbols needs a file name"},
      {h({"--symbols", path("no such.sym"), "--break", "draw"}), "the symbols cannot be read"},
      {{"--trace", "t.txt", rom}, "add --headless"},
      {{rom, rom}, "more than one ROM"},
      {{"--identify"}, "--identify needs a ROM"},
      {{"--identify=yes", rom}, "--identify takes no value"},
      {{"--identify", rom, "--headless"}, "--identify takes no other option (--headless)"},
      {{"--identify", rom, "--trace", "t.txt"}, "--identify takes no other option (--trace)"},
      {{"--identify", rom, "--scale", "2"}, "--identify takes no other option (--scale)"},
      {{"--identify", rom, "--break", "0x200"}, "--identify takes no other option (--break)"},
  };
  for (const auto& c : cases) {
    const Parsed p = Parse(c.args);
    EXPECT_FALSE(p.ok) << Shown(c.args);
    EXPECT_FALSE(p.error.empty()) << Shown(c.args);
    if (c.says) {
      EXPECT_NE(p.error.find(c.says), std::string::npos) << Shown(c.args) << "\n" << p.error;
    }
  }
  EXPECT_EQ(ReadAll(rom), std::string("\x60\x01\x12\x02", 4));
  EXPECT_EQ(ReadAll(other), std::string("\x12\x00", 2));
  EXPECT_FALSE(fs::exists(path("out")) || fs::exists(path("later.ch8")) || fs::exists("same"));
}

// Every option of the table: listed in the usage, accepted where it belongs (with its example
// value, as --name value and as --name=value) and refused elsewhere with the reason. A row added
// to the table is tried here with no test of its own.
TEST(Options, EveryOptionOfTheTableIsInTheUsageAndBelongsWhereItSays) {
  const std::string usage = UsageText();
  const fs::path dir = TestFolder("", /*fresh=*/true);
  const std::string file = (dir / "events.txt").string();
  // Holds a valid event because an option that takes a file may have it read while parsing, as
  // --script does.
  std::ofstream(file) << "5:reset\n";
  for (const OptionRow& row : OptionTable()) {
    if (!row.help) continue;  // the modes: --help, --version, --headless, --identify
    SCOPED_TRACE(row.name);
    // The line break and two blanks tie the match to the start of a usage line, so a mention of
    // the option in another row's text does not count.
    EXPECT_NE(usage.find(std::string("\n  ") + row.name + " " + row.shown), std::string::npos) << usage;
    std::vector<std::string> given = {row.name};
    // An option that takes a file gets the one made above, which exists; others that take a value
    // use the example from their row.
    if (row.takes != OptionTakes::Nothing) given.push_back(row.takes == OptionTakes::File ? file : row.example);
    // For an option that takes a value, the last word is that value. An empty one would make the
    // trials below meaningless, so the row itself is reported.
    ASSERT_TRUE(row.takes == OptionTakes::Nothing || !given.back().empty()) << "a row without an example";
    std::vector<std::vector<std::string>> spellings = {given};
    // Only an option with a value has the second spelling; a switch is tried once.
    if (given.size() == 2) spellings.push_back({given[0] + "=" + given[1]});
    for (const auto& spelling : spellings) {
      // Each start supplies what other options depend on: --symbols is refused without --debugger,
      // and --headless without a ROM.
      std::vector<std::string> window = {"--debugger"}, headless = {"--headless", "a.ch8"};
      window.insert(window.end(), spelling.begin(), spelling.end());
      headless.insert(headless.end(), spelling.begin(), spelling.end());
      const Parsed inWindow = Parse(window), inRunner = Parse(headless);
      // An option marked neither for the runner nor for the window takes the else branch here and
      // below, so it must be accepted in both.
      if (row.where == OptionFor::Runner) {
        EXPECT_FALSE(inWindow.ok);
        EXPECT_EQ(inWindow.error, std::string(row.name) + " is an option of the headless runner: add --headless");
      } else {
        EXPECT_TRUE(inWindow.ok) << Shown(window) << inWindow.error;
      }
      if (row.where == OptionFor::Window) {
        EXPECT_FALSE(inRunner.ok);
        EXPECT_EQ(inRunner.error, std::string(row.name) + " is an option of the window, not of --headless");
      } else {
        EXPECT_TRUE(inRunner.ok) << Shown(headless) << inRunner.error;
      }
    }
  }
}

// --speed and --no-debug set the window's start as they set the runner's; without them the
// window keeps its own (the Speed bar at 500, Debug ticked) and the runner starts at Speed 0.
TEST(Options, SpeedAndNoDebugStartTheWindowAsTheyStartTheRunner) {
  Parsed p = Parse({"--speed", "0", "--no-debug", "a.ch8"});
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_FALSE(p.options.headless);
  // Fails for an unset speed as well as for a wrong one, so a given 0 is told apart from no
  // --speed at all.
  EXPECT_EQ(p.options.speed, 0);
  EXPECT_FALSE(p.options.debug);
  p = Parse({"a.ch8"});
  ASSERT_TRUE(p.ok) << p.error;
  // Left empty, not filled with a number, so that the window can tell that nothing was asked for.
  EXPECT_FALSE(p.options.speed.has_value());
  EXPECT_TRUE(p.options.debug);
  p = Parse({"--headless", "a.ch8"});
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.options.speed, 0);
}

// Every event of the command line and its scripts, in the order given.
std::vector<ScriptEvent> GivenEvents(const Options& o) {
  EventStream stream;
  std::string error;
  EXPECT_TRUE(stream.Open(o, EventStream::Order::AsGiven, error)) << error;
  std::vector<ScriptEvent> events;
  for (ScriptEvent e; stream.Next(e, error);) events.push_back(e);
  EXPECT_EQ(error, "");
  return events;
}

// A script file (--script FILE): its events go through the same words as --event, in the order
// the command line gives them; comments and blank lines count for nothing; a bad line is refused
// with its number, a file that cannot be read with status 1.
TEST(Options, AScriptFileGivesItsEventsInTheOrderOfTheCommandLine) {
  const fs::path dir = TestFolder("", /*fresh=*/true);
  const auto put = [&](const std::string& name, const std::string& text) {
    std::ofstream((dir / name).string(), std::ios::binary) << text;
    return (dir / name).string();
  };
  const std::string script = put("events.txt",
                                 "# a recording\n"
                                 "\n"
                                 "  5:keydown:101   # slot 5\r\n"
                                 "7:keyup\n"
                                 "\t9:open:Game #2 .ch8\n"
                                 "12:speed:0#no blank before the comment\n"
                                 "   # the end\n"
                                 "20:reset");  // no line end at the end
  const Parsed p = Parse({"--headless", "a.ch8", "--event", "3:pause", "--script", script, "--event", "30:debug"});
  ASSERT_TRUE(p.ok) << p.error;
  using K = UserEvent::Kind;
  const std::vector<std::tuple<std::uint64_t, K, int, std::string>> expected = {
      {3, K::Pause, 0, ""},           {5, K::KeyDown, 101, ""}, {7, K::KeyUp, 0, ""},
      {9, K::File, 0, "Game #2 .ch8"}, {12, K::Speed, 0, ""},    {20, K::Reset, 0, ""},
      {30, K::Debug, 0, ""}};
  const std::vector<ScriptEvent> given = GivenEvents(p.options);
  ASSERT_EQ(given.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const ScriptEvent& e = given[i];
    EXPECT_EQ(std::tuple(e.at, e.event.kind, e.event.value, e.event.path), expected[i]) << i;
  }
  // Two scripts and an empty one, each where it was given.
  const std::string other = put("other.txt", "1:step\n"), empty = put("empty.txt", "# nothing\n\n");
  const Parsed two = Parse({"--headless", "a.ch8", "--script", other, "--event", "2:continue", "--script", empty,
                            "--script", other});
  ASSERT_TRUE(two.ok) << two.error;
  const std::vector<ScriptEvent> twoGiven = GivenEvents(two.options);
  ASSERT_EQ(twoGiven.size(), 3u);
  EXPECT_EQ(twoGiven[0].event.kind, K::Step);
  EXPECT_EQ(twoGiven[1].event.kind, K::Continue);
  EXPECT_EQ(twoGiven[2].event.kind, K::Step);

  const struct {
    std::string text;
    const char* says;
  } bad[] = {
      {"5:reset\n5:jump\n", "line 2: '5:jump': unknown event 'jump'"},
      {"# one\n# two\n\n  5:keydown:256 # too high\n", "line 4: '5:keydown:256': CODE '256' is not a whole number from 1 to 255"},
      {"5:reset\r\n6:reset:1\r\n", "line 2: '6:reset:1': reset takes no value"},
      {"5 reset\n", "line 1: '5 reset': expected N:WHAT"},
      {"-5:reset\n", "line 1: '-5:reset': the clock value '-5' is not"},
      {"5:open:\n", "line 1: '5:open:': open needs :PATH"},
      {"1:reset\n\x1b[2J:reset\n", "line 2: '\\x1B[2J:reset': the clock value '\\x1B[2J'"},
      {std::string("5:reset\n5:re\0set\n", 17), "line 2: holds a zero byte"},
      {"5:reset\n" + std::string(9000, '7') + ":reset\n", "line 2: longer than 8192 characters"},
  };
  for (const auto& c : bad) {
    const std::string path = put("bad.txt", c.text);
    const Parsed r = Parse({"--headless", "a.ch8", "--script", path});
    EXPECT_FALSE(r.ok) << c.says;
    EXPECT_NE(r.error.find("--script '" + path + "' " + c.says), std::string::npos) << r.error;
    EXPECT_EQ(r.options.refusedStatus, 64) << c.says;
  }
  // A script that cannot be read is a file error (status 1), not bad usage.
  fs::create_directories(dir / "folder");
  ::unlink((dir / "pipe.txt").c_str());
  ASSERT_EQ(::mkfifo((dir / "pipe.txt").c_str(), 0600), 0);
  // A script whose lines are out of clock order is held, sorted, within one bound of 16 MiB.
  const std::string outOfOrder = "2:reset\n1:reset\n";
  const auto heldScript = [&](const std::string& name, std::size_t size) {
    return put(name, outOfOrder + std::string(size - outOfOrder.size(), '\n'));
  };
  const std::string large = heldScript("large.txt", (16 << 20) + 1);
  ::alarm(30);  // a script opened as it waits for a writer would end the test run here, not hang it
  for (const auto& [path, says] : std::vector<std::pair<std::string, std::string>>{
           {(dir / "missing.txt").string(), "No such file or directory"},
           {(dir / "folder").string(), "it is a folder, not a file"},
           {(dir / "pipe.txt").string(), "it is a pipe or socket, not a file"},
           {"/dev/zero", "it is a device, not a file"},
           {large, "it is larger than the 16777216 bytes a script may hold"}}) {
    const Parsed r = Parse({"--headless", "a.ch8", "--script", path});
    EXPECT_FALSE(r.ok) << path;
    EXPECT_EQ(r.error, "cannot read the script '" + path + "': " + says);
    EXPECT_EQ(r.options.refusedStatus, 1) << path;
  }
  ::alarm(0);
  // The held scripts of a run share the one bound: two of 9 MiB are refused at the second, as one
  // of 18 MiB is, and the same script twice is over it too.
  const std::string half = heldScript("half.txt", 9 << 20);
  for (const auto& second : {heldScript("other-half.txt", 9 << 20), half}) {
    const Parsed r = Parse({"--headless", "a.ch8", "--script", half, "--script", second});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "cannot read the script '" + second + "': it is larger than the 7340032 bytes left of the " +
                           "16777216 that the scripts of a run may hold together");
    EXPECT_EQ(r.options.refusedStatus, 1);
  }
  EXPECT_TRUE(Parse({"--headless", "a.ch8", "--script", half, "--script", script}).ok);
  // One in clock order is read as the run goes, however long: it holds nothing.
  const std::string longScript = put("long.txt", "1:reset\n" + std::string(20 << 20, '\n') + "2:reset\n");
  const Parsed streamed = Parse({"--headless", "a.ch8", "--script", longScript, "--script", longScript});
  ASSERT_TRUE(streamed.ok) << streamed.error;
  EXPECT_FALSE(streamed.options.scripts[0].held);
  EXPECT_TRUE(streamed.options.scripts[0].events.empty());
  EXPECT_EQ(GivenEvents(streamed.options).size(), 4u);
  // An output never replaces the script; a script is an option of the runner.
  const Parsed over = Parse({"--headless", "a.ch8", "--script", script, "--trace", script});
  EXPECT_FALSE(over.ok);
  EXPECT_NE(over.error.find("--trace would write over the script '" + script + "'"), std::string::npos) << over.error;
  const Parsed window = Parse({"--script", (dir / "missing.txt").string(), "a.ch8"});
  EXPECT_EQ(window.error, "--script is an option of the headless runner: add --headless");
}

}  // namespace
}  // namespace pw::test
