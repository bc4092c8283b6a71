// The project's assembler: every mnemonic form, names, data, ORG and the errors it reports.
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "core/classic/dispatch.h"
#include "core/described/dispatch.h"
#include "tools/asm/assembler.h"

namespace pw::test {
namespace {

using asm_::Assemble;
using asm_::AssemblyError;
using Bytes = std::vector<std::uint8_t>;

struct FormCase {
  const char* source;
  std::uint16_t word;
  const char* traceName;  // the handler the machine runs for it
};

TEST(Assembler, EveryFormGivesItsInstructionAndTheMachineDecodesIt) {
  const FormCase cases[] = {
      {"CLS", 0x00E0, "ClearScreen"},
      {"RET", 0x00EE, "ReturnFromSub"},
      {"SCD 5", 0x00C5, "ScrollDown"},
      {"SCR", 0x00FB, "ScrollRight"},
      {"SCL", 0x00FC, "ScrollLeft"},
      {"LOW", 0x00FE, "DisableExtendedScreen"},
      {"HIGH", 0x00FF, "EnableExtendedScreen"},
      {"JP 0xABC", 0x1ABC, "JumpToAddress"},
      {"JP V0, 0x234", 0xB234, "JumpToAddressPlusReg0"},
      {"CALL 0x456", 0x2456, "JumpToSub"},
      {"SE V3, 0x42", 0x3342, "SkipIfRegEqual"},
      {"SE V3, V4", 0x5340, "SkipIfRegEqualReg"},
      {"SNE VA, 7", 0x4A07, "SkipIfRegNotEqual"},
      {"SNE VA, VB", 0x9AB0, "SkipIfRegNotEqualReg"},
      {"LD V5, 255", 0x65FF, "LoadRegWithConstant"},
      {"LD V5, VE", 0x85E0, "LoadRegWithReg"},
      {"LD I, 0xFFF", 0xAFFF, "LoadIndexWithConstant"},
      {"LD V6, DT", 0xF607, "GetDelayTimerIntoReg"},
      {"LD V6, K", 0xF60A, "WaitForKeyPress"},
      {"LD DT, V6", 0xF615, "SetDelayTimer"},
      {"LD ST, V6", 0xF618, "SetSoundTimer"},
      {"LD F, V6", 0xF629, "PointIndexToFont"},
      {"LD B, V6", 0xF633, "StoreBCD"},
      {"LD [I], V6", 0xF655, "StoreRegsAtIndex"},
      {"LD V6, [I]", 0xF665, "LoadRegsFromIndex"},
      {"ADD V7, 1", 0x7701, "AddConstantToReg"},
      {"ADD V7, V8", 0x8784, "AddRegToReg"},
      {"ADD I, V7", 0xF71E, "AddRegToIndex"},
      {"OR V1, V2", 0x8121, "OrRegWIthReg"},
      {"AND V1, V2", 0x8122, "AndRegWithReg"},
      {"XOR V1, V2", 0x8123, "XorRegWithReg"},
      {"SUB V1, V2", 0x8125, "SubRegFromReg"},
      {"SHR V1", 0x8106, "ShiftRegRight"},
      {"SHR V1, V2", 0x8126, "ShiftRegRight"},
      {"SUBN V1, V2", 0x8127, "RSubRegFromReg"},
      {"SHL V1", 0x810E, "ShiftRegLeft"},
      {"SHL V1, V2", 0x812E, "ShiftRegLeft"},
      {"RND VC, 0x0F", 0xCC0F, "CreateRandomNumber"},
      {"DRW V1, V2, 15", 0xD12F, "DrawSprite"},
      {"DRW V1, V2, 0", 0xD120, "DrawSprite"},
      {"SKP V9", 0xE99E, "SkipIfKeyPressed"},
      {"SKNP V9", 0xE9A1, "SkipIfKeyNotPressed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    const Bytes bytes = Assemble(c.source);
    ASSERT_EQ(bytes, (Bytes{std::uint8_t(c.word >> 8), std::uint8_t(c.word & 0xFF)}));
    const Instruction* row = Decode(c.word);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->traceName, c.traceName);
  }
}

// XO-CHIP's own forms, decoded by XO-CHIP; LD I, LONG is four bytes, the address in the two after.
TEST(Assembler, XoChipsFormsGiveTheInstructionsXoChipDecodes) {
  const struct {
    const char* source;
    Bytes bytes;
    const char* traceName;
  } cases[] = {
      {"SCU 5", {0x00, 0xD5}, "ScrollUp"},
      {"SAVE V1, V4", {0x51, 0x42}, "StoreRegRangeAtIndex"},
      {"load v4, v1", {0x54, 0x13}, "LoadRegRangeFromIndex"},
      {"PLANE 3", {0xF3, 0x01}, "SelectPlanes"},
      {"PLANE 0", {0xF0, 0x01}, "SelectPlanes"},
      {"AUDIO", {0xF0, 0x02}, "LoadSoundPattern"},
      {"PITCH V7", {0xF7, 0x3A}, "SetPitch"},
      {"LD I, LONG 0xBEEF", {0xF0, 0x00, 0xBE, 0xEF}, "LoadIndexWithLongAddress"},
      {"ld i, long here + 2\nhere: DB 7", {0xF0, 0x00, 0x02, 0x06, 0x07}, "LoadIndexWithLongAddress"},
      {"EXIT", {0x00, 0xFD}, "ExitProgram"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    const Bytes bytes = Assemble(c.source);
    ASSERT_EQ(bytes, c.bytes);
    const ClassicInstruction* row = DecodeClassic(InstructionSet::XoChip, std::uint16_t(bytes[0] << 8 | bytes[1]));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->traceName, c.traceName);
  }
  const struct {
    const char* source;
    const char* message;
  } errors[] = {
      {"PLANE 4", "outside 0x0 to 0x3"},
      {"LD I, LONG 0x10000", "outside 0x0 to 0xFFFF"},
      {"LD I, LONG nowhere", "unknown name 'nowhere'"},
      {"LD V1, LONG 5", "LD does not take the operands V1, LONG 5"},
      {"ORG 0xFFFE\nLD I, LONG 0", "does not fit: memory ends at 0xFFFF"},
  };
  for (const auto& e : errors) {
    SCOPED_TRACE(e.source);
    try {
      Assemble(e.source);
      ADD_FAILURE() << "no error";
    } catch (const AssemblyError& error) {
      ASSERT_FALSE(error.errors().empty());
      EXPECT_NE(error.errors()[0].message.find(e.message), std::string::npos) << error.errors()[0].message;
    }
  }
}

TEST(Assembler, SpellingIsFree) {
  // Mnemonics and registers in any case, any spacing, comments, blank lines and CR LF.
  EXPECT_EQ(Assemble("  ld   va ,0x1  ; a comment\r\n\r\n\tLd [ i ],Vf\n;only a comment\n"),
            (Bytes{0x6A, 0x01, 0xFF, 0x55}));
  EXPECT_EQ(Assemble(""), Bytes{});
}

TEST(Assembler, NumbersInEveryBase) {
  EXPECT_EQ(Assemble("DB 0x1f, #1F, 31, 0b00011111, 0X1F, 0B11111"), Bytes(6, 0x1F));
  EXPECT_EQ(Assemble("DB -1, -128, 255"), (Bytes{0xFF, 0x80, 0xFF}));
  EXPECT_EQ(Assemble("ADD V0, -1"), (Bytes{0x70, 0xFF}));
}

TEST(Assembler, LabelsResolveForwardAndBackward) {
  const Bytes bytes = Assemble(
      "start:  CALL sub      ; forward\n"
      "        JP start      ; backward\n"
      "sub:    LD I, glyph\n"
      "        RET\n"
      "glyph:  DB 0xF0, 0x90\n"
      "after:\n"
      "        DW after, glyph + 1 - 0x200\n");
  EXPECT_EQ(bytes, (Bytes{0x22, 0x04, 0x12, 0x00, 0xA2, 0x08, 0x00, 0xEE, 0xF0, 0x90, 0x02, 0x0A, 0x00, 0x09}));
}

TEST(Assembler, ConstantsAndExpressions) {
  const Bytes bytes = Assemble(
      "        LD V1, RIGHT      ; a constant defined further down\n"
      "        LD V2, -(WIDTH - 10)\n"
      "        LD I, table + (WIDTH - 6)\n"
      "RIGHT   EQU 64 - WIDTH\n"
      "WIDTH   EQU 8\n"
      "table:  DB 1, 2, 3\n");
  EXPECT_EQ(bytes, (Bytes{0x61, 56, 0x62, 2, 0xA2, 0x08, 1, 2, 3}));
}

TEST(Assembler, OrgPlacesCodeAndFillsTheGapWithZeros) {
  EXPECT_EQ(Assemble("JP main\nORG 0x206\nmain: JP main"), (Bytes{0x12, 0x06, 0, 0, 0, 0, 0x12, 0x06}));
  // Back below code already placed is allowed as long as nothing overlaps.
  EXPECT_EQ(Assemble("ORG 0x204\nDB 2\nORG 0x200\nDB 1"), (Bytes{1, 0, 0, 0, 2}));
  // Code and data go anywhere in XO-CHIP's 64 KB: past the 0x2000 of Pixelwren's own machine, up
  // to 0xFFFF, the last byte a ROM can fill.
  const Bytes past = Assemble("ORG 0x2000\nDB 0xAB");
  ASSERT_EQ(past.size(), 7681u);
  EXPECT_EQ(past.back(), 0xAB);
  const Bytes top = Assemble("ORG 0x8000\nLD I, LONG 0xFFFF\nORG 0xFFFE\nDW 0x1234");
  ASSERT_EQ(top.size(), 65024u);
  EXPECT_EQ(Bytes(top.begin() + 0x7E00, top.begin() + 0x7E04), (Bytes{0xF0, 0x00, 0xFF, 0xFF}));
  EXPECT_EQ(Bytes(top.end() - 2, top.end()), (Bytes{0x12, 0x34}));
}

struct ErrorCase {
  const char* source;
  int line;
  const char* message;  // a part of it
};

TEST(Assembler, ErrorsNameTheirLine) {
  const ErrorCase cases[] = {
      {"CLS\nFLY V1", 2, "unknown mnemonic 'FLY'"},
      {"LD V1", 1, "LD does not take the operands V1"},
      {"LD I, V1", 1, "LD does not take the operands I, V1"},
      {"JP V1, 0x300", 1, "JP does not take the operands V1, 0x300"},
      {"SE V1", 1, "SE does not take"},
      {"ADD", 1, "ADD needs operands"},
      {"CLS V1", 1, "CLS does not take"},
      {"LD V1,", 1, "an operand is missing"},
      {"LD V1, 256", 1, "'256' is 0x100, outside -0x80 to 0xFF"},
      {"JP 0x1000", 1, "outside 0x0 to 0xFFF"},
      {"SCD 16", 1, "outside 0x0 to 0xF"},
      {"DRW V1, V2, 16", 1, "outside 0x0 to 0xF"},
      {"DW 0x10000", 1, "outside"},
      {"DB", 1, "DB needs at least one value"},
      {"DB V1", 1, "DB takes numbers, not 'V1'"},
      {"\n\nJP nowhere", 3, "unknown name 'nowhere'"},
      {"a: CLS\na: CLS", 2, "'a' is already defined on line 1"},
      {"VF: CLS", 1, "'VF' is a register or operand name"},
      {"dt EQU 3", 1, "'dt' is a register or operand name"},
      {"1st: CLS", 1, "'1st' is not a name"},
      {"x EQU y\ny EQU x\nLD V0, x", 1, "defined in terms of itself"},
      {"LD V0, 0x1G", 1, "'0x1G' is not a number"},
      {"LD V0, 0b102", 1, "'0b102' is not a number"},
      {"LD V0, #", 1, "'#' has no digits"},
      {"LD V0, 99999999999", 1, "too large"},
      {"LD V0, (1 + 2", 1, "a ')' is missing"},
      {"LD V0, 1 2", 1, "unexpected '2'"},
      {"LD V0, 2 * 3", 1, "unexpected '* 3'"},
      {"ORG 0x100", 1, "ORG 0x100 is outside the program (0x200 to 0xFFFF)"},
      {"ORG 0x10000", 1, "ORG 0x10000 is outside the program (0x200 to 0xFFFF)"},
      {"ORG later\nlater: CLS", 1, "ORG needs an address known at this point: unknown name 'later'"},
      {"CLS\nCLS\nORG 0x202\nRET", 4, "overlaps the byte already placed at 0x202"},
      {"ORG 0xFFFF\nCLS", 2, "does not fit: memory ends at 0xFFFF"},
      {"ORG 0x2000\nJP 0x2000", 2, "'0x2000' is 0x2000, outside 0x0 to 0xFFF"},
      {"x EQU", 1, "EQU needs a value"},
      {"label: : CLS", 1, "expected a mnemonic or a label"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    try {
      Assemble(c.source);
      ADD_FAILURE() << "no error";
    } catch (const AssemblyError& e) {
      ASSERT_FALSE(e.errors().empty());
      EXPECT_EQ(e.errors()[0].line, c.line);
      EXPECT_NE(e.errors()[0].message.find(c.message), std::string::npos) << e.errors()[0].message;
    }
  }
}

TEST(Assembler, EveryErrorIsReportedInLineOrder) {
  try {
    Assemble("JP far\nCLS\nLD V1, 300\nBAD\n");
    ADD_FAILURE() << "no error";
  } catch (const AssemblyError& e) {
    ASSERT_EQ(e.errors().size(), 3u);
    EXPECT_EQ(e.errors()[0].line, 1);
    EXPECT_EQ(e.errors()[1].line, 3);
    EXPECT_EQ(e.errors()[2].line, 4);
    EXPECT_STREQ(e.what(),
                 "line 1: unknown name 'far'\n"
                 "line 3: '300' is 0x12C, outside -0x80 to 0xFF\n"
                 "line 4: unknown mnemonic 'BAD'");
  }
}

TEST(Assembler, ManyErrorsKeepTheFirstTwentyByLineAndCountTheRest) {
  // Errors of the second pass (unknown names) on the early lines, of the first (unknown
  // mnemonics) on the later ones: the first pass reports the later lines first.
  std::string source;
  for (int i = 0; i < 30; ++i) source += "JP nowhere\n";
  for (int i = 0; i < 5000; ++i) source += "BAD\n";
  try {
    Assemble(source);
    ADD_FAILURE() << "no error";
  } catch (const AssemblyError& e) {
    EXPECT_EQ(e.count(), 5030u);
    ASSERT_EQ(e.errors().size(), asm_::kErrorsKept);
    for (std::size_t i = 0; i < e.errors().size(); ++i) {
      EXPECT_EQ(e.errors()[i].line, int(i) + 1);
      EXPECT_EQ(e.errors()[i].message, "unknown name 'nowhere'");
    }
  }
}

TEST(Assembler, ArbitraryTextGivesBytesOrErrorsByLineNeverACrash) {
  const std::string pieces[] = {"LD", "V1", "VF", ",", " ", "I", "[I]", "[", "]", "DT", "K", "0x", "#", "0b",
                                "12", "-", "+", "(", ")", ":", ";", "\n", "a", "a:", "EQU", "ORG", "0x2000",
                                "DB", "DW", "JP", "CALL", "DRW", "SCD", "RET", "\t", "\r", "99999999999", "x",
                                "x:", "0x8000", std::string(1, '\0'), "\x80", "\xFF"};
  std::mt19937 random(7);
  for (int i = 0; i < 3000; ++i) {
    std::string source;
    int lines = 1;
    for (auto k = random() % 60; k > 0; --k) {
      const std::string& piece = pieces[random() % std::size(pieces)];
      source += piece;
      if (piece == "\n") ++lines;
    }
    SCOPED_TRACE(source);
    try {
      EXPECT_LE(Assemble(source).size(), 65024u);
    } catch (const AssemblyError& e) {
      ASSERT_FALSE(e.errors().empty());
      for (const auto& d : e.errors()) {
        EXPECT_GE(d.line, 1);
        EXPECT_LE(d.line, lines);
        EXPECT_FALSE(d.message.empty());
      }
    }
  }
}

}  // namespace
}  // namespace pw::test
