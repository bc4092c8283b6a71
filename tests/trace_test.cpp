// The Debug trace: one line per executed instruction, written in three steps around the
// handler, each reading the Debug box afresh.
#include <cstring>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/program.h"
#include "tests/support/rig.h"

namespace pw::test {
namespace {

TEST(Trace, TheWorkedExampleGivesFourLines) {
  Rig r;
  r.Program({0x6A, 0x02, 0xA2, 0x2A, 0xD0, 0x15, 0x00, 0x00});
  r.Run(4);
  EXPECT_EQ(r.host.Text1().Text(),
            "200: 6 A 0 2 -> LoadRegWithConstant\r\n"
            "202: A 2 2 A -> LoadIndexWithConstant\r\n"
            "204: D 0 1 5 -> DrawSprite\r\n"
            "206: 0 0 0 0 -> \r\n");
  EXPECT_TRUE(r.host.Text1().selectedAll());
}

TEST(Trace, AddressesAreHexadecimalWithoutLeadingZeros) {
  struct Case {
    std::int32_t address;
    std::uint8_t b1, b2;
    const char* line;
  };
  const Case cases[] = {
      {0x300, 0x81, 0x21, "300: 8 1 2 1 -> OrRegWIthReg\r\n"},
      {0x1FFE, 0xF1, 0x65, "1FFE: F 1 6 5 -> LoadRegsFromIndex\r\n"},
      {0x20, 0x00, 0xE0, "20: 0 0 E 0 -> ClearScreen\r\n"},
      {0x0, 0xBC, 0xDE, "0: B C D E -> JumpToAddressPlusReg0\r\n"},
      {0x2A4, 0xE3, 0xA1, "2A4: E 3 A 1 -> SkipIfKeyNotPressed\r\n"},
      {0x1FFF, 0x00, 0xFD, "1FFF: 0 0 F D -> \r\n"},
  };
  for (const Case& c : cases) {
    Rig r;
    r.Start();
    r.AfterInstructions(1, [&] {  // after the first instruction, at 0x200
      r.m.ProgramCounter = c.address;
      r.m.Memory[std::size_t(c.address)] = c.b1;
      r.m.Memory[std::size_t(c.address) + 1] = c.b2;
    });
    r.Run(2);
    EXPECT_EQ(r.host.Text1().Text(), std::string("200: 0 0 0 0 -> \r\n") + c.line);
  }
}

TEST(Trace, WithDebugUntickedNothingIsAppendedAndTheSelectionStays) {
  Rig r;
  r.Program(Asm({"LD VA, 2"}));
  std::uint64_t generation = 0;
  r.AfterInstructions(1, [&] { generation = r.host.Text1().generation(); });
  r.AfterInstructions(1, Kind::Debug);
  r.Run(50);
  EXPECT_EQ(r.host.Text1().Text(), "200: 6 A 0 2 -> LoadRegWithConstant\r\n");
  EXPECT_EQ(r.host.Text1().generation(), generation);
  EXPECT_TRUE(r.host.Text1().selectedAll());
}

// E09E pumps first: with V0 = 0 and no key held it skips to 0x204.
TEST(Trace, UntickedWhileAHandlerPumpsTheLineGetsNoEnd) {
  Rig r;
  r.Program(Asm({"SKP V0"}));
  r.InFirstPump(Kind::Debug);  // delivered inside E09E's pump call
  r.AfterInstructions(1, Kind::Debug);
  r.Run(2);
  EXPECT_EQ(r.host.Text1().Text(), "200: E 0 9 E -> SkipIfKeyPressed204: 0 0 0 0 -> \r\n");
}

TEST(Trace, TickedWhileAHandlerPumpsTheLineIsOnlyItsEnd) {
  Rig r;
  r.BeforeStart(Kind::Debug);  // unticked before the run
  r.Program(Asm({"SKP V0"}));
  r.InFirstPump(Kind::Debug);  // ticked inside E09E's pump call
  std::string textAfterFirst;
  bool selected = false;
  r.AfterInstructions(1, [&] {
    textAfterFirst = r.host.Text1().Text();
    selected = r.host.Text1().selectedAll();
  });
  r.Run(2);
  EXPECT_EQ(textAfterFirst, "\r\n");
  EXPECT_TRUE(selected);
  EXPECT_EQ(r.host.Text1().Text(), "\r\n204: 0 0 0 0 -> \r\n");
}

TEST(Trace, ARestartInsideAHandlerLeavesItsLineWithoutAnEnd) {
  Rig r;
  r.Program(Asm({"SKP V0"}));
  r.InFirstPump(Kind::Reset);  // inside the first E09E's pump call
  r.Run(2);
  EXPECT_EQ(r.host.Text1().Text(),
            "200: E 0 9 E -> SkipIfKeyPressed"
            "200: E 0 9 E -> SkipIfKeyPressed\r\n"
            "204: 0 0 0 0 -> \r\n");
}

TEST(Trace, ResetAndOpenRomKeepTheTrace) {
  Rig r;
  r.Program(Asm({"LD VA, 2"}));
  r.AfterInstructions(1, Kind::Reset);
  r.host.AtOpen(2, TempFile("rom.ch8", {0x81, 0x21}));
  r.Run(3);
  EXPECT_EQ(r.host.Text1().Text(),
            "200: 6 A 0 2 -> LoadRegWithConstant\r\n"
            "200: 6 A 0 2 -> LoadRegWithConstant\r\n"
            "200: 8 1 2 1 -> OrRegWIthReg\r\n");
}

TEST(Trace, WhileAHandlerRunsItsLineHasNoEndAndNothingIsSelected) {
  Rig r;
  r.Program(Asm({"SKP V0"}));
  std::string during;
  bool selectedDuring = true;
  r.InFirstPump([&] {
    during = r.host.Text1().Text();
    selectedDuring = r.host.Text1().selectedAll();
  });
  r.Run(1);
  EXPECT_EQ(during, "200: E 0 9 E -> SkipIfKeyPressed");
  EXPECT_FALSE(selectedDuring);
  EXPECT_TRUE(r.host.Text1().selectedAll());
}

// Zeros walk through memory two bytes an instruction; the program is put back at 0x200
// now and then, so that it can run for as long as the test needs.
void RunZeros(Rig& r, std::uint64_t instructions) {
  r.Start();
  for (std::uint64_t at = 1000; at < instructions; at += 1000) {  // before the font at 0x1000
    r.host.AtCall(at, [&r] { r.m.ProgramCounter = 0x200; });
  }
  r.Run(instructions);
}

TEST(Trace, TheBoxKeepsTheNewestHundredThousandLinesAndDropsOlderOnesWhole) {
  Rig r;
  RunZeros(r, 100005);
  const TextBox& box = r.host.Text1();
  EXPECT_EQ(box.completeLines(), TextBox::kMaxLines);
  const std::string text = box.Text();
  // Instructions 6 onwards remain: the first kept line is the one at 0x20A.
  EXPECT_EQ(text.substr(0, 18), "20A: 0 0 0 0 -> \r\n");
  std::size_t ends = 0;
  for (std::size_t i = 0; i + 1 < text.size(); ++i) ends += text[i] == '\r' && text[i + 1] == '\n';
  EXPECT_EQ(ends, TextBox::kMaxLines);
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
}

TEST(Trace, AMillionLinesKeepTheTextBoundedAndTheNewestLinesIntact) {
  Rig r;
  RunZeros(r, 1000000);
  EXPECT_EQ(r.m.gate.executed, 1000000u);
  const TextBox& box = r.host.Text1();
  EXPECT_EQ(box.completeLines(), TextBox::kMaxLines);
  EXPECT_EQ(box.size(), TextBox::kMaxLines * 18);  // every line here is like "9CE: 0 0 0 0 -> \r\n"
  // What a window copies from a dropped position starts at the first kept line.
  EXPECT_EQ(box.TextFrom(0).substr(0, box.Text().size()), box.Text());
  const std::string_view tail = box.TextFrom(box.end() - 18);
  EXPECT_EQ(tail.size(), 18u);
  EXPECT_EQ(tail.substr(tail.size() - 2), "\r\n");
}

TEST(Trace, TheBoxKeepsAtMostItsCharactersCuttingTheOldestText) {
  // A line that never gets its line end grows by a piece at each restart inside a handler's
  // first pump call; the box cuts the oldest text to keep its bound.
  {
    TextBox box;
    std::string all = "200: 0 0 0 0 -> \r\n";
    box.Append(all);
    const std::string piece = "200: F 3 0 A -> WaitForKeyPress";
    while (all.size() <= TextBox::kMaxChars + 100000) {
      box.Append(piece);
      all += piece;
    }
    EXPECT_EQ(box.size(), TextBox::kMaxChars);
    EXPECT_EQ(box.Text(), all.substr(all.size() - TextBox::kMaxChars));
    EXPECT_EQ(box.completeLines(), 0u);
    EXPECT_EQ(box.keptStart(), all.size() - TextBox::kMaxChars);
    box.Append("\r\n202: 0 0 0 0 -> \r\n");  // the line ends at last; lines follow as before
    EXPECT_EQ(box.completeLines(), 2u);
    EXPECT_EQ(box.Text().substr(box.size() - 20), "\r\n202: 0 0 0 0 -> \r\n");
    EXPECT_EQ(box.size(), TextBox::kMaxChars);
  }
  {
    // A cut that would fall between a line end's CR and LF drops the whole line end.
    TextBox box;
    box.Append("a\r\n");
    box.Append(std::string(TextBox::kMaxChars - 1, 'y'));
    EXPECT_EQ(box.Text(), std::string(TextBox::kMaxChars - 1, 'y'));
    EXPECT_EQ(box.keptStart(), 3u);
  }
}

TEST(Trace, TheBoxStreamsEverythingAndKeepsTheNewestLinesWhateverWayTheTextComes) {
  // Pieces in every way the box takes them (any text, text written into its room, a line end,
  // a line end with the selection)
  // for long enough that its lines wrap, its text moves and grows: the stream gets all of it in
  // order, and the box keeps exactly the newest lines.
  TextBox box;
  std::string streamed;
  box.SetStream([&streamed](std::string_view piece) { streamed.append(piece); });
  std::string all;
  std::vector<std::size_t> ends;  // just past each CR LF in `all`
  std::mt19937 random(7);
  const auto check = [&] {
    const std::size_t kept = ends.size() > TextBox::kMaxLines ? ends[ends.size() - TextBox::kMaxLines - 1] : 0;
    ASSERT_EQ(box.completeLines(), std::min(ends.size(), TextBox::kMaxLines));
    ASSERT_EQ(box.keptStart(), kept);
    ASSERT_EQ(box.end(), all.size());
    ASSERT_EQ(box.Text(), all.substr(kept));
  };
  while (all.size() < 12'000'000) {
    const unsigned way = random() % 8;
    if (way < 3) {
      std::string piece(random() % 40, 'x');
      for (char& c : piece) c = "ab\r\n"[random() % 4];
      if (way == 0) piece += "\r\n";
      box.Append(piece);
      for (std::size_t i = 0; i < piece.size(); ++i) {
        if (piece[i] == '\n' && all.size() + i > 0 && (i > 0 ? piece[i - 1] : all.back()) == '\r') {
          ends.push_back(all.size() + i + 1);
        }
      }
      all += piece;
    } else if (way < 6) {
      const std::size_t n = random() % 30;
      char* room = box.Room(n + 8);
      for (std::size_t i = 0; i < n + 8; ++i) room[i] = char('A' + i % 26);  // the 8 past it do not count
      box.AppendWritten(n);
      for (std::size_t i = 0; i < n; ++i) all += char('A' + i % 26);
    } else {
      if (way == 6) {
        box.AppendLineEnd();
      } else {
        box.AppendLineEndAndSelectAll();
        ASSERT_TRUE(box.selectedAll());
      }
      all += "\r\n";
      ends.push_back(all.size());
    }
    if (random() % 200000 == 0) check();
  }
  check();
  box.FlushStream();
  EXPECT_EQ(streamed, all);
}

}  // namespace
}  // namespace pw::test

namespace pw::test {
namespace {

TEST(Trace, TheBoxSaysHowManyLinesInARowItTakesInItsCommonCase) {
  // The traced quick run writes as many lines with their line end before them as
  // TimesLineEndAndFit promises, asking FitsLineEndAnd no more: each must hold, through the
  // box's growth and its settles. Lines of every length up to the room, the longest included.
  TextBox box;
  std::string full;
  for (std::size_t i = 0; i < TextBox::kMaxLines; ++i) full += "x\r\n";
  box.Append(full);
  std::mt19937 random(7);
  constexpr std::size_t kRoom = 80;
  std::size_t promised = 0, lines = 0;
  while (lines < 200000) {
    std::size_t k = box.TimesLineEndAndFit(kRoom);
    if (k == 0) {
      EXPECT_FALSE(box.FitsLineEndAnd(kRoom)) << "after " << lines << " lines";
      box.AppendLineEndAndSelectAll();  // on its own, as the quick run then writes it
      std::memset(box.Room(kRoom), 'y', kRoom);
      box.AppendWritten(kRoom);
      ++lines;
      continue;
    }
    promised += k;
    for (; k > 0; --k, ++lines) {
      ASSERT_TRUE(box.FitsLineEndAnd(kRoom)) << "after " << lines << " lines";
      char* out = box.LineEndInFullBox();
      const std::size_t n = lines % 7 == 0 ? kRoom : random() % (kRoom + 1);
      std::memset(out, 'z', n);
      box.AppendWritten(n);
    }
  }
  EXPECT_GT(promised, lines / 2);  // the promise covers most lines, not a few
  EXPECT_EQ(box.completeLines(), TextBox::kMaxLines);
}

}  // namespace
}  // namespace pw::test
