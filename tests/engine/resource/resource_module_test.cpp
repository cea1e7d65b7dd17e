/*
 * Fills a resource module from loose files, folders, packs on disk or in memory, and raw blocks,
 * then reads back what is stored under each key. Sources that lead to the same key compete for one
 * entry, and the tests fix who wins: a loose file takes the entry over, while a pack leaves an
 * existing one alone. The module runs inside a game core, so log and message behaviour can be
 * checked too.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/GameCore.h"
#include "engine/ResourceModule.h"
#include "engine/support/PackFixture.h"

using namespace Tarvex;
using tarvex_test::Bytes;
using tarvex_test::MakePack;
using tarvex_test::TempDir;
using tarvex_test::WriteBytes;

namespace {

// Reads up to the first zero byte, so it depends on the zero the module keeps after the data and
// suits only text contents.
std::string DataOf(ResourceModule& rm, const char* keyText) {
  const uint8_t* d = rm.GetResourceData(MakeResKey(keyText));
  return d ? std::string(reinterpret_cast<const char*>(d)) : "<none>";
}

}  // namespace

class ResourceModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(core.LoadModule(new ResourceModule, true, true), TARVEX_RETURN_OK);
    rm = static_cast<ResourceModule*>(core.FindModule(MODULE_RESOURCE));
  }
  GameCore core;
  ResourceModule* rm = nullptr;
  TempDir dir;
};

TEST_F(ResourceModuleTest, LooseFilesFoldersAndNames) {
  WriteBytes(dir.path() / "Table.PNG", Bytes("upper"));
  WriteBytes(dir.path() / "a.dat", Bytes("data"));
  std::filesystem::create_directories(dir.path() / "sub");
  WriteBytes(dir.path() / "sub" / "deep.txt", Bytes("deep"));
  EXPECT_EQ(rm->AddFolder(dir.path().string().c_str()), 2) << "not recursive";
  EXPECT_EQ(DataOf(*rm, "Table.imge"), "upper");
  EXPECT_EQ(DataOf(*rm, "table.imge"), "<none>") << "the name keeps its case";
  EXPECT_EQ(DataOf(*rm, "a.dat"), "data");
  EXPECT_EQ(DataOf(*rm, "deep.text"), "<none>");

  // Differs from Table.PNG only in the case of its extension, which the key text drops, so both
  // files compete for the key Table.imge.
  WriteBytes(dir.path() / "Table.png", Bytes("lower"));
  RESKEY k = rm->AddFile(dir.File("Table.png").c_str());
  EXPECT_TRUE(k == MakeResKey("Table.imge"));
  EXPECT_EQ(DataOf(*rm, "Table.imge"), "lower") << "a loose file replaces";

  EXPECT_TRUE(IsZeroKey(rm->AddFile(dir.File("missing.png").c_str())));
  rm->AddFile(dir.File("a.dat").c_str(), "renamed");
  EXPECT_EQ(DataOf(*rm, "renamed.dat"), "data");
  rm->RemoveFile(dir.File("a.dat").c_str());
  EXPECT_FALSE(rm->HasResource(MakeResKey("a.dat")));
}

TEST_F(ResourceModuleTest, PacksNeverReplaceAndLooseFilesReplacePacks) {
  tarvex_test::TempDir d;
  auto first = MakePack({{"tile.png", "pack-one"}, {"hello.txt", "text"}});
  auto second = MakePack({{"tile.png", "pack-two"}});
  WriteBytes(d.path() / "one.vor", first);
  WriteBytes(d.path() / "two.vor", second);
  EXPECT_EQ(rm->AddPack(d.File("one.vor").c_str()), 2);
  // The result counts the pack's entries, not the newly stored ones: the three calls report 2, 2
  // and 1, while the catalogue stays at 2.
  EXPECT_EQ(rm->AddPack(d.File("one.vor").c_str()), 2);
  EXPECT_EQ(rm->AddPack(d.File("two.vor").c_str()), 1);
  EXPECT_EQ(rm->GetResourceCount(), 2u);
  EXPECT_EQ(DataOf(*rm, "tile.imge"), "pack-one");
  const RES_ENTRY* e = rm->LoadResource(MakeResKey("hello.text"));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->dwFlags, DWORD(RES_FROM_PACK));
  EXPECT_EQ(e->GetData()[e->dwLength], 0) << "zero after the data";

  WriteBytes(d.path() / "tile.png", Bytes("loose"));
  rm->AddFile(d.File("tile.png").c_str());
  EXPECT_EQ(DataOf(*rm, "tile.imge"), "loose");
}

TEST_F(ResourceModuleTest, PackInMemoryIsCopied) {
  auto image = MakePack({{"SndHi.wav", "riff"}});
  // The send yields true only for an answer of 10000. The handler answers with its entry count,
  // here 1, so false does not mean that the pack was refused.
  EXPECT_EQ(core.SendModuleMsg(MODULE_RESOURCE, TVM_RES_PACKMEM, reinterpret_cast<intptr_t>(image.data()),
                               static_cast<intptr_t>(image.size())),
            false)
      << "the answer is the count, not 10000";
  // Wiping the caller's buffer before reading means that "riff" can only come from the module's
  // own copy.
  std::fill(image.begin(), image.end(), 0);
  EXPECT_EQ(DataOf(*rm, "SndHi.sound"), "riff");
  const RES_ENTRY* e = rm->LoadResource(MakeResKey("SndHi.sound"));
  EXPECT_EQ(e->dwKind, RSHash(".sound"));
}

TEST_F(ResourceModuleTest, DamagedOrMissingPacksCatalogueNothing) {
  auto image = MakePack({{"a.png", "x"}});
  // This length runs far past the end of the image. Added to an offset in 32 bits it would wrap to
  // the offset minus one, so a plain sum check could miss it.
  tarvex_test::EntryOf(image, 0)->nLength = 0xffffffff;
  WriteBytes(dir.path() / "bad.vor", image);
  size_t queued = core.GetQueuedCount();
  EXPECT_EQ(rm->AddPack(dir.File("bad.vor").c_str()), 0);
  EXPECT_EQ(rm->AddPack(dir.File("none.vor").c_str()), 0);
  EXPECT_EQ(rm->AddPackMemory(image.data(), image.size()), 0);
  EXPECT_EQ(rm->AddPackMemory(nullptr, 0), 0);
  EXPECT_EQ(rm->GetResourceCount(), 0u);
  EXPECT_EQ(core.GetQueuedCount(), queued) << "reported to the daily log, nothing left queued";
}

TEST_F(ResourceModuleTest, MemoryBlocksAndMissingNames) {
  // The block has no terminator, yet DataOf reads until a zero, so the module has to provide one
  // after the third byte.
  auto* block = new uint8_t[3]{'a', 'b', 'c'};
  rm->AddMemory("notes.txt", block, 3);
  EXPECT_EQ(DataOf(*rm, "notes.text"), "abc");
  EXPECT_EQ(rm->LoadResourceByName("nothing.imge"), nullptr);
}
