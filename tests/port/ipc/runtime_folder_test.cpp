// The folder where processes meet must be the user's own and closed to everyone else.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "port/ipc/runtime_folder.h"

using port::detail::CheckRuntimeFolder;
using port::detail::FolderCheck;

namespace {

// Gives each test a fresh folder of its own under /tmp, so the paths handed to CheckRuntimeFolder
// start out missing and the test decides their type, mode and owner.
class RuntimeFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array, not a pointer to a literal, because mkdtemp puts the generated name over
    // the X characters in place.
    char pattern[] = "/tmp/mj-ipc-folder-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    base_ = pattern;
  }
  void TearDown() override {
    // The error_code overload reports a failed removal through ec instead of throwing out of
    // TearDown.
    std::error_code ec;
    std::filesystem::remove_all(base_, ec);
  }
  std::string base_;
};

// The check also creates: a missing last folder is made and then counts as kOk. The mask 0777
// drops the file type bits of st_mode, so just the permissions are compared.
TEST_F(RuntimeFolderTest, MissingFolderIsMadePrivate) {
  const std::string path = base_ + "/run";
  ASSERT_EQ(CheckRuntimeFolder(path), FolderCheck::kOk);
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// One bit for group or others is enough for kTooOpen, even without read access, as 0710 and 0702
// show.
TEST_F(RuntimeFolderTest, RefusesWhatOthersCouldReachOrReplace) {
  struct Case {
    const char* name;
    mode_t mode;
    FolderCheck expected;
  } const cases[] = {
      {"private", 0700, FolderCheck::kOk},
      {"group-read", 0750, FolderCheck::kTooOpen},
      {"world", 0755, FolderCheck::kTooOpen},
      {"group-enter", 0710, FolderCheck::kTooOpen},
      {"others-write", 0702, FolderCheck::kTooOpen},
  };
  for (const auto& c : cases) {
    const std::string path = base_ + "/" + c.name;
    ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
    // mkdir's mode is filtered by the umask (0702 under umask 022 becomes 0700), so chmod sets the
    // exact bits.
    ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
    EXPECT_EQ(CheckRuntimeFolder(path), c.expected) << c.name;
  }
  // A link to a good folder is still refused: the link could be turned elsewhere.
  const std::string link = base_ + "/link";
  // The target passed as kOk in the loop above, so the refusal here can come just from the link
  // itself.
  ASSERT_EQ(symlink((base_ + "/private").c_str(), link.c_str()), 0);
  EXPECT_EQ(CheckRuntimeFolder(link), FolderCheck::kNotFolder);
  const std::string file = base_ + "/file";
  FILE* f = std::fopen(file.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  EXPECT_EQ(CheckRuntimeFolder(file), FolderCheck::kNotFolder);
  // One missing level is created, but here the parents "no" and "such" are missing too, so
  // creation fails.
  EXPECT_EQ(CheckRuntimeFolder(base_ + "/no/such/parent"), FolderCheck::kCannotCreate);
}

TEST_F(RuntimeFolderTest, RefusesAnotherUsersFolder) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give a folder to another user";
  const std::string path = base_ + "/theirs";
  ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
  // The mode stays 0700, so nothing but the owner can cause the refusal.
  ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
  EXPECT_EQ(CheckRuntimeFolder(path), FolderCheck::kWrongOwner);
}

// The order is PORT_RUNTIME_DIR as given, then a subfolder of XDG_RUNTIME_DIR, then a /tmp name
// that carries the effective user id to keep users apart.
TEST(RuntimeFolderPath, SettingWinsThenUserRuntimeThenTmp) {
  const char* saved = std::getenv("PORT_RUNTIME_DIR");
  // Copied at once, because setenv and unsetenv may invalidate the pointer getenv returned.
  const std::string keep = saved ? saved : "";
  const char* savedXdg = std::getenv("XDG_RUNTIME_DIR");
  const std::string keepXdg = savedXdg ? savedXdg : "";
  // The trailing slash is there to be cut: "/tmp/x/" must come back as "/tmp/x".
  setenv("PORT_RUNTIME_DIR", "/tmp/x/", 1);
  EXPECT_EQ(port::detail::RuntimeFolderPath(), "/tmp/x");
  unsetenv("PORT_RUNTIME_DIR");
  setenv("XDG_RUNTIME_DIR", "/run/user/7", 1);
  EXPECT_EQ(port::detail::RuntimeFolderPath(), "/run/user/7/mahjong-port");
  unsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(port::detail::RuntimeFolderPath(), "/tmp/mahjong-port-" + std::to_string(geteuid()));
  // Restored just when it was set before, so an absent variable stays absent rather than becoming
  // empty.
  if (saved) setenv("PORT_RUNTIME_DIR", keep.c_str(), 1);
  if (savedXdg) setenv("XDG_RUNTIME_DIR", keepXdg.c_str(), 1);
}

}  // namespace
