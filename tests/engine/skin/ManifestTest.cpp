// The manifest refuses lines that would make a pack the client cannot use: a key given
// twice (only the first would ever be found), a name the client's lookups would cut.
#include <cstdio>
#include <fstream>

#include "tests/engine/skin/SkinFixture.h"

namespace skintest {
namespace {

// Manifests are UTF-8 files; the program's own literals are GBK, so cases are u8"".
std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

bool LoadText(const std::string& text, std::string& error) {
  const std::string path = testing::TempDir() + "/manifest_case.txt";
  std::ofstream(path) << text;
  skin::Manifest manifest;
  const bool ok = skin::LoadManifest(path, manifest, error);
  std::remove(path.c_str());
  return ok;
}

TEST(Manifest, RefusesLinesThatWouldBreakALookup) {
  struct Case {
    const char8_t* text;
    const char* reason;
  };
  const Case kCases[] = {
      {u8"Mycommon a .imge button 8x8\nMycommon a .imge panel 8x8\n", "listed twice"},
      {u8"nopack a .imge button 8x8\n", "unknown pack"},
      {u8"Mycommon a .pic button 8x8\n", "unknown kind"},
      {u8"Mycommon a .imge button 8\n", "size"},
      {u8"Mycommon a.b .imge button 8x8\n", "no dot"},
      {u8"Mycommon a .imge button 8x8 frames=0\n", "frames"},
      // GBK 0x81 0x5C: the client would cut the name at its '\'.
      {u8"Mycommon x乗 .imge button 8x8\n", "trail byte"},
  };
  for (const Case& c : kCases) {
    std::string error;
    EXPECT_FALSE(LoadText(Utf8(c.text), error)) << Utf8(c.text);
    EXPECT_NE(error.find(c.reason), std::string::npos) << Utf8(c.text) << " -> " << error;
  }
}

TEST(Manifest, ReadsNamesAsGbkAndQuotedValuesWhole) {
  std::string error;
  const std::string path = testing::TempDir() + "/manifest_ok.txt";
  std::ofstream(path) << Utf8(u8"# comment\nMycommon 碰牌 .imge banner 20x10 frames=3 delay=50,60 text=\"a b\"\n"
                              u8"Mycommon 碰牌 .sound effect 0x0 preset=tick\n");
  skin::Manifest m;
  ASSERT_TRUE(skin::LoadManifest(path, m, error)) << error;
  std::remove(path.c_str());
  ASSERT_EQ(m.entries.size(), 2u);  // one name may be a picture and a sound: two keys
  EXPECT_EQ(m.entries[0].nameGbk, "碰牌");  // the literal is GBK in the program
  EXPECT_EQ(m.entries[0].frames, 3);
  EXPECT_EQ(m.entries[0].DelayOf(2), 50);
  EXPECT_EQ(m.entries[0].Arg("text"), "a b");
}

}  // namespace
}  // namespace skintest
