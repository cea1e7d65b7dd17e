#include "engine/TextUtils.h"

#include <gtest/gtest.h>

namespace Tarvex {
namespace {

TEST(SplitStringTest, KeepsInnerEmptyPiecesButNotATrailingOne) {
  struct Case {
    const char* text;
    std::vector<std::string> pieces;
  };
  const Case cases[] = {
      {"a,,b", {"a", "", "b"}},
      {"a,b,", {"a", "b"}},
      {",a", {"", "a"}},
      {"", {}},
      {"one", {"one"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> list;
    EXPECT_EQ(SplitString(c.text, list), static_cast<int>(c.pieces.size())) << c.text;
    EXPECT_EQ(list, c.pieces) << c.text;
  }
  std::vector<TEXT_TOKEN> tokens;
  EXPECT_EQ(SplitToTokens("x,y", tokens), 2);
  EXPECT_EQ(tokens[1].text, "y");
  EXPECT_EQ(tokens[1].kind, 5);
}

TEST(CopyTextEllipsisTest, CutsAtWholeCharactersAndAlwaysTerminates) {
  struct Case {
    const char* text;
    int size;
    const char* expected;
  };
  const Case cases[] = {
      {"0123456789", 8, "01234.."},  // cut exactly at size - 4: that byte too, then ".."
      {"0123456789", 11, "0123456789"},
      {"01234567", 8, "01234.."},     // length == size: no room for the zero, so cut
      {"0123", 3, ""},                // too short to cut with dots
      {"0123456789", 3, ""},
      {"0123\xD6\xD0" "789", 8, "0123\xD6\xD0."},  // double-byte at size - 4: "." only
      {"\xD6\xD0\xCE\xC4\xD7\xD6" "89", 7, "\xD6\xD0\xCE\xC4.."},  // a pair overshoots: ".." at the end
  };
  for (const Case& c : cases) {
    char buffer[32];
    memset(buffer, 'X', sizeof buffer);
    CopyTextEllipsis(c.text, buffer, c.size);
    EXPECT_STREQ(buffer, c.expected) << c.text << " / " << c.size;
    EXPECT_EQ(buffer[c.size], 'X') << "wrote past the buffer";
  }
}

TEST(ToLowerAsciiTest, LeavesDoubleByteCharactersAlone) {
  // 0xC4 0x41 is one character whose trail byte happens to be 'A'.
  char text[] = "AbC\xC4\x41Z\xB0";
  ToLowerAscii(text);
  EXPECT_STREQ(text, "abc\xC4\x41z\xB0");
}

TEST(TextUtilsTest, SmallConversions) {
  EXPECT_EQ(ParseBoolText("TRUE"), 1);
  EXPECT_EQ(ParseBoolText("FALSE"), 0);
  EXPECT_EQ(ParseBoolText("true"), 0);
  EXPECT_EQ(ParseBoolText("12x"), 12);
  EXPECT_EQ(StripQuotes("say \"hi there\" now"), "hi there");
  EXPECT_EQ(StripQuotes("one \" quote"), "one \" quote");
  EXPECT_EQ(FormatElapsedTime(3600000), "60:00");
  EXPECT_EQ(FormatElapsedTime(3600001), "01:00:00");
  EXPECT_EQ(FormatElapsedTime(61000), "01:01");
  EXPECT_EQ(InvertColor(0xff123456u), 0x00edcba9u);
}

}  // namespace
}  // namespace Tarvex
