// skin.ini reads through the profile functions as the application and the wait dialog
// read it, and the wait dialog's bitmap lies beside it.
#include <sys/stat.h>

#include "port/win32.h"
#include "tests/engine/skin/SkinFixture.h"

namespace skintest {
namespace {

std::string ReadKey(const char* section, const char* key) {
  char buffer[256] = {};
  const std::string path = SkinDir() + "/skin.ini";
  GetPrivateProfileString(section, key, "<missing>", buffer, sizeof buffer, path.c_str());
  return buffer;
}

TEST(SkinIni, HoldsTheSectionsAndKeysTheClientReads) {
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  };
  const Case kCases[] = {
      {"SCREEN", "Use2k", "0"},           {"CommColors", "AdvHeader", "8 88 53"},
      {"CommColors", "AdvBk", "225 241 229"}, {"CommColors", "TitleText", "255 255 255"},
      {"CommColors", "WaitBarfg", "46 70 26"}, {"CommColors", "WaitBarbg", "115 148 66"},
      {"BitmapResource", "CommDlgBK", "commdlgbk.bmp"},
  };
  for (const Case& c : kCases) EXPECT_EQ(ReadKey(c.section, c.key), c.value) << c.section << " " << c.key;
  EXPECT_EQ(GetPrivateProfileInt("SCREEN", "Use2k", 7, (SkinDir() + "/skin.ini").c_str()), 0u);
}

TEST(SkinIni, WaitDialogBitmapLiesBesideIt) {
  struct stat st {};
  ASSERT_EQ(stat((SkinDir() + "/" + ReadKey("BitmapResource", "CommDlgBK")).c_str(), &st), 0);
}

}  // namespace
}  // namespace skintest
