/*
 * Checks the string class on GBK text, where the second byte of a character can equal an ASCII
 * letter or a backslash. Two constants holding such characters are mixed with real single-byte
 * ones, so a search or edit that went byte by byte would give a different index or damage a
 * character. The remaining tests cover clamped indexes, formatting, tokenizing, direct buffer
 * access and comparison. Results holding GBK text are mostly compared as raw bytes through one
 * helper.
 */
#include <gtest/gtest.h>

#include <string>
#include <unordered_set>

#include "port/mfc.h"

namespace {

// "\xD5\x5C" and "\xC4\x41" are GBK characters whose trail bytes are '\\' and 'A'.
constexpr const char* kBackslashTrail = "\xD5\x5C";
constexpr const char* kLetterTrail = "\xC4\x41";

// The length is passed explicitly, so the copy covers exactly what the string reports and a wrong
// length shows up in the comparison.
std::string Bytes(const CString& s) { return std::string(s.GetString(), static_cast<size_t>(s.GetLength())); }

TEST(CStringSearch, SingleByteSearchesNeverMatchTrailBytes) {
  // The indexes run from 0 to 7. Index 2 is a trail byte equal to a backslash and index 6 one
  // equal to 'A', so the real matches are 3 and 7. The pair 5C 5C at index 2 starts in the middle
  // of a character and must not match.
  const CString path = CString("a") + kBackslashTrail + "\\b" + kLetterTrail + "A";
  // Bytes: a D5 5C 5C b C4 41 41
  struct Case {
    const char* what;
    int got;
    int want;
  } cases[] = {
      {"Find backslash", path.Find('\\'), 3},
      {"Find backslash from 4", path.Find('\\', 4), -1},
      {"ReverseFind backslash", path.ReverseFind('\\'), 3},
      {"Find A", path.Find('A'), 7},
      {"ReverseFind A", path.ReverseFind('A'), 7},
      {"Find substring backslash", path.Find("\\"), 3},
      {"Find substring on a boundary only", path.Find("\x5C\x5C"), -1},
      {"Find GBK character", path.Find(kLetterTrail), 5},
      {"FindOneOf", path.FindOneOf("A\\"), 3},
      {"Find empty at start", path.Find("", 2), 2},
      {"Find past end", path.Find("a", 9), -1},
      {"Find negative start", path.Find('a', -5), 0},
  };
  // The calls already ran while the table was built; the text names the row that failed.
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(CStringEdit, ReplaceAndRemoveLeaveGbkCharactersWhole) {
  // The bytes are D5 5C 5C C4 41 41. Just the second 5C and the last 41 stand alone, so one
  // replacement and one removal are expected.
  CString s = CString(kBackslashTrail) + "\\" + kLetterTrail + "A";
  EXPECT_EQ(s.Replace('\\', '/'), 1);
  EXPECT_EQ(Bytes(s), std::string(kBackslashTrail) + "/" + kLetterTrail + "A");
  EXPECT_EQ(s.Remove('A'), 1);
  EXPECT_EQ(Bytes(s), std::string(kBackslashTrail) + "/" + kLetterTrail);

  // Here the bytes are x C4 41 41 41: the first 41 belongs to the GBK character, leaving two
  // matches.
  CString t = CString("x") + kLetterTrail + "AA";
  EXPECT_EQ(t.Replace("A", "[]"), 2);
  EXPECT_EQ(Bytes(t), std::string("x") + kLetterTrail + "[][]");
  EXPECT_EQ(t.Replace("", "z"), 0);
  // A null replacement deletes the matches, and the count is still returned.
  EXPECT_EQ(t.Replace("[]", nullptr), 2);
  EXPECT_EQ(Bytes(t), std::string("x") + kLetterTrail);
}

TEST(CStringEdit, CaseAndReverseTouchOnlySingleByteCharacters) {
  // C4 41 and C4 61 are two different characters. Changing the case of the trail byte would turn
  // one into the other, so case conversion has to step over both bytes.
  CString s = CString("ab") + kLetterTrail + "\xC4\x61" + "Z";
  s.MakeUpper();
  EXPECT_EQ(Bytes(s), std::string("AB") + kLetterTrail + "\xC4\x61" + "Z");
  s.MakeLower();
  EXPECT_EQ(Bytes(s), std::string("ab") + kLetterTrail + "\xC4\x61" + "z");
  EXPECT_EQ(CString("ABC").CompareNoCase("abc"), 0);
  EXPECT_NE(CString(kLetterTrail).CompareNoCase("\xC4\x61"), 0);

  // Reversal works by character: the two bytes of each Chinese character keep their order while
  // the characters swap places.
  CString r = CString("1") + "中文" + "2";
  r.MakeReverse();
  EXPECT_EQ(Bytes(r), std::string("2") + "文中" + "1");
}

TEST(CStringSlice, LeftRightMidClampToTheString) {
  // A negative start is moved to 0 without shortening the count, so Mid(-3, 2) gives "he". Counts
  // beyond the end are cut and negative counts give an empty string.
  const CString s("hello");
  struct Case {
    CString got;
    const char* want;
  } cases[] = {
      {s.Left(2), "he"},    {s.Left(-1), ""},        {s.Left(99), "hello"},  {s.Right(3), "llo"},
      {s.Right(-2), ""},    {s.Right(9), "hello"},   {s.Mid(1, 3), "ell"},   {s.Mid(-3, 2), "he"},
      {s.Mid(4, 9), "o"},   {s.Mid(5), ""},          {s.Mid(7), ""},         {s.Mid(2, -1), ""},
  };
  for (const Case& c : cases) EXPECT_STREQ(c.got, c.want);
  // Reading at the length, or before the start, yields a null character.
  EXPECT_EQ(s.GetAt(5), '\0');
  EXPECT_EQ(s[-1], '\0');
  CString t(s);
  // Index 10 is outside the five characters, so this write is ignored and does not lengthen the
  // string.
  t.SetAt(10, 'x');
  t.SetAt(0, 'j');
  EXPECT_STREQ(t, "jello");
}

TEST(CStringEdit, InsertAndDeleteClampTheirIndex) {
  CString s("abc");
  // Insert returns the new length. Index -4 is taken as 0 and 99 as the end.
  EXPECT_EQ(s.Insert(-4, 'x'), 4);
  EXPECT_EQ(s.Insert(99, "yz"), 6);
  EXPECT_STREQ(s, "xabcyz");
  // From "xabcyz" this drops "ab". The later count of 50 is cut to the one character left at index
  // 3, and a start past the end removes nothing.
  EXPECT_EQ(s.Delete(1, 2), 4);
  EXPECT_STREQ(s, "xcyz");
  EXPECT_EQ(s.Delete(3, 50), 3);
  EXPECT_EQ(s.Delete(10, 1), 3);
  EXPECT_EQ(s.Delete(0, 0), 3);
  EXPECT_STREQ(s, "xcy");
}

TEST(CStringFormat, FormatsTextsOfAnyLengthAndCStringArguments) {
  const std::string longText(5000, 'q');
  CString s;
  // The four extra characters are the two brackets, the bar and the digit.
  s.Format("[%s|%d]", longText.c_str(), 7);
  EXPECT_EQ(s.GetLength(), 5000 + 4);
  EXPECT_EQ(Bytes(s), "[" + longText + "|7]");

  const CString name("玩家");
  // The CString is handed straight to %s. 2.25 lies exactly between 2.2 and 2.3 and comes out as
  // 2.2, padded with zeros to width 5.
  s.Format("%s=%I64d,%I64u,%05.1f,%%", name, static_cast<__int64>(-1234567890123LL),
           static_cast<ULONGLONG>(18446744073709551615ULL), 2.25);
  EXPECT_STREQ(s, "玩家=-1234567890123,18446744073709551615,002.2,%");
  s.AppendFormat(" %c%s", 'x', CString("y"));
  EXPECT_STREQ(s, "玩家=-1234567890123,18446744073709551615,002.2,% xy");
}

TEST(CStringTrim, TrimsSpacesCharactersAndSets) {
  struct Case {
    CString got;
    const char* want;
  } cases[] = {
      {CString(" \t a b \r\n").Trim(), "a b"},
      {CString("  a ").TrimLeft(), "a "},
      {CString("  a ").TrimRight(), "  a"},
      {CString("xxaxx").Trim('x'), "a"},
      {CString("-=a=-").Trim("=-"), "a"},
      {CString("   ").Trim(), ""},
      // The trail byte 0x41 of the last character is not a trailing 'A'.
      {CString(std::string(std::string("A") + kLetterTrail).c_str()).TrimRight('A'), "A\xC4\x41"},
      {CString(std::string(std::string("A") + kLetterTrail).c_str()).TrimLeft('A'), kLetterTrail},
  };
  // Comparing bytes also shows that a trail byte survived trimming.
  for (const Case& c : cases) EXPECT_EQ(Bytes(c.got), c.want);
}

TEST(CStringTokenize, SplitsOnAnyDelimiterAndEndsWithMinusOne) {
  // The backslash in the delimiter set equals the trail byte of the last token, which must stay in
  // one piece. Leading and doubled bars give no empty tokens.
  const CString s(("|a||bc|" + std::string(kBackslashTrail) + "|").c_str());
  std::vector<std::string> tokens;
  int pos = 0;
  // The position is tested after each call, so the empty result that comes with -1 is not stored.
  for (CString t = s.Tokenize("|\\", pos); pos != -1; t = s.Tokenize("|\\", pos)) tokens.push_back(Bytes(t));
  EXPECT_EQ(tokens, (std::vector<std::string>{"a", "bc", kBackslashTrail}));

  int start = 0;
  // With no delimiters the whole rest is one token; the next call finds nothing and sets the
  // position to -1.
  EXPECT_STREQ(CString("abc").Tokenize("", start), "abc");
  EXPECT_STREQ(CString("abc").Tokenize("", start), "");
  EXPECT_EQ(start, -1);
}

TEST(CStringSpan, SpansStopAtTheFirstOtherCharacter) {
  EXPECT_STREQ(CString("112a1").SpanIncluding("12"), "112");
  EXPECT_STREQ(CString("ab;cd").SpanExcluding(";,"), "ab");
  EXPECT_EQ(Bytes(CString(kLetterTrail).SpanIncluding("A")), "");
}

TEST(CStringBuffer, GetBufferAndReleaseBufferKeepTheLengthRight) {
  CString s("ab");
  // Room for 10 characters comes with one more for the terminator, hence the 11 given to snprintf.
  char* p = s.GetBuffer(10);
  std::snprintf(p, 11, "%s", "0123456789");
  s.ReleaseBuffer();
  EXPECT_EQ(s.GetLength(), 10);
  p = s.GetBuffer();
  // The text now ends at index 3, and ReleaseBuffer without an argument measures it again up to
  // that null.
  p[3] = '\0';
  s.ReleaseBuffer();
  EXPECT_STREQ(s, "012");
  s.GetBufferSetLength(2);
  // A length of 9 goes past the two characters just set; the text still reads back as "01".
  s.ReleaseBuffer(9);
  EXPECT_STREQ(s, "01");
}

TEST(CStringCompare, OperatorsFollowByteOrder) {
  const CString a("abc");
  EXPECT_TRUE(a == "abc");
  EXPECT_TRUE("abc" == a);
  EXPECT_TRUE(a != CString("abd"));
  EXPECT_TRUE(a < "abd");
  // As signed chars 0xB0 would be negative and sort before 'z'.
  EXPECT_TRUE(CString("\xB0\xA1") > "z");  // bytes compare unsigned
  EXPECT_TRUE(CString(static_cast<LPCSTR>(nullptr)).IsEmpty());
  EXPECT_GT(a.Compare(nullptr), 0);
  EXPECT_STREQ("x" + a + 'y', "xabcy");
  // Hash and equality go by content, so the two "abc" strings collapse into one entry.
  std::unordered_set<CString> set{a, CString("abc"), CString("b")};
  EXPECT_EQ(set.size(), 2u);
}

}  // namespace
