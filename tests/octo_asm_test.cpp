// Octo's language in the assembler: each statement's bytes, the structured conditions and loops,
// forward references and :next, macros, :calc, :stringmode, the out-of-band directives, and the
// mistakes it names with line and column.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/asm/diagnostic_text.h"
#include "tools/asm/forms.h"
#include "tools/asm/octo/octo.h"

namespace pw::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The bytes of a program that begins with main, so that no jump comes first.
Bytes Body(const std::string& statements, unsigned machines = 0) {
  return asm_::AssembleOcto(": main\n" + statements, machines).bytes;
}

TEST(OctoAssembler, EveryStatementGivesItsInstruction) {
  const struct {
    const char* source;
    Bytes bytes;
  } cases[] = {
      {"return ;", {0x00, 0xEE, 0x00, 0xEE}},
      {"clear", {0x00, 0xE0}},
      {"bcd vA", {0xFA, 0x33}},
      {"save v3 load VF", {0xF3, 0x55, 0xFF, 0x65}},
      {"sprite v1 v2 15 sprite v3 v4 0", {0xD1, 0x2F, 0xD3, 0x40}},
      {"jump 0x345 jump0 0x200 native 0x123", {0x13, 0x45, 0xB2, 0x00, 0x01, 0x23}},
      {"delay := v1 buzzer := v2 pitch := v3", {0xF1, 0x15, 0xF2, 0x18, 0xF3, 0x3A}},
      {"i := 0x123 i := hex v4 i := bighex v5 i += v6", {0xA1, 0x23, 0xF4, 0x29, 0xF5, 0x30, 0xF6, 0x1E}},
      {"i := long 0xBEEF", {0xF0, 0x00, 0xBE, 0xEF}},
      {"v1 := v2 v1 := 0x12 v1 := -1 v1 := random 0x0F v1 := delay v1 := key",
       {0x81, 0x20, 0x61, 0x12, 0x61, 0xFF, 0xC1, 0x0F, 0xF1, 0x07, 0xF1, 0x0A}},
      {"v1 += 5 v1 -= 5 v1 += v2 v1 -= v2 v1 =- v2",
       {0x71, 0x05, 0x71, 0xFB, 0x81, 0x24, 0x81, 0x25, 0x81, 0x27}},
      {"v1 |= v2 v1 &= v2 v1 ^= v2 v1 >>= v2 v1 <<= v2",
       {0x81, 0x21, 0x81, 0x22, 0x81, 0x23, 0x81, 0x26, 0x81, 0x2E}},
      {"hires lores scroll-down 3 scroll-up 4 scroll-left scroll-right exit",
       {0x00, 0xFF, 0x00, 0xFE, 0x00, 0xC3, 0x00, 0xD4, 0x00, 0xFC, 0x00, 0xFB, 0x00, 0xFD}},
      {"saveflags v7 loadflags vF", {0xF7, 0x75, 0xFF, 0x85}},
      {"plane 3 audio save v2 - v5 load v5 - v2", {0xF3, 0x01, 0xF0, 0x02, 0x52, 0x52, 0x55, 0x23}},
      {"0xAB 17 -2 0b101 :byte 255 :byte { 0x1FF }", {0xAB, 17, 0xFE, 5, 0xFF, 0xFF}},
      {":pointer 0x1234 :call 0x456", {0x12, 0x34, 0x24, 0x56}},
      {":alias x v5 :alias y { 2 + 4 } x := y", {0x85, 0x60}},
      {":const five 5 v0 := five five v1 := OCTO_KEY_W v2 := OCTO_KEY_V", {0x60, 5, 5, 0x61, 5, 0x62, 0xF}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(Body(c.source), c.bytes);
  }
}

TEST(OctoAssembler, ConditionsSkipAsEachFormSays) {
  // Each condition: the skip of "if ... then", the bytes before it (the comparisons' vf
  // arithmetic), and that of "if ... begin" (the opposite skip and a jump to the end).
  const struct {
    const char* condition;
    Bytes then;
  } cases[] = {
      {"v1 == 5", {0x41, 0x05}},
      {"v1 != 5", {0x31, 0x05}},
      {"v1 == v2", {0x91, 0x20}},
      {"v1 != v2", {0x51, 0x20}},
      {"v1 key", {0xE1, 0xA1}},
      {"v1 -key", {0xE1, 0x9E}},
      // vf := the right side; vf =- vx gives vx >= right, vf -= vx gives right >= vx.
      {"v1 < v2", {0x8F, 0x20, 0x8F, 0x17, 0x4F, 0x00}},
      {"v1 >= v2", {0x8F, 0x20, 0x8F, 0x17, 0x3F, 0x00}},
      {"v1 > 7", {0x6F, 0x07, 0x8F, 0x15, 0x4F, 0x00}},
      {"v1 <= 7", {0x6F, 0x07, 0x8F, 0x15, 0x3F, 0x00}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.condition);
    Bytes then = c.then;
    then.insert(then.end(), {0x00, 0xE0});
    EXPECT_EQ(Body(std::string("if ") + c.condition + " then clear"), then);
    // begin: the opposite skip (a 3 and a 4, a 5 and a 9, 9E and A1 trade places), then a jump.
    Bytes begin = c.then;
    std::uint8_t& high = begin[begin.size() - 2];
    std::uint8_t& low = begin.back();
    const std::uint8_t kind = high >> 4;
    high = std::uint8_t((kind == 3 ? 4 : kind == 4 ? 3 : kind == 5 ? 9 : kind == 9 ? 5 : 0xE) << 4 | (high & 0xF));
    if (kind == 0xE) low = low == 0xA1 ? 0x9E : 0xA1;
    const auto end = std::uint16_t(0x200 + begin.size() + 4);
    begin.insert(begin.end(), {std::uint8_t(0x10 | end >> 8), std::uint8_t(end & 0xFF), 0x00, 0xE0});
    EXPECT_EQ(Body(std::string("if ") + c.condition + " begin clear end"), begin);
  }
}

TEST(OctoAssembler, BlocksAndLoopsJumpWhereTheManualSays) {
  // if ... begin ... else ... end: the skip, a jump to the else part, the jump over it.
  EXPECT_EQ(Body("if v0 == 1 begin v1 := 1 else v1 := 2 end clear"),
            (Bytes{0x30, 0x01, 0x12, 0x08, 0x61, 0x01, 0x12, 0x0A, 0x61, 0x02, 0x00, 0xE0}));
  // loop ... again jumps back; each while leaves past the again.
  EXPECT_EQ(Body("loop v0 += 1 while v0 != 5 v1 += 1 while v1 != 9 again clear"),
            (Bytes{0x70, 0x01, 0x40, 0x05, 0x12, 0x0E, 0x71, 0x01, 0x41, 0x09, 0x12, 0x0E, 0x12, 0x00, 0x00, 0xE0}));
  // Nested: the inner loop's while leaves the inner loop only.
  EXPECT_EQ(Body("loop loop while v0 != 1 again again"), (Bytes{0x40, 0x01, 0x12, 0x06, 0x12, 0x00, 0x12, 0x00}));
  // "if ... then" before again leaves the loop when the condition is false.
  EXPECT_EQ(Body("v0 := 0 loop v0 += 1 if v0 != 5 then again"),
            (Bytes{0x60, 0x00, 0x70, 0x01, 0x30, 0x05, 0x12, 0x02}));
}

TEST(OctoAssembler, AJumpToMainComesFirstUnlessTheProgramBeginsWithIt) {
  EXPECT_EQ(asm_::AssembleOcto(": data 1 2 : main clear").bytes, (Bytes{0x12, 0x04, 1, 2, 0x00, 0xE0}));
  EXPECT_EQ(asm_::AssembleOcto(":alias x v1 :const k 3 : main x := k").bytes, (Bytes{0x61, 0x03}));
  EXPECT_EQ(asm_::AssembleOcto(": main").bytes, Bytes{});
  const Bytes far = asm_::AssembleOcto(":org 0x300 : main clear").bytes;
  ASSERT_EQ(far.size(), 0x102u);
  EXPECT_EQ(Bytes(far.begin(), far.begin() + 2), (Bytes{0x13, 0x00}));
  EXPECT_EQ(Bytes(far.end() - 2, far.end()), (Bytes{0x00, 0xE0}));
}

TEST(OctoAssembler, ForwardReferencesAndNextResolveWhenTheLabelIsPlaced) {
  // Calls, jumps, i :=, i := long, :pointer and :unpack may name a label further down.
  EXPECT_EQ(Body("later jump later i := later i := long later :pointer later :unpack 0xA later : later"),
            (Bytes{0x22, 0x10, 0x12, 0x10, 0xA2, 0x10, 0xF0, 0x00, 0x02, 0x10, 0x02, 0x10, 0x60, 0xA2, 0x61, 0x10}));
  // :unpack long, and the registers unpack-hi and unpack-lo name.
  EXPECT_EQ(Body(":alias unpack-hi v4 :alias unpack-lo v5 :unpack long far :org 0x1234 : far"),
            (Bytes{0x64, 0x12, 0x65, 0x34}));
  // :next names the second byte of the next instruction, ahead of its use or after it.
  EXPECT_EQ(Body("i := arg :next arg v3 := 7 i := arg"), (Bytes{0xA2, 0x03, 0x63, 0x07, 0xA2, 0x03}));
  // An '@' reads what is placed when it is worked out: before the label, the jump's address is 0.
  EXPECT_EQ(Body("jump later :byte { @ 0x201 } : later :byte { @ 0x201 }"), (Bytes{0x12, 0x03, 0x00, 0x03}));
}

TEST(OctoAssembler, MacrosCalcAndStringModesExpandAsTheCookbookShows) {
  const struct {
    const char* source;
    Bytes bytes;
  } cases[] = {
      {":macro swap A B { vf := A A := B B := vf } swap v0 v1",
       {0x8F, 0x00, 0x80, 0x10, 0x81, 0xF0}},
      {":macro nybbles A B { :byte { ( ( 0xF & A ) << 4 ) | 0xF & B } } nybbles 15 9 nybbles 3 4 nybbles 11 14",
       {0xF9, 0x34, 0xBE}},
      {":macro a1 { 0xFF 0xAA } :macro a0 { a1 a1 a1 } a0 a0",
       {0xFF, 0xAA, 0xFF, 0xAA, 0xFF, 0xAA, 0xFF, 0xAA, 0xFF, 0xAA, 0xFF, 0xAA}},
      {":macro count { :byte CALLS } count count count", {0, 1, 2}},
      // Right to left, a unary operator taking all on its right, bitwise on 32-bit integers.
      {":calc a { 2 * 3 + 5 } :calc b { ( 2 * 3 ) + 5 } :byte a :byte b", {16, 11}},
      {":byte { - 1 + 2 } :byte { 7 % 4 } :byte { 1 << 4 } :byte { -16 >> 2 } :byte { ~ 0 }", {0xFD, 3, 16, 0xFC, 0xFF}},
      {":byte { 3 pow 2 } :byte { 5 min 2 } :byte { 5 max 2 } :byte { 2 < 3 } :byte { ! 3 } :byte { 10 / 4 }",
       {9, 2, 5, 1, 0, 2}},
      {":byte { floor 2.5 } :byte { ceil 2.5 } :byte { abs -3 } :byte { sign -3 } :byte { sqrt 16 }",
       {2, 3, 3, 0xFF, 4}},
      {":byte { 100 * sin PI / 2 } :byte { strlen \"four\" } :byte { vA } :byte { HERE }", {100, 4, 10, 0x03}},
      {":calc a { 3 } v0 += a :calc a { a + 2 } v0 += a", {0x70, 3, 0x70, 5}},
      {":stringmode text8 \"ABCDEFGHIJKLMNOPQRSTUVWXYZ !\" { :byte { 8 * VALUE } } text8 \"GAME OVER!\"",
       {0x30, 0x00, 0x60, 0x20, 0xD0, 0x70, 0xA8, 0x20, 0x88, 0xD8}},
      {":stringmode s \"ab\" { :byte CHAR :byte INDEX } :stringmode s \"\\n\" { :byte 0 } s \"ba\\n\"",
       {'b', 0, 'a', 1, 0}},
      {":assert \"fits\" { 1 < 2 } 7", {7}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(Body(c.source), c.bytes);
  }
}

TEST(OctoAssembler, BreakpointsMonitorsNamesAndLinesComeWithTheBytes) {
  const asm_::Program p = asm_::AssembleOcto(
      "\xEF\xBB\xBF: main\n"
      "  clear\n"
      "  :breakpoint check\n"
      "  :const speed 3\n"
      "  v0 := speed\n"
      "  jump main\n"
      ": table 1 2 3\n"
      ":monitor table 3\n"
      ":monitor v2 4\n"
      ":monitor table \"x:%2i y:%i\"\n");
  EXPECT_EQ(p.bytes, (Bytes{0x00, 0xE0, 0x60, 0x03, 0x12, 0x00, 1, 2, 3}));
  EXPECT_EQ(p.breakpoints, (std::vector<asm_::Breakpoint>{{0x202, "check"}}));
  ASSERT_EQ(p.monitors.size(), 3u);
  EXPECT_EQ(p.monitors[0].address, 0x206);
  EXPECT_EQ(p.monitors[0].length, 3);
  EXPECT_EQ(p.monitors[1].reg, 2);
  EXPECT_EQ(p.monitors[1].length, 4);
  EXPECT_EQ(p.monitors[2].length, 3);
  EXPECT_EQ(p.monitors[2].format, "x:%2i y:%i");
  EXPECT_EQ(p.names, (std::vector<asm_::Definition>{{"main", 0x200, true}, {"table", 0x206, true},
                                                    {"speed", 3, false}}));
  EXPECT_EQ(p.lines, (std::vector<asm_::SourceLine>{{0x200, 2}, {0x202, 5}, {0x204, 6}, {0x206, 7}}));
}

TEST(OctoAssembler, AnInstructionTheMachineLacksIsAnErrorWithAMachineAndAWarningWithout) {
  EXPECT_EQ(Body("hires", asm_::kOnSchip), (Bytes{0x00, 0xFF}));
  EXPECT_EQ(Body("i := long 0x1234 plane 1", asm_::kOnXoChip), (Bytes{0xF0, 0x00, 0x12, 0x34, 0xF1, 0x01}));
  const struct {
    const char* source;
    unsigned machine;
    const char* message;
  } errors[] = {
      {"clear\n  hires", asm_::kOnChip8, "'hires' (00FF) is an instruction of SUPER-CHIP, XO-CHIP"},
      {"i := long 5", asm_::kOnSchip, "'i := long' (F000) is an instruction of XO-CHIP only"},
      {"saveflags v1", asm_::kOnPixelwren, "'saveflags' (F175) is an instruction of SUPER-CHIP, XO-CHIP only"},
      {"native 0x123", asm_::kOnXoChip, "'native' (0123) is an instruction of no machine Pixelwren runs"},
  };
  for (const auto& e : errors) {
    SCOPED_TRACE(e.source);
    try {
      Body(e.source, e.machine);
      ADD_FAILURE() << "no error";
    } catch (const asm_::AssemblyError& error) {
      ASSERT_EQ(error.errors().size(), 1u);
      EXPECT_NE(error.errors()[0].message.find(e.message), std::string::npos) << error.errors()[0].message;
    }
  }
  // Without a machine: one warning for each kind, at its first use, and the machines that fit.
  const asm_::Program p = asm_::AssembleOcto(": main\n hires\n hires\n  scroll-up 1\n");
  ASSERT_EQ(p.warnings.size(), 2u);
  EXPECT_EQ(p.warnings[0].line, 2);
  EXPECT_EQ(p.warnings[1].line, 4);
  EXPECT_EQ(p.warnings[1].column, 3);
  EXPECT_EQ(p.machines, unsigned(asm_::kOnXoChip));
  EXPECT_EQ(asm_::AssembleOcto(": main clear").machines, unsigned(asm_::kOnAll));
  EXPECT_TRUE(asm_::AssembleOcto(": main clear").warnings.empty());
}

TEST(OctoAssembler, EachMistakeIsOneMessageAtItsLineAndColumn) {
  const struct {
    const char* source;
    int line, column;
    const char* message;
  } cases[] = {
      {": main\n  v0 := 256", 2, 9, "'256' is 0x100, and a byte is -0x80 to 0xFF"},
      {": main\n  sprite v0 v1 16", 2, 16, "a sprite's height is 0x0 to 0xF"},
      {": main\n  jump nowhere", 2, 8, "the name 'nowhere' is never defined"},
      {": main\n  v0 := later\n: later", 2, 9, "the name 'later' is not defined here"},
      {"clear", 1, 1, "the program has no ': main'"},
      {": main : main", 1, 10, "'main' is already a label, on line 1"},
      {": main\n  v0 = 1", 2, 6, "expected an operator such as ':=' after 'v0', found '='"},
      {": main\n  v0 |= 1", 2, 9, "'|=' takes a register on its right"},
      {": main\n  if v0 == 1 begin clear", 2, 3, "this 'begin' has no 'end'"},
      {": main\n  loop clear", 2, 3, "this loop has no 'again'"},
      {": main\n  again", 2, 3, "this 'again' has no 'loop' before it"},
      {": main\n  else", 2, 3, "this 'else' has no 'if ... begin' before it"},
      {": main\n  loop if v0 == 1 begin again", 2, 25, "an 'if ... begin' in this loop has no 'end'"},
      {": main\n  while v0 == 1", 2, 3, "this 'while' is in no loop"},
      {": main\n  if v0 =! 1 then", 2, 9, "expected a comparison"},
      {": main\n  \"text\"", 2, 3, "a string is not a statement"},
      {": main\n  :byte \"unclosed", 2, 9, "this string has no closing '\"'"},
      {": main\n  :frobnicate", 2, 3, "there is no directive ':frobnicate'"},
      {": main\n  :assert \"too big\" { 1 > 2 }", 2, 3, "assertion failed: too big"},
      {": main\n  :calc x { 1 + }", 2, 15, "this expression ends too soon"},
      {": main\n  :calc x { 1 2 }", 2, 15, "expected an operator, found '2'"},
      {": main\n  :calc x { y }", 2, 13, "the name 'y' is not defined here"},
      {": main\n  :macro m { m } m", 2, 14, "the macro 'm' expands without end"},
      {": main\n  :macro m A { v0 := A }\n  m 300", 3, 5, "'300' is 0x12C, and a byte is"},
      {": main\n  :stringmode s \"ab\" { 1 } s \"abc\"", 2, 30, "the character 'c' is in no alphabet of 's'"},
      {": main\n  :alias v1 v2", 2, 10, "'v1' is a register and cannot be a name"},
      {": main\n  :org 0xFFFF clear", 2, 15, "the program does not fit: memory ends at 0xFFFF"},
      {": main\n  clear\n  :org 0x200 clear", 3, 14, "this overlaps the byte already placed at 0x200"},
      {": main\n  :org 0x1000 : far\n  :org 0x300 jump far", 3, 19, "'far' is 0x1000, beyond the 12 bits"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    try {
      asm_::AssembleOcto(c.source);
      ADD_FAILURE() << "no error";
    } catch (const asm_::AssemblyError& e) {
      ASSERT_EQ(e.errors().size(), 1u);
      const asm_::Diagnostic& d = e.errors()[0];
      EXPECT_EQ(d.line, c.line) << d.message;
      EXPECT_EQ(d.column, c.column) << d.message;
      EXPECT_NE(d.message.find(c.message), std::string::npos) << d.message;
    }
  }
}

TEST(OctoAssembler, AnErrorShowsTheSourceLineWithACaretUnderTheColumn) {
  const std::string source = "\xEF\xBB\xBF: main\n\tv0 := 0x1FF # too big\n";
  try {
    asm_::AssembleOcto(source);
    FAIL() << "no error";
  } catch (const asm_::AssemblyError& e) {
    EXPECT_EQ(asm_::DiagnosticText("game.8o", source, e.errors()[0]),
              "game.8o:2:8: '0x1FF' is 0x1FF, and a byte is -0x80 to 0xFF\n"
              "  \tv0 := 0x1FF # too big\n"
              "  \t      ^\n");
  }
  // A warning says so; a message without a column has no caret.
  EXPECT_EQ(asm_::DiagnosticText("a.8o", "x\n", {1, "note", 0}, "warning"), "a.8o:1: warning: note\n");
}

}  // namespace
}  // namespace pw::test
