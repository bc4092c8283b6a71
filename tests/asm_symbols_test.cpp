// The names a source defines, and the symbol file that carries them to the debugger and back to
// the disassembler.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/files.h"
#include "common/address_labels.h"
#include "tests/support/process.h"
#include "tools/asm/assembler.h"
#include "tools/asm/symbols.h"

namespace pw::test {
namespace {

using asm_::Definition;

TEST(AsmSymbols, LabelsByAddressThenConstantsByNameEachWithItsValue) {
  const asm_::Program p = asm_::AssembleProgram(
      "start:  CALL sub\n"
      "loop:   JP loop\n"
      "        ORG 0x300\n"
      "sub:\n"
      "ret:    RET\n"
      "WIDTH   EQU 8\n"
      "ABOVE   EQU -(WIDTH + 0x78)   ; never used, still named\n"
      "AFTER   EQU end - start\n"
      "BROKEN  EQU nowhere            ; never used: no value, no error\n"
      "end:\n");
  EXPECT_EQ(p.names, (std::vector<Definition>{{"start", 0x200, true},
                                              {"loop", 0x202, true},
                                              {"ret", 0x300, true},
                                              {"sub", 0x300, true},
                                              {"end", 0x302, true},
                                              {"ABOVE", -0x80, false},
                                              {"AFTER", 0x102, false},
                                              {"WIDTH", 8, false}}));
  const std::string text = asm_::SymbolFileText(p.names);
  EXPECT_EQ(text,
            "# pixelwren-asm symbols: \"label NAME ADDRESS\" or \"constant NAME VALUE\", values in hexadecimal\n"
            "label start 0x200\n"
            "label loop 0x202\n"
            "label ret 0x300\n"
            "label sub 0x300\n"
            "label end 0x302\n"
            "constant ABOVE -0x80\n"
            "constant AFTER 0x102\n"
            "constant WIDTH 0x8\n");
  const asm_::SymbolFile back = asm_::ReadSymbolFile(text);
  EXPECT_TRUE(back.errors.empty());
  EXPECT_EQ(back.names, p.names);
}

TEST(AsmSymbols, ASymbolFileKeepsItsGoodLinesAndNamesEveryBadOne) {
  const asm_::SymbolFile f = asm_::ReadSymbolFile(
      "# a comment\n"
      "\n"
      "  label\tdraw_score   0x23a  \r\n"
      "label .local 0X2000\n"
      "constant big 0xFFFFFFFF\n"
      "label x\n"
      "label over 0x10001\n"
      "label minus -0x200\n"
      "symbol y 0x200\n"
      "label V3 0x200\n"
      "label 9lives 0x200\n"
      "label draw-player 0xFFFF\n"
      "label a\tb 0x200\n"
      "constant z 12\n"
      "label w 0x200 extra\n"
      "label w\xff 0x200");
  EXPECT_EQ(f.names, (std::vector<Definition>{
                         {"draw_score", 0x23A, true}, {".local", 0x2000, true}, {"big", 0xFFFFFFFF, false},
                         // Octo's names are any word that is not a number or a register.
                         {"9lives", 0x200, true}, {"draw-player", 0xFFFF, true}}));
  const std::vector<std::pair<int, std::string>> expected = {
      {6, "'' is not an address (0x0 to 0x10000)"},
      {7, "'0x10001' is not an address (0x0 to 0x10000)"},
      {8, "'-0x200' is not an address (0x0 to 0x10000)"},
      {9, "expected 'label' or 'constant', found 'symbol'"},
      {10, "'V3' is not a name"},
      {13, "'b' is not an address (0x0 to 0x10000)"},
      {14, "'12' is not a value in hexadecimal"},
      {15, "unexpected 'extra'"},
      {16, "'w\\xFF' is not a name"},
  };
  ASSERT_EQ(f.errors.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(f.errors[i].line, expected[i].first);
    EXPECT_EQ(f.errors[i].message, expected[i].second);
  }
}

TEST(AsmSymbols, TheToolWritesTheSymbolFileAndTheDisassemblerUsesIt) {
  const auto dir = TestFolder("", true);
  const auto run = TestFolder("-run", true);
  const std::string source = TempFile("prog.asm", {});
  {
    std::ofstream(source) << "start: CALL draw_score\n       JP start\ndraw_score: LD I, digits\n RET\ndigits: DB 1, 2\n";
  }
  const std::string rom = (dir / "prog.ch8").string(), sym = (dir / "prog.sym").string();
  ProcessResult r = RunProgram(PIXELWREN_ASM_BINARY, {source, rom, "--symbols", sym}, run);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadAll(sym),
            "# pixelwren-asm symbols: \"label NAME ADDRESS\" or \"constant NAME VALUE\", values in hexadecimal\n"
            "label start 0x200\nlabel draw_score 0x204\nlabel digits 0x208\n");
  r = RunProgram(PIXELWREN_ASM_BINARY, {"--symbols", sym, "--disassemble", rom}, run);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "; " + rom +
                       "\nstart:\n"
                       "        CALL draw_score         ; 0200: 22 04\n"
                       "        JP start                ; 0202: 12 00\n"
                       "draw_score:\n"
                       "        LD I, digits            ; 0204: A2 08\n"
                       "        RET                     ; 0206: 00 EE\n"
                       "digits:\n"
                       "        DB 0x01, 0x02           ; 0208: 01 02\n");

  // A symbol file that is not one is refused with its lines.
  std::ofstream(dir / "bad.sym") << "label start 0x200\nlabel\n";
  r = RunProgram(PIXELWREN_ASM_BINARY, {"--disassemble", rom, "--symbols", (dir / "bad.sym").string()}, run);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("bad.sym:2: '' is not a name"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");
}

TEST(AsmSymbols, TheSymbolFileIsNeverTheSourceOrTheRomAndAFailedOneLeavesBothAsTheyWere) {
  const auto dir = TestFolder("", true);
  const auto run = TestFolder("-run", true);
  const std::string source = TempFile("prog.asm", {'C', 'L', 'S', '\n'});
  const std::string rom = TempFile("prog.ch8", {'o', 'l', 'd'});
  const std::string sym = TempFile("prog.sym", {'o', 'l', 'd'});
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* message;
  };
  const Case cases[] = {
      {{source, rom, "--symbols", source}, 2, "is the source"},
      {{source, rom, "--symbols", rom}, 2, "is the ROM"},
      {{source, rom, "--symbols", "/dev/full"}, 1, "cannot write '/dev/full': No space left on device"},
      {{source, rom, "--symbols", (dir / "gone" / "x.sym").string()}, 1, "No such file or directory"},
      {{source, rom, "--symbols"}, 2, "usage"},
      {{source, rom, "--symbols", sym, "--symbols", sym}, 2, "usage"},
      {{"--disassemble", rom, "--disassemble"}, 2, "usage"},
      {{source, rom, "--sym", sym}, 2, "usage"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const ProcessResult r = RunProgram(PIXELWREN_ASM_BINARY, c.args, run);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(ReadAll(source), "CLS\n");
    EXPECT_EQ(ReadAll(rom), "old");
    EXPECT_EQ(ReadAll(sym), "old");
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 3);
}

TEST(AsmSymbols, TheDebuggerFindsTheLabelsBesideTheRomAndSaysWhatIsWrongWithAFile) {
  EXPECT_EQ(asm_::SymbolFileBeside("games/pong.ch8"), "games/pong.sym");
  EXPECT_EQ(asm_::SymbolFileBeside("games/pong"), "games/pong.sym");
  EXPECT_EQ(asm_::SymbolFileBeside("a.b/rom.x.c8"), "a.b/rom.x.sym");

  AddressLabels labels;
  labels.Add(0x300, "stale");
  std::string error;
  const std::string good = TempFile("good.sym", {});
  std::ofstream(good) << "label start 0x200\nlabel also_start 0x200\nconstant WIDTH 0x8\nlabel draw 0x2E2\n";
  ASSERT_TRUE(asm_::ReadLabels(good, labels, error)) << error;
  EXPECT_EQ(labels.LabelAt(0x200), "start");  // the first of an address names it
  EXPECT_EQ(labels.AddressOf("also_start"), 0x200);
  EXPECT_EQ(labels.AddressOf("WIDTH"), -1);  // a constant is no label
  EXPECT_EQ(labels.LabelAt(0x300), "");
  EXPECT_EQ(labels.byAddress().size(), 2u);

  const std::string bad = TempFile("bad.sym", {});
  std::ofstream(bad) << "label start 0x200\nlabel gone\n";
  EXPECT_FALSE(asm_::ReadLabels(bad, labels, error));
  EXPECT_NE(error.find("bad.sym' line 2: '' is not an address"), std::string::npos) << error;
  EXPECT_EQ(labels.AddressOf("start"), 0x200);  // the good lines still count
  EXPECT_FALSE(asm_::ReadLabels(TestFolder().string(), labels, error));
  EXPECT_NE(error.find("it is a folder"), std::string::npos) << error;
  EXPECT_TRUE(labels.empty());
  // Pixelwren's symbol files are files: a named pipe nobody writes and a device are refused at
  // once (the pipe held the window in open() for good).
  const std::string fifo = (TestFolder() / "pipe.sym").string();
  ::unlink(fifo.c_str());
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ::alarm(30);
  for (const auto& [path, says] : {std::pair<std::string, const char*>{fifo, "it is a pipe or socket, not a file"},
                                   {"/dev/zero", "it is a device, not a file"}}) {
    EXPECT_FALSE(asm_::ReadLabels(path, labels, error));
    EXPECT_EQ(error, "cannot read '" + path + "': " + says);
  }
  ::alarm(0);
}

}  // namespace
}  // namespace pw::test
