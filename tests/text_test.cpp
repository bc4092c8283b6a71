// The program's text services: the hexadecimal formatter every layer uses, and key captions.
#include <string>

#include <gtest/gtest.h>

#include "common/text.h"

namespace pw::test {
namespace {

TEST(Text, HexadecimalIsUpperCaseWithoutPrefixAndPaddedOnlyWhenAsked) {
  struct Case {
    std::uint64_t value;
    std::size_t minDigits;
    const char* text;
  };
  // The digit count is a minimum: 0x2A4 with 2 keeps its three digits, and 20 pads beyond the 16
  // that a 64-bit value can fill.
  const Case cases[] = {
      {0, 1, "0"},         {0xF, 1, "F"},      {0x2A4, 1, "2A4"},  {0x2A4, 4, "02A4"}, {0x2A4, 2, "2A4"},
      {0, 3, "000"},       {0x1F, 4, "001F"},  {0x10000, 1, "10000"},
      {UINT64_MAX, 1, "FFFFFFFFFFFFFFFF"},     {UINT64_MAX, 20, "0000FFFFFFFFFFFFFFFF"},
  };
  for (const Case& c : cases) {
    // The text already there shows that AppendHex adds to the string and does not replace it.
    std::string out = "at ";
    AppendHex(out, c.value, c.minDigits);
    EXPECT_EQ(out, std::string("at ") + c.text) << c.text;
    // HexText and WriteHex are called without a width, so only the unpadded cases suit them.
    if (c.minDigits == 1) {
      EXPECT_EQ(HexText(c.value), c.text);
      char buf[kMaxHexDigits];
      EXPECT_EQ(std::string(buf, WriteHex(buf, c.value)), c.text);
    }
  }
}

TEST(Text, AKeyCaptionIsTheWindows1252CharacterOfTheCodesLowByte) {
  struct Case {
    int code;
    const char* text;
  };
  // 0x141 and -191 (65 - 256) both have the low byte 0x41, hence "A"; 0x81 comes out as U+0081.
  const Case cases[] = {
      {65, "A"},          {0x80, "\u20AC"},  {0x81, "\u0081"}, {0x9F, "\u0178"}, {0xA0, "\u00A0"},
      {0xFF, "\u00FF"},   {0x141, "A"},      {-191, "A"},
  };
  for (const Case& c : cases) EXPECT_EQ(CharText(c.code), c.text) << c.code;
}

}  // namespace
}  // namespace pw::test
