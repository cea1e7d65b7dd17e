/*
 * Packs are built in memory, then opened through a disk reader and a memory reader that share one
 * base class, so the same checks serve both. The tests cover reading by index, walking with the
 * cursor, and refusing damaged images. A refused pack reports itself as not open and has a count
 * of zero. The damage cases edit the built bytes directly, which ties them to the pack's header
 * and table layout.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/ResourceKey.h"
#include "engine/VoFile.h"
#include "engine/support/PackFixture.h"

using namespace Tarvex;
using tarvex_test::Bytes;
using tarvex_test::EntryOf;
using tarvex_test::HeaderOf;
using tarvex_test::MakePack;

namespace {

// Gives "<null>" for a failed read, so that it differs from an empty entry, which gives "". The
// length comes from the entry, as the data need not end in a zero byte.
std::string ReadAll(CVoFile& pack, uint32_t i) {
  auto data = pack.ReadEntryAlloc(i);
  return data ? std::string(reinterpret_cast<char*>(data.get()), pack.GetEntryAt(i).nLength) : "<null>";
}

}  // namespace

TEST(PackFile, RoundTripThroughDiskAndMemory) {
  tarvex_test::TempDir dir;
  ResourcePackWriter w;
  ASSERT_TRUE(w.AddData("Table.png", Bytes("png-bytes")));
  ASSERT_TRUE(w.AddData("SndHi.wav", Bytes("wave")));
  ASSERT_TRUE(w.AddData("empty.txt", {}));
  // The key is made from the name with its extension replaced, so .png and .PNG clash. The refused
  // entry leaves the count at three.
  EXPECT_FALSE(w.AddData("Table.PNG", Bytes("again"))) << "same key text Table.imge";
  ASSERT_TRUE(w.WriteFile(dir.File("a.vor")));
  std::vector<uint8_t> image = w.Build();

  CVoFile disk(dir.File("a.vor").c_str());
  CVoMemFile mem(image.data(), image.size());
  for (CVoFile* pack : {static_cast<CVoFile*>(&disk), static_cast<CVoFile*>(&mem)}) {
    ASSERT_TRUE(pack->IsOpen());
    ASSERT_EQ(pack->GetCount(), 3u);
    const VOR_ENTRY& e0 = pack->GetEntryAt(0);
    RESKEY k = MakeResKey("Table.imge");
    EXPECT_EQ(e0.nKey1, k.nRS);
    EXPECT_EQ(e0.nKey2, k.nJS);
    EXPECT_EQ(e0.nKey3, k.nX31);
    // The type is hashed from the original extension, while the three keys come from the text with
    // .imge.
    EXPECT_EQ(e0.nType, RSHash(".png"));
    EXPECT_EQ(ReadAll(*pack, 0), "png-bytes");
    EXPECT_EQ(ReadAll(*pack, 1), "wave");
    EXPECT_EQ(ReadAll(*pack, 2), "");
    EXPECT_EQ(pack->ReadEntryAlloc(3), nullptr);
    char small[2];
    // The entry holds nine bytes and the buffer two; the read must fail, not return a part.
    EXPECT_FALSE(pack->ReadEntry(0, small, sizeof small)) << "buffer shorter than the entry";
  }
}

TEST(PackFile, MoveNextByType) {
  std::vector<uint8_t> image = MakePack({{"a.png", "1"}, {"b.wav", "2"}, {"c.png", "3"}, {"d.wav", "4"}});
  CVoMemFile pack(image.data(), image.size());
  VOR_ENTRY e;
  pack.MoveFirst();
  // MoveNext steps on before it compares, so from entry 0 it passes over a.png itself and finds
  // c.png at index 2.
  ASSERT_TRUE(pack.MoveNext(RSHash(".png")));
  ASSERT_TRUE(pack.GetEntry(&e));
  EXPECT_EQ(e.nOffset, pack.GetEntryAt(2).nOffset);
  EXPECT_FALSE(pack.MoveNext(RSHash(".png"))) << "no png after the third entry";
  pack.MoveFirst();
  EXPECT_TRUE(pack.MoveNext());
  EXPECT_TRUE(pack.MoveNext());
  EXPECT_TRUE(pack.MoveNext());
  EXPECT_FALSE(pack.MoveNext()) << "at the last entry";
}

TEST(PackFile, EmptyPackOpensWithoutEntries) {
  std::vector<uint8_t> image = MakePack({});
  CVoMemFile pack(image.data(), image.size());
  EXPECT_TRUE(pack.IsOpen());
  EXPECT_EQ(pack.GetCount(), 0u);
  pack.MoveFirst();
  EXPECT_FALSE(pack.MoveNext());
  VOR_ENTRY e;
  EXPECT_FALSE(pack.GetEntry(&e));
}

TEST(PackFile, MissingFileIsNotOpen) {
  CVoFile pack("/nonexistent/folder/x.vor");
  EXPECT_FALSE(pack.IsOpen());
  EXPECT_EQ(pack.GetCount(), 0u);
  EXPECT_EQ(pack.ReadEntryAlloc(0), nullptr);
  CVoMemFile none(nullptr, 0);
  EXPECT_FALSE(none.IsValid());
}

// Every kind of damage must leave the pack refused, from disk and from memory.
TEST(PackFile, DamagedPacksAreRefused) {
  struct Case {
    const char* what;
    void (*damage)(std::vector<uint8_t>&);
  };
  // The last case adds up to 0x10 in 32 bits, which would look like an end inside the pack; the
  // check must not be fooled by the wrapped sum. The offset case uses the pack size, the first
  // position past the end.
  const Case cases[] = {
      {"shorter than the header", [](std::vector<uint8_t>& p) { p.resize(100); }},
      {"table cut off", [](std::vector<uint8_t>& p) { p.resize(kVorTableOffset + 40); }},
      {"data cut off", [](std::vector<uint8_t>& p) { p.pop_back(); }},
      {"count past the table", [](std::vector<uint8_t>& p) { HeaderOf(p)->nCount = 3; }},
      {"table count past the end", [](std::vector<uint8_t>& p) { HeaderOf(p)->nCount = HeaderOf(p)->nTableCount = 0x7fffffff; }},
      {"offset outside", [](std::vector<uint8_t>& p) { EntryOf(p, 1)->nOffset = static_cast<uint32_t>(p.size()); }},
      {"length outside", [](std::vector<uint8_t>& p) { EntryOf(p, 0)->nLength = 0xffffffff; }},
      {"offset plus length wraps", [](std::vector<uint8_t>& p) {
         EntryOf(p, 0)->nOffset = 0xfffffff0;
         EntryOf(p, 0)->nLength = 0x20;
       }},
  };
  tarvex_test::TempDir dir;
  for (const Case& c : cases) {
    std::vector<uint8_t> image = MakePack({{"a.png", "first"}, {"b.png", "second"}});
    c.damage(image);
    CVoMemFile mem(image.data(), image.size());
    EXPECT_FALSE(mem.IsOpen()) << c.what;
    EXPECT_EQ(mem.GetCount(), 0u) << c.what;
    tarvex_test::WriteBytes(dir.path() / "d.vor", image);
    // This reader goes out of scope with each round, before the next one writes d.vor again.
    CVoFile disk(dir.File("d.vor").c_str());
    EXPECT_FALSE(disk.IsOpen()) << c.what;
    EXPECT_EQ(disk.ReadEntryAlloc(0), nullptr) << c.what;
  }
}

TEST(PackFile, FewerUsableEntriesThanStoredIsAccepted) {
  std::vector<uint8_t> image = MakePack({{"a.png", "1"}, {"b.png", "2"}});
  // The usable count may be lower than the table count, but not higher. Entry 1 stays in the table
  // and cannot be reached by index.
  HeaderOf(image)->nCount = 1;
  CVoMemFile pack(image.data(), image.size());
  ASSERT_TRUE(pack.IsOpen());
  EXPECT_EQ(pack.GetCount(), 1u);
  EXPECT_EQ(pack.ReadEntryAlloc(1), nullptr);
}
