// The client's resource module, given the twelve packs in the client's order, finds every
// resource of the manifest under its name and kind and delivers its bytes.
#include "engine/ResourceModule.h"
#include "tests/engine/skin/SkinFixture.h"

namespace skintest {
namespace {

class SkinInResourceModule : public SkinFixture {
 protected:
  void SetUp() override {
    m_module.Init();
    for (const std::string& pack : skin::PackOrder()) {
      // The client names its packs "skins\<name>.vor" below its folder.
      const std::string path = SkinDir() + "\\" + pack + ".vor";
      ASSERT_GT(m_module.AddPack(path.c_str()), 0) << pack;
    }
  }
  void TearDown() override { m_module.Uninit(); }

  Tarvex::ResourceModule m_module;
};

TEST_F(SkinInResourceModule, FindsEveryManifestEntryByNameAndKind) {
  size_t packed = 0;
  for (const skin::ManifestEntry& e : ManifestData().entries) {
    if (e.pack == skin::kLoosePack) continue;
    ++packed;
    const std::string keyText = e.nameGbk + e.kind;
    const Tarvex::RES_ENTRY* entry = m_module.LoadResourceByName(keyText.c_str());
    ASSERT_NE(entry, nullptr) << "manifest line " << e.line << ": " << e.name << e.kind;
    EXPECT_GT(entry->dwLength, 0u) << e.name;
    EXPECT_NE(entry->GetData(), nullptr) << e.name;
  }
  // No two packs share a key: the catalogue holds exactly the manifest's resources.
  EXPECT_EQ(m_module.GetResourceCount(), packed);
}

TEST_F(SkinInResourceModule, SoundsAreFoundByTheBaseNameTheGameHandsOver) {
  // The game passes "female_11.ogg" and "SndBKMusic"; the lookup drops the extension.
  for (const char* name : {"female_11.ogg", "male_chat_我只有12张牌，小相公。.ogg", "SndBKMusic", "male_Gang.ogg"}) {
    const std::string keyText = Tarvex::GetBaseName(name) + ".sound";
    EXPECT_TRUE(m_module.HasResource(Tarvex::MakeResKey(keyText.c_str()))) << name;
  }
  // The background tune is MIDI, so the music module hands it to the MIDI player.
  const Tarvex::RES_ENTRY* tune = m_module.LoadResourceByName("SndBKMusic.sound");
  ASSERT_NE(tune, nullptr);
  EXPECT_EQ(tune->dwExtHash, Tarvex::RSHash(".mid"));
}

TEST_F(SkinInResourceModule, FaceIndexTextIsZeroTerminated) {
  const uint8_t* text = m_module.GetResourceData(Tarvex::MakeResKey("表情索引.text"));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(text)).rfind("嗯哈=0|", 0), 0u);
}

}  // namespace
}  // namespace skintest
