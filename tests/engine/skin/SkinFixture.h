// The skin the build wrote, opened as the client opens it: the manifest, the twelve packs
// in the client's order read through the engine's pack reader, and picture headers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/ResourceKey.h"
#include "engine/VoFile.h"
#include "tools/skinbuilder/Manifest.h"

namespace skintest {

inline std::string SkinDir() { return MJ_SKIN_DIR; }

struct FoundEntry {
  size_t pack = 0;  // index in the client's pack order
  uint32_t index = 0;
};

class SkinFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    s_manifest = std::make_unique<skin::Manifest>();
    ASSERT_TRUE(skin::LoadManifest(MJ_SKIN_MANIFEST, *s_manifest, error)) << error;
    s_packs.clear();
    for (const std::string& name : skin::PackOrder())
      s_packs.push_back(std::make_unique<Tarvex::CVoFile>((SkinDir() + "/" + name + ".vor").c_str()));
  }
  static void TearDownTestSuite() {
    s_packs.clear();
    s_manifest.reset();
  }

  static const skin::Manifest& ManifestData() { return *s_manifest; }
  static Tarvex::CVoFile& Pack(size_t i) { return *s_packs[i]; }

  static size_t PackIndex(const std::string& gbkName) {
    const auto& order = skin::PackOrder();
    for (size_t i = 0; i < order.size(); ++i)
      if (order[i] == gbkName) return i;
    return order.size();
  }

  // Every pack entry holding the key text, in pack order.
  static std::vector<FoundEntry> FindAll(const std::string& keyText) {
    const Tarvex::RESKEY key = Tarvex::MakeResKey(keyText.c_str());
    std::vector<FoundEntry> found;
    for (size_t p = 0; p < s_packs.size(); ++p) {
      const Tarvex::CVoFile& pack = *s_packs[p];
      for (uint32_t i = 0; i < pack.GetCount(); ++i) {
        const Tarvex::VOR_ENTRY& e = pack.GetEntryAt(i);
        if (Tarvex::RESKEY{e.nKey1, e.nKey2, e.nKey3} == key) found.push_back({p, i});
      }
    }
    return found;
  }

  // The data of the first entry with the key text, as the client would find it.
  static std::vector<uint8_t> Read(const std::string& keyText) {
    const auto found = FindAll(keyText);
    if (found.empty()) return {};
    Tarvex::CVoFile& pack = *s_packs[found[0].pack];
    const uint32_t length = pack.GetEntryAt(found[0].index).nLength;
    std::vector<uint8_t> data(length);
    if (!pack.ReadEntry(found[0].index, data.data(), length)) return {};
    return data;
  }

 private:
  static inline std::unique_ptr<skin::Manifest> s_manifest;
  static inline std::vector<std::unique_ptr<Tarvex::CVoFile>> s_packs;
};

// Size and frame count of a picture file: a PNG is one frame, a .pps says its own.
struct PictureShape {
  int width = 0;
  int height = 0;
  int frames = 0;
};

inline uint32_t Le(const std::vector<uint8_t>& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | b.at(at + i);
  return v;
}
inline uint32_t Be32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t{b.at(at)} << 24 | uint32_t{b.at(at + 1)} << 16 | uint32_t{b.at(at + 2)} << 8 | b.at(at + 3);
}

inline PictureShape ShapeOf(const std::vector<uint8_t>& file) {
  static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (file.size() >= 24 && std::equal(kPng, kPng + 8, file.begin()))
    return {static_cast<int>(Be32(file, 16)), static_cast<int>(Be32(file, 20)), 1};
  if (file.size() >= 32 && file[0] == 'p' && file[1] == 'p' && file[2] == 's')
    return {static_cast<int>(Le(file, 10, 2)), static_cast<int>(Le(file, 12, 2)),
            static_cast<int>(Le(file, 8, 2))};
  return {};
}

}  // namespace skintest
