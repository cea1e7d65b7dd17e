/*
 * Checks how a file name becomes a three-word resource key: the hashes of a text, the key text a
 * path is reduced to, the kind an extension maps to, and the order in which keys sort. The
 * functions are called directly, with no module or fixture, so the tests do not depend on one
 * another.
 */
#include <gtest/gtest.h>

#include "engine/ResourceKey.h"

using namespace Tarvex;

// Reference values computed independently from the published hash definitions.
TEST(ResourceKey, HashWordsOfKnownTexts) {
  struct Case {
    const char* text;
    uint32_t rs, js, x31;
  };
  const Case cases[] = {
      {"", 0u, 1315423911u & 0x7fffffff, 0u},
      {"a", 97u, 0x4e67c6a7u ^ ((0x4e67c6a7u << 5) + (0x4e67c6a7u >> 2) + 97u), 97u},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RSHash(c.text), c.rs) << c.text;
    EXPECT_EQ(JSHash(c.text), c.js & 0x7fffffff) << c.text;
    EXPECT_EQ(X31Hash(c.text), c.x31) << c.text;
  }
  // "ab": the multiplier is already 63689 * 378551 when the second byte comes.
  EXPECT_EQ(RSHash("ab"), (97u * (63689u * 378551u) + 98u) & 0x7fffffff);
  EXPECT_EQ(X31Hash("ab"), 97u * 31u + 98u);
}

TEST(ResourceKey, HighBytesHashSignedExceptX31) {
  // 0xCF 0xB5 are GBK bytes; as signed chars they are negative.
  const char gbk[] = "\xcf\xb5";
  uint32_t h = 0, a = 63689;
  for (int8_t c : {int8_t(0xcf), int8_t(0xb5)}) {
    // Sign extension turns 0xcf into -49, so 0xffffffcf is added instead of 0xcf, and the sum
    // wraps modulo 2^32.
    h = h * a + static_cast<uint32_t>(static_cast<int32_t>(c));
    a *= 378551;
  }
  EXPECT_EQ(RSHash(gbk), h & 0x7fffffff);
  EXPECT_EQ(X31Hash(gbk), 0xcfu * 31u + 0xb5u);
}

TEST(ResourceKey, X31WordIsNotMasked) {
  RESKEY k = MakeResKey("ScrollBar_VertDownBtn.imge");
  EXPECT_LE(k.nRS, 0x7fffffffu);
  EXPECT_LE(k.nJS, 0x7fffffffu);
  bool anyTopBit = false;
  // One name with bit 31 set is enough to show that the word is unmasked; a single name might have
  // that bit clear by chance.
  for (const char* name : {"ScrollBar_VertDownBtn.imge", "ScrollBar_HorzRightBtn.imge", "SndTouchButton.sound"})
    anyTopBit |= (MakeResKey(name).nX31 & 0x80000000u) != 0;
  EXPECT_TRUE(anyTopBit);
}

TEST(ResourceKey, KeyTextsOfFiles) {
  struct Case {
    const char* path;
    const char* name;
    const char* keyText;
  };
  // Only the extension is lowered and mapped. A given name replaces the stem while the path still
  // decides the kind, and a dot in a folder name does not start an extension.
  const Case cases[] = {
      {"skins\\Table.PNG", nullptr, "Table.imge"},
      {"skins/Table.png", nullptr, "Table.imge"},
      {"table.png", nullptr, "table.imge"},
      {"a.dat", nullptr, "a.dat"},
      {"A.DAT", nullptr, "A.dat"},
      {"music\\bg.MID", nullptr, "bg.sound"},
      {"x\\readme.txt", nullptr, "readme.text"},
      {"dir.v2\\noext", nullptr, "noext"},
      {"x\\page.html", "Help", "Help.http"},
      {"\xcf\xb5\xcd\xb3.bmp", nullptr, "\xcf\xb5\xcd\xb3.imge"},
  };
  for (const Case& c : cases) EXPECT_EQ(GetKeyTextOfFile(c.path, c.name), c.keyText) << c.path;
}

TEST(ResourceKey, KindsFollowTheTable) {
  EXPECT_EQ(KindOfExtensionHash(RSHash(".png")), RSHash(".imge"));
  EXPECT_EQ(KindOfExtensionHash(RSHash(".mid")), RSHash(".sound"));
  EXPECT_EQ(KindOfExtensionHash(RSHash(".cgi")), RSHash(".http"));
  // Extensions the table leaves out are their own kind.
  EXPECT_EQ(KindOfExtensionHash(RSHash(".txt")), RSHash(".txt"));
  EXPECT_EQ(KindOfExtensionHash(RSHash(".dat")), RSHash(".dat"));
}

TEST(ResourceKey, OrderComparesThirdWordSigned) {
  // As a signed number 0x80000000 is the smallest value, so it sorts before 1; an unsigned compare
  // would reverse the two.
  RESKEY a{1, 2, 0x80000000u}, b{1, 2, 1};
  EXPECT_TRUE(a < b);
  EXPECT_FALSE(b < a);
  EXPECT_TRUE((RESKEY{1, 3, 0}) < (RESKEY{2, 0, 0}));
}
