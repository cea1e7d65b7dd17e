/*
 * Checks the small text and number helpers: splitting, colour parsing, bounded copying, trimming,
 * URL encoding, wealth titles and integer arithmetic. Texts are GBK, where a Chinese character
 * takes two bytes, so the copying and fitting helpers must not cut between them. Most tests run a
 * table of cases through one function and concentrate on its limits, such as empty or null text,
 * zero or negative lengths and the ends of the int range.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "voFrameNT/IntUtil.h"
#include "voFrameNT/TextUtil.h"
#include "voFrameNT/WealthTitle.h"

namespace {

TEST(SplitByPipe, FieldsMaximumAndRest) {
  struct Case {
    const char* text;
    int maximum;
    std::vector<std::string> fields;
    const char* rest;  // null: no rest
  };
  const Case kCases[] = {
      {"a|b|c", 2, {"a", "b"}, "c"},
      {"a|b|c", 3, {"a", "b", "c"}, nullptr},
      {"a|b|c", 5, {"a", "b", "c"}, nullptr},
      {"", 4, {""}, nullptr},
      {"a||c", 4, {"a", "", "c"}, nullptr},
      {"a|", 4, {"a", ""}, nullptr},
      {"a|b|", 2, {"a", "b"}, ""},
  };
  for (const Case& c : kCases) {
    // The split works in place and the fields point into the text, so it needs a writable copy
    // that lives as long as they do.
    std::string buffer(c.text);
    char* fields[8] = {};
    // A non-null start value shows that the function really writes null when nothing is left. A
    // separator after the last allowed field gives an empty rest instead, as in "a|b|" with a
    // maximum of 2.
    char* rest = reinterpret_cast<char*>(1);
    const int n = SplitByPipe(buffer.data(), fields, c.maximum, &rest);
    ASSERT_EQ(n, static_cast<int>(c.fields.size())) << c.text;
    for (int i = 0; i < n; ++i) EXPECT_EQ(fields[i], c.fields[i]) << c.text;
    if (c.rest) {
      ASSERT_NE(rest, nullptr) << c.text;
      EXPECT_STREQ(rest, c.rest) << c.text;
    } else {
      EXPECT_EQ(rest, nullptr) << c.text;
    }
  }
  char* fields[2];
  EXPECT_EQ(SplitByPipe(nullptr, fields, 2, nullptr), 0);
}

TEST(ParseRGBString, ChannelsDefaultsAndMasks) {
  struct Case {
    const char* text;
    COLORREF expected;
  };
  // COLORREF keeps red in the low byte. A missing channel repeats the last one given, so "16 32"
  // uses 32 for blue too, and each value is cut to 8 bits: 300 becomes 44, or 0x2C.
  const Case kCases[] = {
      {"255 0 0", 0x0000FF}, {"0 0 255", 0xFF0000}, {"", 0x123456},     {"7", 0x070707},
      {"300 1 2", 0x02012C}, {" 1  2 3 ", 0x030201}, {"16 32", 0x202010},
  };
  for (const Case& c : kCases) EXPECT_EQ(ParseRGBString(c.text, 0x123456), c.expected) << c.text;
  EXPECT_EQ(ParseRGBString(nullptr, 0x42), 0x42u);
}

TEST(SafeStrCopy, AlwaysTerminatesAndNeverSplitsACharacter) {
  struct Case {
    const char* source;
    int length;
    const char* expected;
  };
  // The length counts the terminator, so 5 leaves room for four bytes; -1 means no limit.
  const Case kCases[] = {
      {"hello", 16, "hello"}, {"hello", 5, "hell"}, {"hello", 1, ""},
      {"ab中文", 5, "ab中"},  // 4 bytes fit; the second character would need 6
      {"ab中文", 4, "ab"},    // the lead byte of 中 alone is not copied
      {"ab中文", -1, "ab中文"},
  };
  for (const Case& c : kCases) {
    char buffer[16];
    // Filled with a visible letter so that a missing terminator shows up as extra text.
    std::memset(buffer, 'Z', sizeof(buffer));
    SafeStrCopy(buffer, c.source, c.length);
    EXPECT_STREQ(buffer, c.expected) << c.length;
    if (c.length > 0) EXPECT_LT(std::strlen(buffer), static_cast<size_t>(c.length));
  }
  // A length of zero or a null on either side must leave the target as it was.
  char untouched[4] = "abc";
  SafeStrCopy(untouched, "xyz", 0);
  SafeStrCopy(untouched, nullptr, 4);
  SafeStrCopy(nullptr, "xyz", 4);
  EXPECT_STREQ(untouched, "abc");
}

TEST(TextHelpers, TrimAndNumbers) {
  char text[] = "  a b  ";
  EXPECT_STREQ(TrimSpaces(text), "a b");
  char blanks[] = "   ";
  EXPECT_STREQ(TrimSpaces(blanks), "");
  // Written as a subtraction because 2147483648 does not fit an int before the minus is applied.
  EXPECT_STREQ(IntToString(-2147483647 - 1), "-2147483648");
  EXPECT_EQ(GbkFitLength("中文", 3), 2);
  EXPECT_EQ(GbkFitLength("a\x81", 2), 2) << "a lead byte before the terminator stands alone";
}

TEST(UrlEncodeUtf8, KeepsAsciiAlnumAndEncodesEveryOtherByte) {
  EXPECT_STREQ(UrlEncodeUtf8("a b&c"), "a+b%26c");
  EXPECT_STREQ(UrlEncodeUtf8("中"), "%E4%B8%AD");  // GBK in, UTF-8 out
  // Stricter than common URL encoders: even the marks - _ . ~ are encoded.
  EXPECT_STREQ(UrlEncodeUtf8("Az09-_.~"), "Az09%2D%5F%2E%7E");
  EXPECT_STREQ(UrlEncodeUtf8(""), "");
}

TEST(WealthTitle, ThresholdsDoubleFromOneHundred) {
  struct Case {
    int silver;
    const char* title;
  };
  // Each doubling is tried on both sides: 25600 is 100 * 2^8, and 26214400 is 100 * 2^18, from
  // where the top title holds up to the largest int.
  const Case kCases[] = {
      {-1, "负债"},          {0, "待业"},         {99, "待业"},         {100, "临时工"},
      {199, "临时工"},       {200, "合同工"},     {25599, "副总经理"},  {25600, "总经理"},
      {26214399, "超级大富豪"}, {26214400, "世界首富"}, {2147483647, "世界首富"},
  };
  for (const Case& c : kCases) {
    CString title;
    GetWealthTitle(c.silver, title);
    EXPECT_STREQ(title, c.title) << c.silver;
  }
}

TEST(IntHelpers, SumsFillsRoundsAndDraws) {
  const int values[] = {1, -2, 30};
  EXPECT_EQ(SumInts(values, 3), 29);
  EXPECT_EQ(SumInts(values, -1), 0);
  int filled[3] = {5, 5, 5};
  FillIntsMinusOne(filled, 2);
  EXPECT_EQ(filled[1], -1);
  EXPECT_EQ(filled[2], 5);
  // A negative count must write nothing instead of being taken for a huge one.
  FillIntsMinusOne(filled, -3);
  EXPECT_EQ(RoundUpToFour(0), 0);
  EXPECT_EQ(RoundUpToFour(1), 4);
  EXPECT_EQ(RoundUpToFour(8), 8);

  EXPECT_EQ(RandomInRange(7, 7), 7);
  EXPECT_EQ(RandomInRange(5, 4), 5) << "an empty range is refused, not divided by zero";
  bool seenLow = false, seenHigh = false;
  // Both ends belong to the range; with three possible values, 2000 draws practically cannot miss
  // one of them.
  for (int i = 0; i < 2000; ++i) {
    const int n = RandomInRange(-1, 1);
    ASSERT_GE(n, -1);
    ASSERT_LE(n, 1);
    seenLow |= n == -1;
    seenHigh |= n == 1;
  }
  EXPECT_TRUE(seenLow && seenHigh);
  // The range holds 2^32 values, one more than 32 bits can count, so its width must be worked out
  // in a wider type.
  const int wide = RandomInRange(-2147483647 - 1, 2147483647);  // the whole range, no overflow
  (void)wide;
}

}  // namespace
