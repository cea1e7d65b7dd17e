/*
 * Checks how the deployment secrets are read from an INI text, through a file on disk and through
 * the parser alone. Small helpers build valid values and a complete section, and the failing cases
 * spoil one part of it. The fixture writes the text to a directory of its own with a chosen file
 * mode, since the mode decides whether loading is allowed. Refusals are checked by a word in the
 * error message.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "net/DeploymentSecrets.h"

namespace fs = std::filesystem;

namespace {

std::string Hex(int bytes, const char* digits = "0123456789abcdef") {
  std::string s;
  // Two digits per byte, repeating after 16 digits, so byte values recur every eight bytes. Byte
  // 511 is therefore like byte 7, 0xef.
  for (int i = 0; i < 2 * bytes; ++i) s.push_back(digits[i % 16]);
  return s;
}

std::string Text(const std::string& table, const std::string& hall, const std::string& sign) {
  return "[SECRETS]\nSocketKeyTable=" + table + "\nHallKey=" + hall + "\nVSign=" + sign + "\n";
}

const std::string kTable = Hex(512);
const std::string kHall = Hex(128, "fedcba9876543210");
const std::string kSign = "abc123def456gh78";

class SecretsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // Test name and process id keep tests that run at the same time out of each other's
    // directories.
    m_dir = fs::temp_directory_path() /
            ("secrets-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
             std::to_string(::getpid()));
    fs::create_directories(m_dir);
    m_path = (m_dir / "secrets.ini").string();
  }
  void TearDown() override { fs::remove_all(m_dir); }
  void Write(const std::string& text, fs::perms mode) {
    // The temporary stream is closed at the end of this statement, so the text is written before
    // the mode changes.
    std::ofstream(m_path, std::ios::binary) << text;
    fs::permissions(m_path, mode);
  }
  fs::path m_dir;
  std::string m_path;
};

}  // namespace

TEST_F(SecretsFile, ReadsTheThreeValues) {
  Write("; written by make_secrets\r\n" + Text(kTable, kHall, kSign), fs::perms::owner_read | fs::perms::owner_write);
  DeploymentSecrets s;
  std::string error;
  ASSERT_TRUE(s.LoadFile(m_path, &error)) << error;
  EXPECT_EQ(s.KeyTable()[0], 0x01);
  EXPECT_EQ(s.KeyTable()[1], 0x23);
  EXPECT_EQ(s.KeyTable()[511], 0xef);
  EXPECT_EQ(s.HallKey()[0], 0xfe);
  EXPECT_EQ(s.VSign(), kSign);
}

TEST_F(SecretsFile, RefusesFilesOthersCanRead) {
  // The contents are valid, so the group's read permission alone causes the refusal.
  Write(Text(kTable, kHall, kSign), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  DeploymentSecrets s;
  std::string error;
  EXPECT_FALSE(s.LoadFile(m_path, &error));
  EXPECT_NE(error.find("0600"), std::string::npos) << error;
  EXPECT_FALSE(s.LoadFile((m_dir / "absent.ini").string(), &error));
  EXPECT_NE(error.find("missing"), std::string::npos) << error;
}

TEST(DeploymentSecrets, RefusesShortOrMalformedValuesWithoutShowingThem) {
  struct Case {
    std::string text;
    const char* reason;
  };
  const Case cases[] = {
      {Text(kTable.substr(2), kHall, kSign), "SocketKeyTable"},
      {Text(kTable.substr(0, 1023) + "g", kHall, kSign), "SocketKeyTable"},
      {Text(kTable, kHall + "00", kSign), "HallKey"},
      {Text(kTable, kHall, "ABCDEFGH12345678"), "VSign"},
      {Text(kTable, kHall, "short"), "VSign"},
      {"[SECRETS]\nHallKey=" + kHall + "\nVSign=" + kSign + "\n", "SocketKeyTable"},
      {"[OTHER]\nSocketKeyTable=" + kTable + "\n", "SocketKeyTable"},
      {"[SECRETS\n", "section"},
      {"[SECRETS]\njunk\n", "malformed"},
  };
  // The lower-case, 16-character sign is valid; the same length in capitals is not.
  for (const auto& c : cases) {
    DeploymentSecrets s;
    std::string error;
    EXPECT_FALSE(s.Parse(c.text, &error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    // The valid table contains this run of digits, so finding it in the message would mean that
    // key material had been printed.
    EXPECT_EQ(error.find("0123456789abcdef"), std::string::npos) << error;
  }
}
