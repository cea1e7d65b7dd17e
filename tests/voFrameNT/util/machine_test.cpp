/*
 * Exercises the helpers that deal with the machine: the id built from network adapters, the
 * settings file that keeps a made-up id and the hall's path, path splitting, Windows version flags
 * and sounds from resources. The port supplies fake adapters, resources and a record of sound
 * requests. The settings live in a temporary system folder chosen before main, and each settings
 * test starts by removing the file, so no stored id or path leaks from one to the next.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "voFrameNT/ChannelSettings.h"
#include "voFrameNT/PathUtil.h"
#include "voFrameNT/ResourceSound.h"
#include "voFrameNT/WindowsVersion.h"

namespace {

namespace fs = std::filesystem;

// The port reads its system folder once, so the whole program gets its own before main.
const fs::path kSystemDir = [] {
  // mkdtemp writes the chosen name over the six X characters, so the pattern has to be a writable
  // array and not a pointer to a literal.
  char pattern[] = "/tmp/mj_util_system_XXXXXX";
  const fs::path dir = mkdtemp(pattern);
  setenv("PORT_SYSTEM_DIR", dir.c_str(), 1);
  return dir;
}();

class ChannelSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::remove(kSystemDir / "wbtz.ini"); }
  // The fake adapters are shared by the whole program and would otherwise reach later tests.
  void TearDown() override { port::ClearFakeAdapters(); }

  // Reads the id straight from the settings file, past the function under test; an empty text
  // means nothing was stored.
  static std::string StoredId() {
    char id[64] = {};
    GetPrivateProfileString("SYSTEM", "UniqueID", "", id, sizeof(id), GetChannelSettingsPath());
    return id;
  }
};

TEST_F(ChannelSettingsTest, MachineIdIsTheHexOfTheFirstEthernetAddresses) {
  // The wireless adapter comes first on purpose: it must be skipped by its type, not by its
  // position.
  port::SetFakeAdapters({
      {"wlan0", IF_TYPE_IEEE80211, {0xde, 0xad, 0xbe, 0xef, 0x00, 0x01}},
      {"eth0", MIB_IF_TYPE_ETHERNET, {0x00, 0x11, 0x22, 0x33, 0x44, 0x55}},
      {"eth1", MIB_IF_TYPE_ETHERNET, {0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff}},
  });
  BYTE macs[128] = {};
  EXPECT_EQ(GetEthernetMacAddresses(macs), 2);
  char id[32];
  GetMachineUniqueID(id);
  // Two addresses of 6 bytes give 24 hex digits, and seven zeroes fill the id up to 31 characters,
  // which with the terminator is the buffer of 32.
  EXPECT_STREQ(id, "001122334455aabbccddeeff0000000");
  EXPECT_EQ(StoredId(), "") << "an id from the adapters is not stored";
}

TEST_F(ChannelSettingsTest, MoreThanFourEthernetAdaptersGiveTheFirstFour) {
  std::vector<port::FakeAdapter> adapters;
  for (BYTE i = 1; i <= 6; ++i) adapters.push_back({"eth", MIB_IF_TYPE_ETHERNET, {i, i, i, i, i, i}});
  port::SetFakeAdapters(adapters);
  BYTE macs[128] = {};
  EXPECT_EQ(GetEthernetMacAddresses(macs), 4);
  // Four addresses take 24 bytes, so byte 23 ends the fourth one and byte 24 must be untouched.
  EXPECT_EQ(macs[23], 4);
  EXPECT_EQ(macs[24], 0);
}

// With no address to build on, the first call makes 30 hex digits and stores them; the second must
// find them there, or the id would change from call to call.
TEST_F(ChannelSettingsTest, WithoutAdaptersAStoredIdIsMadeOnceAndKept) {
  port::SetFakeAdapters({});
  char first[32];
  GetMachineUniqueID(first);
  EXPECT_EQ(std::strlen(first), 30u);
  EXPECT_EQ(std::strspn(first, "0123456789abcdef"), 30u);
  EXPECT_EQ(StoredId(), first);
  char second[32];
  GetMachineUniqueID(second);
  EXPECT_STREQ(second, first);
}

TEST_F(ChannelSettingsTest, StoredIdIsTrimmedAndCut) {
  // A wireless adapter alone does not count, so the stored id is used.
  port::SetFakeAdapters({{"wlan0", IF_TYPE_IEEE80211, {1, 2, 3, 4, 5, 6}}});
  WritePrivateProfileString("SYSTEM", "UniqueID", "  0123456789012345678901234567890123456789",
                            GetChannelSettingsPath());
  char id[32];
  GetMachineUniqueID(id);
  EXPECT_STREQ(id, "0123456789012345678901234567890");  // blanks trimmed, cut to 31 characters
}

// The hall folder is the folder part of ExePath, read again after the file changes. With no path
// stored both answers are empty; joining the domain file to an empty folder would give a relative
// path.
TEST_F(ChannelSettingsTest, HallFolderAndDomainFileFollowTheHallPath) {
  EXPECT_STREQ(GetHallDir(), "");
  EXPECT_STREQ(GetAdvertDomainFile(), "") << "no hall: no domain file from the working folder";
  WritePrivateProfileString("SYSTEM", "ExePath", "C:\\Games\\Hall\\GameHall.exe", GetChannelSettingsPath());
  EXPECT_STREQ(GetHallDir(), "C:\\Games\\Hall\\");
  EXPECT_STREQ(GetAdvertDomainFile(), "C:\\Games\\Hall\\Share\\advert\\domain.dat");
}

TEST(Paths, SplitPartsAndExistence) {
  CString text;
  SplitPathParts("C:\\a\\b\\name.ext", PATH_PART_NAME | PATH_PART_EXTENSION, text);
  EXPECT_STREQ(text, "name.ext");
  SplitPathParts("C:\\a\\b\\name.ext", PATH_PART_FOLDER, text);
  EXPECT_STREQ(text, "C:\\a\\b\\");

  const fs::path file = kSystemDir / "exists.txt";
  std::ofstream(file) << "x";
  // The second argument tells whether a folder is wanted, so an existing path of the other kind
  // answers false.
  EXPECT_TRUE(FileExists(file.c_str(), FALSE));
  EXPECT_FALSE(FileExists(file.c_str(), TRUE));
  EXPECT_TRUE(FileExists(kSystemDir.c_str(), TRUE));
  EXPECT_FALSE(FileExists(kSystemDir.c_str(), FALSE));
  EXPECT_FALSE(FileExists((kSystemDir / "missing").c_str(), FALSE));
}

TEST(WindowsVersion, FlagTable) {
  struct Case {
    DWORD platform, major, minor, product;
    BOOL r2;
    DWORD expected;
  };
  // The result joins the product bits with a version bit: 0x30000 and 0x40 for 5.1 give 0x30040.
  // The product can also change the version bit, as 6.1 gives 0x100 with 0x30000 but 0x2000 with
  // 0x40000, and r2 separates the two kinds of 5.2.
  const Case kCases[] = {
      {0, 3, 1, 0, FALSE, 0x1},
      {1, 4, 0, 0, FALSE, 0x2},
      {1, 4, 10, 0, FALSE, 0x4},
      {1, 4, 90, 0, FALSE, 0x8},
      {2, 4, 0, 0x10000, FALSE, 0x10010},
      {2, 5, 1, 0x30000, FALSE, 0x30040},
      {2, 5, 2, 0x40000, FALSE, 0x40400},
      {2, 5, 2, 0x40000, TRUE, 0x40800},
      {2, 6, 1, 0x30000, FALSE, 0x30100},
      {2, 6, 1, 0x40000, FALSE, 0x42000},
      {2, 6, 3, 0x30000, FALSE, 0x38000},
      {2, 10, 0, 0x30000, FALSE, 0x230000},
      {2, 10, 0, 0x80000, FALSE, 0x480000},
      {2, 11, 0, 0x30000, FALSE, 0x10030000},
      {2, 6, 9, 0x30000, FALSE, 0x30000},  // unknown minor: no version flag
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(ComputeWindowsVersionFlags(c.platform, c.major, c.minor, c.product, c.r2), c.expected)
        << c.platform << " " << c.major << "." << c.minor;
  }
}

TEST(WindowsVersion, ThePortAnswersAnNtWorkstation) {
  RTL_OSVERSIONINFOW rtl;
  ASSERT_TRUE(GetRtlOsVersion(&rtl));
  EXPECT_EQ(rtl.dwMajorVersion, 10u);
  EXPECT_EQ(GetProductTypeFlags(), 0x10000u);
  DWORD flags = 0;
  ASSERT_TRUE(GetWindowsVersionFlags(&flags));
  EXPECT_EQ(flags, 0x230000u);
  EXPECT_GE(flags & 0xFFFF0000u, 16u) << "the network log's NT test";
}

TEST(ResourceSound, PlaysTheResourceFromMemory) {
  // A minimal image: the size field of 8 covers the two four-letter tags behind it.
  std::vector<BYTE> wave = {'R', 'I', 'F', 'F', 8, 0, 0, 0, 'W', 'A', 'V', 'E', 'd', 'a', 't', 'a'};
  port::RegisterResource(4101, "sound", wave);
  // Taking the requests empties the record, so the count below covers just the two calls that
  // follow.
  port::TakeSoundRequests();
  PlayResourceSound(4101, SND_ASYNC);
  PlayResourceSound(4102, SND_ASYNC);  // no such resource: nothing
  const auto played = port::TakeSoundRequests();
  ASSERT_EQ(played.size(), 1u);
  EXPECT_EQ(played[0].flags, SND_ASYNC | SND_MEMORY | SND_NODEFAULT);
  EXPECT_EQ(played[0].image, wave);
}

}  // namespace
