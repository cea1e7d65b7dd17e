/*
 * Checks reading and writing of .ini files through the Win32 profile calls. The read tests lay
 * down one shared sample and look at returned text, counts and numbers; the write tests compare
 * the whole file byte for byte afterwards, so a change to an unrelated line fails too. Both sides
 * find sections and keys without regard to letter case.
 */
#include <gtest/gtest.h>

#include <string>

#include "port/win32_kernel.h"
#include "temp_folder.h"

namespace {

// Each key exercises one parsing rule: blanks around '=', quotes, hex, a number with a tail, a
// word, an empty value, non-ASCII bytes. Several tests depend on these exact lines, so a change
// here affects them together.
constexpr const char* kSample =
    "; settings written by hand\r\n"
    "[GAMESET]\r\n"
    "Volume = 80 \r\n"
    "Name=\"  quoted  \"\r\n"
    "Hex=0x1F\r\n"
    "Neg=-12abc\r\n"
    "Word=abc\r\n"
    "Empty=\r\n"
    "\r\n"
    "[proxy]\r\n"
    "Host=10.0.0.1\r\n"
    "Title=\xD6\xD0\xCE\xC4\r\n";

// One lookup and its result. The size is what the call is told, which may be less than the real
// buffer, and expectedCount leaves out the terminator.
struct ReadCase {
  const char* section;
  const char* key;
  const char* defaultValue;
  DWORD size;
  const char* expected;
  DWORD expectedCount;
};

TEST(ProfileRead, StringsFollowWindowsRules) {
  TempFolder folder;
  folder.Write("game.ini", kSample);
  const std::string path = folder.WinPath("game.ini");
  const ReadCase cases[] = {
      {"GAMESET", "Volume", "", 64, "80", 2},             // surrounding blanks trimmed
      {"gameset", "VOLUME", "", 64, "80", 2},             // section and key ignore case
      {"GAMESET", "Name", "", 64, "  quoted  ", 10},      // one pair of quotes removed
      {"GAMESET", "Missing", "dflt  ", 64, "dflt", 4},    // default, trailing blanks cut
      {"Nowhere", "Volume", "dflt", 64, "dflt", 4},       // missing section
      {"GAMESET", "Missing", nullptr, 64, "", 0},         // NULL default reads as ""
      {"GAMESET", "Empty", "dflt", 64, "", 0},            // present but empty: not the default
      {"PROXY", "Host", "", 5, "10.0", 4},                // cut to the buffer, terminated
      {"PROXY", "Title", "", 64, "\xD6\xD0\xCE\xC4", 4},  // GBK bytes kept
  };
  for (const ReadCase& c : cases) {
    char buffer[64];
    // Filled with 'x' so that a result the call failed to write or terminate cannot pass thanks to
    // zero bytes already there.
    std::memset(buffer, 'x', sizeof buffer);
    DWORD n = GetPrivateProfileString(c.section, c.key, c.defaultValue, buffer, c.size, path.c_str());
    EXPECT_EQ(n, c.expectedCount) << c.section << "/" << c.key;
    EXPECT_STREQ(buffer, c.expected) << c.section << "/" << c.key;
  }
}

// A missing file is treated like a missing key: the default is returned, for text with its length
// 3 and for integers as given.
TEST(ProfileRead, MissingFileGivesDefaults) {
  TempFolder folder;
  const std::string path = folder.WinPath("absent.ini");
  char buffer[16];
  EXPECT_EQ(GetPrivateProfileString("A", "B", "def", buffer, sizeof buffer, path.c_str()), 3u);
  EXPECT_STREQ(buffer, "def");
  EXPECT_EQ(GetPrivateProfileInt("A", "B", 7, path.c_str()), 7u);
}

// Parsing stops at the first character that does not fit: "-12abc" gives -12, and 0x1F is 16 + 15
// = 31. A key that exists without a number gives 0; the default 5 is for a missing key.
TEST(ProfileRead, IntegersTakeTheLeadingNumber) {
  TempFolder folder;
  folder.Write("game.ini", kSample);
  const std::string path = folder.WinPath("game.ini");
  struct Case {
    const char* key;
    int expected;
  } cases[] = {{"Volume", 80}, {"Hex", 31}, {"Neg", -12}, {"Word", 0}, {"Empty", 0}, {"Missing", 5}};
  for (const Case& c : cases) {
    // The call returns an unsigned value, so -12 arrives wrapped around and is cast back before
    // comparing.
    EXPECT_EQ(static_cast<int>(GetPrivateProfileInt("GameSet", c.key, 5, path.c_str())), c.expected) << c.key;
  }
}

TEST(ProfileRead, NullKeyListsKeysAndNullSectionListsSections) {
  TempFolder folder;
  folder.Write("game.ini", kSample);
  const std::string path = folder.WinPath("game.ini");
  char buffer[64];
  DWORD n = GetPrivateProfileString("proxy", nullptr, "", buffer, sizeof buffer, path.c_str());
  // Each name ends in a zero and one more zero ends the list. The count leaves out that final
  // zero: "Host" and "Title" with theirs make 5 + 6 = 11, so n + 1 covers all 12 bytes.
  EXPECT_EQ(std::string(buffer, n + 1), std::string("Host\0Title\0\0", 12));
  n = GetPrivateProfileSectionNames(buffer, sizeof buffer, path.c_str());
  EXPECT_EQ(std::string(buffer, n + 1), std::string("GAMESET\0proxy\0\0", 15));
  // A list that does not fit is cut and still double-terminated.
  n = GetPrivateProfileString("proxy", nullptr, "", buffer, 8, path.c_str());
  // A cut list reports the size minus two: of 8 bytes, six hold "Host", its zero and "T", and the
  // last two are the closing zeros.
  EXPECT_EQ(n, 6u);
  EXPECT_EQ(std::string(buffer, 8), std::string("Host\0T\0\0", 8));
}

TEST(ProfileWrite, CreatesFileAndSectionKeepingOtherLines) {
  TempFolder folder;
  const std::string path = folder.WinPath("new.ini");
  ASSERT_TRUE(WritePrivateProfileString("GAMESET", "Volume", "50", path.c_str()));
  // A new file gets its section header first and uses CRLF line ends.
  EXPECT_EQ(folder.Read("new.ini"), "[GAMESET]\r\nVolume=50\r\n");

  folder.Write("game.ini", kSample);
  const std::string game = folder.WinPath("game.ini");
  // The key is found despite its case, and the result keeps the file's spelling "Volume" while the
  // blanks around '=' go.
  ASSERT_TRUE(WritePrivateProfileString("gameset", "volume", "90", game.c_str()));  // replaces in place
  ASSERT_TRUE(WritePrivateProfileString("GAMESET", "Added", "1", game.c_str()));    // after the last key
  ASSERT_TRUE(WritePrivateProfileString("NEW", "K", "v", game.c_str()));            // section at the end
  // The added key lands after "Empty=" but before the blank line, so that line still separates the
  // sections. The comment, quotes and GBK bytes must survive untouched.
  EXPECT_EQ(folder.Read("game.ini"),
            "; settings written by hand\r\n"
            "[GAMESET]\r\n"
            "Volume=90\r\n"
            "Name=\"  quoted  \"\r\n"
            "Hex=0x1F\r\n"
            "Neg=-12abc\r\n"
            "Word=abc\r\n"
            "Empty=\r\n"
            "Added=1\r\n"
            "\r\n"
            "[proxy]\r\n"
            "Host=10.0.0.1\r\n"
            "Title=\xD6\xD0\xCE\xC4\r\n"
            "[NEW]\r\n"
            "K=v\r\n");
}

TEST(ProfileWrite, NullValueDeletesKeyAndNullKeyDeletesSection) {
  TempFolder folder;
  folder.Write("game.ini", "[A]\nx=1\ny=2\n[B]\nz=3\n");
  const std::string path = folder.WinPath("game.ini");
  // A null value removes one key; in the next call the null key removes the section header
  // together with its keys.
  ASSERT_TRUE(WritePrivateProfileString("a", "X", nullptr, path.c_str()));
  ASSERT_TRUE(WritePrivateProfileString("b", nullptr, nullptr, path.c_str()));
  EXPECT_EQ(folder.Read("game.ini"), "[A]\ny=2\n");  // the file's own line ending is kept

  // Deleting from a file that does not exist creates nothing.
  const std::string absent = folder.WinPath("absent.ini");
  // Deleting what is not there counts as success, and the attribute query proves that no empty
  // file was left behind.
  EXPECT_TRUE(WritePrivateProfileString("A", "x", nullptr, absent.c_str()));
  EXPECT_EQ(GetFileAttributes(absent.c_str()), INVALID_FILE_ATTRIBUTES);
}

// The missing folders are not created, and the empty check also catches a leftover temporary file
// or a half-made path.
TEST(ProfileWrite, FailsInMissingFolderWithoutLeavingFiles) {
  TempFolder folder;
  const std::string path = folder.WinPath("no\\such\\game.ini");
  EXPECT_FALSE(WritePrivateProfileString("A", "x", "1", path.c_str()));
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

}  // namespace
