#include <gtest/gtest.h>

#include <cstring>

// The program's texts are GBK bytes, whatever the source file's encoding.
TEST(TextEncoding, ChineseLiteralIsGbk) {
  const char* text = "中文";
  EXPECT_EQ(std::strlen(text), 4u);
  EXPECT_EQ(std::memcmp(text, "\xD6\xD0\xCE\xC4", 4), 0);
}
