// The manual pages and the bash completion as the build makes them: groff reads the pages without a
// warning, pixelwren.1 has an entry for every option of the table and pixelwren-asm.1 for every
// option of the tool's usage, and the completion, run by bash as a shell runs it, offers every
// option, the words of those that take one of a few, and file names where a file goes.
#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/options.h"
#include "tests/support/process.h"

namespace pw::test {
namespace {

namespace fs = std::filesystem;

const fs::path kManualDir = fs::path(PIXELWREN_BINARY_DIR) / "manual";

// A page as a terminal shows it (plain ASCII, no hyphenation, long lines), with groff's warnings.
struct Rendered {
  int status = -1;
  std::string text, warnings;
};
Rendered Render(const fs::path& page) {
  const ProcessResult r = RunCommand({"groff", "-man", "-Tascii", "-ww", "-rHY=0", "-rLL=400n", "-P-cbou", page.string()},
                                     TestFolder(" groff"));
  return {r.status, r.out, r.err};
}

// Whitespace runs as one space, so that filled text can be compared with the lines it came from.
std::string Squeezed(const std::string& text) {
  std::string out;
  for (const char c : text) {
    const bool space = c == ' ' || c == '\n' || c == '\t';
    if (space && (out.empty() || out.back() == ' ')) continue;
    out += space ? ' ' : c;
  }
  return out;
}

std::vector<std::string> Words(const std::string& bars) {
  std::vector<std::string> words;
  std::size_t start = 0;
  for (std::size_t bar; (bar = bars.find('|', start)) != std::string::npos; start = bar + 1) {
    words.push_back(bars.substr(start, bar - start));
  }
  words.push_back(bars.substr(start));
  return words;
}

TEST(ManualPage, HasAnEntryForEveryOptionOfTheTable) {
  const Rendered page = Render(kManualDir / "pixelwren.1");
  ASSERT_EQ(page.status, 0) << page.warnings;
  EXPECT_EQ(page.warnings, "");
  const std::string squeezed = Squeezed(page.text);
  for (const OptionRow& row : OptionTable()) {
    // The entry's head begins a line of its own, the value after the name (a way to run with
    // no value in the table may show what it takes).
    std::string head = std::string(row.alias ? std::string(row.alias) + ", " : "") + row.name;
    if (*row.shown) head += std::string(" ") + row.shown;
    const std::size_t at = page.text.find("\n       " + head);
    ASSERT_NE(at, std::string::npos) << head;
    const char after = page.text[at + 8 + head.size()];
    EXPECT_TRUE(after == '\n' || (after == ' ' && !*row.shown)) << head;
    if (row.help) {
      EXPECT_NE(squeezed.find(Squeezed(row.help)), std::string::npos) << row.name;
    }
    if (row.takes == OptionTakes::Word) {
      for (const std::string& word : Words(row.words)) EXPECT_NE(page.text.find(word), std::string::npos) << word;
    }
  }
  for (const char* line : kUsageWords.synopsis) EXPECT_NE(page.text.find(line), std::string::npos) << line;
  EXPECT_NE(page.text.find("\nEXIT STATUS\n"), std::string::npos);
  EXPECT_NE(squeezed.find(Squeezed(kUsageWords.exitStatus)), std::string::npos);
  EXPECT_NE(page.text.find("Pixelwren " PIXELWREN_VERSION), std::string::npos);
  EXPECT_NE(page.text.find("/doc/pixelwren/chip8-database/LICENSE.md"), std::string::npos);
  EXPECT_NE(page.text.find("/doc/pixelwren/README.md"), std::string::npos);
}

TEST(ManualPage, OfTheAssemblerHasAnEntryForEveryOptionOfItsUsage) {
  const Rendered page = Render(fs::path(PIXELWREN_SOURCE_DIR) / "tools/asm/pixelwren-asm.1");
  ASSERT_EQ(page.status, 0) << page.warnings;
  EXPECT_EQ(page.warnings, "");
  const ProcessResult usage = RunProgram(PIXELWREN_ASM_BINARY, {}, TestFolder(" asm usage"));
  ASSERT_EQ(usage.status, 2);
  const std::regex option("--[a-z]+( [A-Za-z.|]+)?");
  std::set<std::string> seen;
  for (std::sregex_iterator it(usage.err.begin(), usage.err.end(), option), end; it != end; ++it) {
    const std::string name = (*it)[0].str().substr(0, (*it)[0].str().find(' '));
    if (!seen.insert(name).second) continue;
    EXPECT_NE(page.text.find("\n       " + name), std::string::npos) << name;
  }
  for (const char* known : {"--disassemble", "--machine", "--symbols"}) EXPECT_TRUE(seen.count(known)) << known;
  EXPECT_NE(page.text.find("\n       --help"), std::string::npos);
  // Each form of the command line, as the usage gives it, in the synopsis.
  std::size_t forms = 0;
  for (std::size_t at = 0; (at = usage.err.find("pixelwren-asm ", at)) != std::string::npos; ++forms) {
    const std::size_t end = usage.err.find('\n', at);
    const std::string form = usage.err.substr(at, end - at);
    EXPECT_NE(page.text.find("\n       " + form + "\n"), std::string::npos) << form;
    at = end;
  }
  EXPECT_GE(forms, 3u) << usage.err;
  // The machines the usage names for --machine.
  const std::size_t bar = usage.err.find("pixelwren|");
  ASSERT_NE(bar, std::string::npos) << usage.err;
  for (const std::string& machine : Words(usage.err.substr(bar, usage.err.find(']', bar) - bar))) {
    EXPECT_NE(page.text.find(machine), std::string::npos) << machine;
  }
}

// What the completion offers for the words of a command line, the last one being completed.
std::vector<std::string> Offered(const std::vector<std::string>& words) {
  std::string array;
  for (const std::string& w : words) array += " '" + w + "'";
  const ProcessResult r = RunCommand(
      {"bash", "--norc", "-c",
       "source \"$0\" && COMP_WORDS=(" + array + ") && COMP_CWORD=$((${#COMP_WORDS[@]} - 1)) && _pixelwren && "
       "printf '%s\\n' \"${COMPREPLY[@]}\"",
       (kManualDir / "pixelwren").string()},
      TestFolder(" completion"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  std::vector<std::string> offered;
  std::size_t start = 0;
  for (std::size_t nl; (nl = r.out.find('\n', start)) != std::string::npos; start = nl + 1) {
    if (nl > start) offered.push_back(r.out.substr(start, nl - start));
  }
  std::sort(offered.begin(), offered.end());
  return offered;
}

std::vector<std::string> Sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

TEST(BashCompletion, OffersEveryOptionOfTheTable) {
  std::vector<std::string> all, doubleDash;
  for (const OptionRow& row : OptionTable()) {
    all.push_back(row.name);
    doubleDash.push_back(row.name);
    if (row.alias) all.push_back(row.alias);
  }
  EXPECT_EQ(Offered({"pixelwren", "-"}), Sorted(all));
  EXPECT_EQ(Offered({"pixelwren", "--"}), Sorted(doubleDash));
  EXPECT_EQ(Offered({"pixelwren", "--sc"}), Sorted({"--scale", "--screenshot", "--script"}));
  EXPECT_EQ(Offered({"pixelwren", "--machine", "auto", "--no"}), Sorted({"--no-debug", "--no-gamepad"}));
}

TEST(BashCompletion, OffersTheValuesAnOptionTakes) {
  const std::string rom = TempFile("game.ch8", {0x12, 0x00});
  const std::string start = (fs::path(rom).parent_path() / "ga").string();
  for (const OptionRow& row : OptionTable()) {
    std::vector<std::string> want;
    switch (row.takes) {
      case OptionTakes::Nothing:
        continue;  // the ROM's place: a file
      case OptionTakes::Word:
        want = Sorted(Words(row.words));
        break;
      case OptionTakes::Number:
        for (std::uint64_t n = row.min; row.max - row.min < 10 && n <= row.max; ++n) want.push_back(std::to_string(n));
        break;
      case OptionTakes::File:
      case OptionTakes::Output:
      case OptionTakes::FileOnly:
        EXPECT_EQ(Offered({"pixelwren", row.name, start}), std::vector<std::string>{rom}) << row.name;
        continue;
      case OptionTakes::Address:
      case OptionTakes::Text:
        break;
    }
    EXPECT_EQ(Offered({"pixelwren", row.name, ""}), want) << row.name;
    // --name=value, which bash splits at the '='.
    EXPECT_EQ(Offered({"pixelwren", row.name, "="}), want) << row.name;
  }
  EXPECT_EQ(Offered({"pixelwren", "--machine", "=", "x"}), std::vector<std::string>{"xochip"});
  EXPECT_EQ(Offered({"pixelwren", "--scale", "3", start}), std::vector<std::string>{rom});
  EXPECT_EQ(Offered({"pixelwren", start}), std::vector<std::string>{rom});
}

TEST(BashCompletion, IsTheCompletionOfPixelwren) {
  const ProcessResult r = RunCommand({"bash", "--norc", "-c", "source \"$0\" && complete -p pixelwren",
                                      (kManualDir / "pixelwren").string()},
                                     TestFolder(" completion"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "complete -F _pixelwren pixelwren\n");
}

}  // namespace
}  // namespace pw::test
