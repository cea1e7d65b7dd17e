/*
 * Checks text conversion between GBK, UTF-16 and UTF-8, then the Win32 string helpers and the
 * bounded C runtime functions. The conversion tests pass one sample through all three forms, using
 * each result as the input of the next step. The rest concentrates on limits: what is returned,
 * what is left in the buffer and whether it is terminated when the text does not fit.
 */
#include <gtest/gtest.h>

#include <string>

#include "port/win32_kernel.h"

namespace {

// "中文A" in each form.
const char kGbk[] = "\xD6\xD0\xCE\xC4" "A";
// The literal is split before "A" because a hex escape takes every hex digit that follows, and A
// is one.
const char kUtf8[] = "\xE4\xB8\xAD\xE6\x96\x87" "A";
const WCHAR kUtf16[] = {0x4E2D, 0x6587, u'A', 0};

TEST(TextConversion, GbkToUtf16ToUtf8WithSizeQuery) {
  // A null buffer with size 0 asks for the needed size; length -1 means the input is
  // zero-terminated, so the terminator is counted.
  int units = MultiByteToWideChar(CP_ACP, 0, kGbk, -1, nullptr, 0);
  EXPECT_EQ(units, 4);  // terminator included
  WCHAR wide[8];
  ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, kGbk, -1, wide, 8), 4);
  EXPECT_EQ(std::u16string(wide), std::u16string(kUtf16));

  int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  // Two characters of three bytes each, one for 'A' and one for the terminator: 3 + 3 + 1 + 1.
  EXPECT_EQ(bytes, 8);
  char utf8[16];
  ASSERT_EQ(WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8, sizeof utf8, nullptr, nullptr), 8);
  EXPECT_STREQ(utf8, kUtf8);

  ASSERT_EQ(MultiByteToWideChar(CP_UTF8, 0, kUtf8, 6, wide, 8), 2);  // explicit length: no terminator
  char gbk[8];
  // Two units become four GBK bytes without a terminator, so the comparison has to give the length
  // itself.
  ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, wide, 2, gbk, sizeof gbk, nullptr, nullptr), 4);
  EXPECT_EQ(std::string(gbk, 4), std::string(kGbk, 4));
}

TEST(TextConversion, TooSmallOrInvalidInputFails) {
  WCHAR wide[2];
  // Four units are needed and two are available: the call fails with 0 instead of returning a cut
  // text.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, kGbk, -1, wide, 2), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  // The flag turns an invalid byte into an error; the same byte without the flag becomes U+FFFD in
  // the next conversion.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "\xFF", 1, wide, 2), 0);
  EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
  ASSERT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xFF" "a", 2, wide, 2), 2);  // replaced, not dropped
  EXPECT_EQ(wide[0], 0xFFFD);

  const WCHAR notGbk[] = {0xD83D, 0};  // a lone surrogate has no GBK form
  char out[4];
  BOOL usedDefault = FALSE;
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, notGbk, 1, out, sizeof out, nullptr, &usedDefault), 1);
  EXPECT_EQ(out[0], '?');
  EXPECT_TRUE(usedDefault);
}

TEST(StringHelpers, BoundedAndGbkSafe) {
  char buffer[5];
  EXPECT_STREQ(lstrcpyn(buffer, "abcdefgh", sizeof buffer), "abcd");
  EXPECT_EQ(lstrlen(nullptr), 0);
  EXPECT_EQ(lstrcmpi("Weight_Shun", "WEIGHT_shun"), 0);
  EXPECT_LT(lstrcmp("a", "b"), 0);
  // 0xC4 0x61 is one double-byte character; its trail byte 'a' must not fold to 'A'.
  EXPECT_NE(lstrcmpi("\xC4" "a", "\xC4" "A"), 0);
  char mixed[] = "AB\xC4" "Acd";
  // Works in place. The 'A' after 0xC4 is a trail byte and stays, while the letters around it
  // change; _strupr then starts from this lowered text.
  EXPECT_STREQ(_strlwr(mixed), "ab\xC4" "Acd");
  EXPECT_STREQ(_strupr(mixed), "AB\xC4" "ACD");
}

// Each function treats overflow differently: sprintf_s, _snprintf_s and _TRUNCATE keep what fits,
// strcpy_s empties the buffer. The buffer holds five characters and a terminator, and later steps
// build on what earlier ones left.
TEST(RuntimeHelpers, SafeFormsNeverOverrunAndTerminate) {
  char buffer[6];
  EXPECT_EQ(sprintf_s(buffer, "%d", 12345), 5);
  EXPECT_EQ(sprintf_s(buffer, "%s", "toolong"), -1);
  EXPECT_STREQ(buffer, "toolo");
  EXPECT_EQ(strcpy_s(buffer, "toolong"), ERANGE);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(strncpy_s(buffer, "toolong", _TRUNCATE), STRUNCATE);
  EXPECT_STREQ(buffer, "toolo");
  EXPECT_EQ(strncpy_s(buffer, "toolong", 3), 0);
  EXPECT_STREQ(buffer, "too");
  // "too" plus "ls" fills the buffer exactly, so one more character has to fail.
  EXPECT_EQ(strcat_s(buffer, "ls"), 0);
  EXPECT_STREQ(buffer, "tools");
  EXPECT_EQ(strcat_s(buffer, "!"), ERANGE);
  EXPECT_EQ(_snprintf_s(buffer, sizeof buffer, _TRUNCATE, "%s", "abcdefg"), -1);
  EXPECT_STREQ(buffer, "abcde");

  // _snprintf keeps Windows' contract: a cut text has no terminator, and nothing beyond.
  char guarded[8];
  // The '#' marks show exactly which bytes were written: four of text, and the fifth unchanged.
  std::memset(guarded, '#', sizeof guarded);
  EXPECT_EQ(_snprintf(guarded, 4, "%s", "abcdef"), -1);
  EXPECT_EQ(std::string(guarded, 8), "abcd####");
  EXPECT_EQ(_snprintf(guarded, 4, "%s", "ab"), 2);
  EXPECT_STREQ(guarded, "ab");
}

TEST(RuntimeHelpers, NumbersAndPaths) {
  char text[40];
  EXPECT_STREQ(_itoa(-42, text, 10), "-42");
  // The minus sign belongs to base 10; in base 16 the 32-bit pattern is printed, so -1 becomes
  // eight f digits.
  EXPECT_STREQ(_itoa(-1, text, 16), "ffffffff");
  EXPECT_STREQ(_ltoa(255, text, 2), "11111111");
  // Leading blanks are skipped, reading stops at 'x', and the value does not fit in 32 bits.
  EXPECT_EQ(_atoi64("  -9000000000x"), -9000000000LL);

  char dir[_MAX_DIR], name[_MAX_FNAME], ext[_MAX_EXT];
  // Both '/' and '\' separate folders, the last one stays with dir, and the null drive argument is
  // skipped.
  _splitpath("/opt/game\\skins\\skin.ini", nullptr, dir, name, ext);
  EXPECT_STREQ(dir, "/opt/game\\skins\\");
  EXPECT_STREQ(name, "skin");
  EXPECT_STREQ(ext, ".ini");
}

}  // namespace
