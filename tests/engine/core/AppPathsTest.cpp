/*
 * Checks the path helpers and the whole-file read and write against real files, kept in a scratch
 * folder beside the program whose name holds the process id.
 */
#include "engine/AppPaths.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "port/win32.h"

namespace Tarvex {
namespace {

// A scratch folder beside the test program, unique to this process.
std::string Scratch(const std::string& name) {
  return GetAppDir() + "apppaths_" + std::to_string(GetCurrentProcessId()) + "\\" + name;
}

TEST(AppPathsTest, AppDirEndsInASeparatorAndPathsDoNotShareABuffer) {
  const std::string& dir = GetAppDir();
  ASSERT_FALSE(dir.empty());
  EXPECT_TRUE(dir.back() == '/' || dir.back() == '\\');
  // Both results are held before either is compared: with one shared buffer, `first` would read as
  // b.ini by then.
  std::string first = GetAppFilePath("a.ini");
  std::string second = GetAppFilePath("b.ini");
  EXPECT_EQ(first, dir + "a.ini");
  EXPECT_EQ(second, dir + "b.ini");
  // The folder is dropped and only the extension is lowered; the capital F stays.
  EXPECT_EQ(GetFileNameLower("skins\\Frame.VOR"), "Frame.vor");
}

TEST(AppPathsTest, BuildsNestedFoldersAndRoundTripsAFile) {
  // The text holds a doubled separator after "one", which must count as a single one.
  const std::string nested = Scratch("one\\\\two\\three");
  EXPECT_FALSE(BuildDirectory(nested.c_str(), false));
  ASSERT_TRUE(BuildDirectory(nested.c_str(), true));
  EXPECT_TRUE(IsFileExist(Scratch("one\\two\\three").c_str()));

  const std::string file = Scratch("one/two/three/data.bin");  // either separator
  const char bytes[] = {'a', 0, 'b'};
  ASSERT_EQ(WriteFileData(file.c_str(), bytes, sizeof bytes), 1);
  DWORD size = 0;
  std::unique_ptr<BYTE[]> data(ReadFileData(file.c_str(), size));
  ASSERT_TRUE(data);
  ASSERT_EQ(size, 3u);
  EXPECT_EQ(memcmp(data.get(), bytes, 3), 0);
  EXPECT_EQ(data[3], 0);  // one zero byte past the data

  EXPECT_EQ(ReadFileData(Scratch("missing.bin").c_str(), size), nullptr);
  EXPECT_EQ(ReadFileData("", size), nullptr);
  // Writing does not create missing folders; it answers 0.
  EXPECT_EQ(WriteFileData(Scratch("no\\such\\folder\\x").c_str(), bytes, 3), 0);
}

}  // namespace
}  // namespace Tarvex
