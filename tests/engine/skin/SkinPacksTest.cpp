// The packs the build wrote hold every resource of the manifest, each once, readable
// back in the format its entry type names.
#include <sys/stat.h>

#include <cstring>
#include <set>

#include "tests/engine/skin/SkinFixture.h"

namespace skintest {
namespace {

class SkinPacks : public SkinFixture {};

std::string KeyText(const skin::ManifestEntry& e) { return e.nameGbk + e.kind; }

TEST_F(SkinPacks, TwelvePacksOpenInTheClientsOrder) {
  ASSERT_EQ(skin::PackOrder().size(), 12u);
  for (size_t p = 0; p < 12; ++p) {
    EXPECT_TRUE(Pack(p).IsOpen()) << skin::PackOrder()[p];
    EXPECT_GT(Pack(p).GetCount(), 0u) << skin::PackOrder()[p];
  }
}

TEST_F(SkinPacks, EveryEntryLivesOnceInItsOwnPack) {
  size_t checked = 0;
  for (const skin::ManifestEntry& e : ManifestData().entries) {
    if (e.pack == skin::kLoosePack) continue;
    const auto found = FindAll(KeyText(e));
    ASSERT_EQ(found.size(), 1u) << "manifest line " << e.line << ": " << e.name << e.kind;
    EXPECT_EQ(found[0].pack, PackIndex(e.pack)) << "manifest line " << e.line;
    ++checked;
  }
  EXPECT_GT(checked, 500u);
}

// Each entry's bytes read back through the pack reader and carry the signature of the
// format its extension names, so the decoder chosen by the type can read it.
TEST_F(SkinPacks, EveryEntryReadsBackInTheFormatOfItsType) {
  struct Format {
    const char* ext;
    const char* magic;
    size_t length;
  };
  static const Format kFormats[] = {{".png", "\x89PNG", 4}, {".pps", "pps", 3}, {".wav", "RIFF", 4},
                                    {".ogg", "OggS", 4},    {".mid", "MThd", 4}, {".txt", "", 0}};
  std::map<uint32_t, const Format*> byType;
  for (const Format& f : kFormats) byType[Tarvex::RSHash(f.ext)] = &f;

  for (size_t p = 0; p < 12; ++p) {
    Tarvex::CVoFile& pack = Pack(p);
    for (uint32_t i = 0; i < pack.GetCount(); ++i) {
      const Tarvex::VOR_ENTRY& e = pack.GetEntryAt(i);
      auto format = byType.find(e.nType);
      ASSERT_NE(format, byType.end()) << skin::PackOrder()[p] << " entry " << i << " has an unknown type";
      auto data = pack.ReadEntryAlloc(i);
      ASSERT_TRUE(data) << skin::PackOrder()[p] << " entry " << i;
      ASSERT_GE(e.nLength, format->second->length);
      EXPECT_EQ(std::memcmp(data.get(), format->second->magic, format->second->length), 0)
          << skin::PackOrder()[p] << " entry " << i << " is not " << format->second->ext;
    }
  }
}

TEST_F(SkinPacks, LooseFilesLieWhereTheClientOpensThem) {
  for (const char* path : {"skin.ini", "commdlgbk.bmp", "reswebcharge/btnChargeClose.bmp",
                           "reswebcharge/charge_frame.bmp"}) {
    struct stat st {};
    EXPECT_EQ(stat((SkinDir() + "/" + path).c_str(), &st), 0) << path;
    EXPECT_GT(st.st_size, 0) << path;
  }
}

}  // namespace
}  // namespace skintest
