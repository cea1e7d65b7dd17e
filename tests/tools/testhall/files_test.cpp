/*
 * Checks the settings files that WriteHallFiles leaves for a client: first the values of a fresh
 * write, then what a second write keeps and replaces. The files are read back through the profile
 * calls, so the tests see values as a profile reader would.
 */
#include <gtest/gtest.h>


#include "port/win32.h"
#include "tests/tools/testhall/support/HallTestSupport.h"
#include "tests/tools/testhall/support/TestEnvironment.h"
#include "tools/testhall/HallFiles.h"

namespace {

using halltest::FileText;

// An absent key gives "<missing>", which sets it apart from a key with an empty value.
std::string Profile(const std::string& path, const char* section, const char* key) {
  char value[256] = {};
  GetPrivateProfileString(section, key, "<missing>", value, sizeof(value), path.c_str());
  return value;
}

TEST(HallFiles, WritesTheChannelSettingsTheHallIniAndTheUserFile) {
  ASSERT_FALSE(halltest::TestSystemFolder().empty());
  halltest::ScratchFolder scratch;
  const std::string exe = scratch.Path("hall") + "/mj_testhall";
  ASSERT_TRUE(testhall::WriteHallFiles(exe, 5001));

  const testhall::HallFilePaths paths = testhall::HallFilePathsFor(exe, 5001);
  EXPECT_EQ(paths.channelSettings, halltest::TestSystemFolder() + "\\wbtz.ini");
  // The user file's path mixes both separators, and the string is compared exactly.
  EXPECT_EQ(paths.userDat, scratch.Path("hall") + "/users\\5001.dat");
  EXPECT_EQ(Profile(paths.channelSettings, "SYSTEM", "ExePath"), exe);
  EXPECT_EQ(Profile(paths.channelSettings, "SYSTEM", "UniqueID").size(), 32u);
  EXPECT_EQ(Profile(paths.hallIni, "PROXY", "Need"), "0");
  EXPECT_EQ(Profile(paths.hallIni, "PROXY", "Port"), "1080");
  EXPECT_EQ(Profile(paths.hallIni, "PROXY", "Sock"), "3");
  EXPECT_EQ(Profile(paths.hallIni, "PROXY", "pwd"), "<missing>");  // no password is ever stored
  const char* kAmounts[] = {"100", "200", "500", "1000", "10000", "30000"};
  // Fix0 to Fix5 hold the six amounts in rising order.
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(Profile(paths.userDat, "FIXDEPOSIT", ("Fix" + std::to_string(i)).c_str()), kAmounts[i]) << i;
}

TEST(HallFiles, KeepsWhatWasSetAndMovesTheExePath) {
  halltest::ScratchFolder scratch;
  const std::string first = scratch.Path("hall") + "/mj_testhall";
  ASSERT_TRUE(testhall::WriteHallFiles(first, 5001));
  const testhall::HallFilePaths paths = testhall::HallFilePathsFor(first, 5001);
  // This file lies in the test system folder and not in the scratch folder, so its id may come
  // from an earlier write. The test therefore compares it with the value read here, not with a
  // fixed one.
  const std::string machineId = Profile(paths.channelSettings, "SYSTEM", "UniqueID");
  WritePrivateProfileString("FIXDEPOSIT", "Fix0", "777", paths.userDat.c_str());
  WritePrivateProfileString("PROXY", "Need", "1", paths.hallIni.c_str());

  // Only the program name differs. The folder and user stay the same, so the paths worked out for
  // `first` still name the files of the second write.
  const std::string moved = scratch.Path("hall") + "/other_hall";
  ASSERT_TRUE(testhall::WriteHallFiles(moved, 5001));
  EXPECT_EQ(Profile(paths.channelSettings, "SYSTEM", "ExePath"), moved);
  EXPECT_EQ(Profile(paths.channelSettings, "SYSTEM", "UniqueID"), machineId);
  EXPECT_EQ(Profile(paths.userDat, "FIXDEPOSIT", "Fix0"), "777");
  EXPECT_EQ(Profile(paths.hallIni, "PROXY", "Need"), "1");
  // Searches the raw text, so a `pwd` in any section would be found.
  EXPECT_EQ(FileText(paths.hallIni).find("pwd"), std::string::npos);
}

}  // namespace
