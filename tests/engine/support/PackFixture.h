// Helpers for tests that need resource packs and files on disk.
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/ResourcePackWriter.h"
#include "engine/VoPackFormat.h"

namespace tarvex_test {

inline std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// A pack image holding the named texts, in order.
inline std::vector<uint8_t> MakePack(const std::vector<std::pair<std::string, std::string>>& files) {
  Tarvex::ResourcePackWriter w;
  for (auto& [name, text] : files) w.AddData(name, Bytes(text));
  return w.Build();
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

inline Tarvex::VOR_HEADER* HeaderOf(std::vector<uint8_t>& image) {
  return reinterpret_cast<Tarvex::VOR_HEADER*>(image.data());
}
inline Tarvex::VOR_ENTRY* EntryOf(std::vector<uint8_t>& image, size_t i) {
  return reinterpret_cast<Tarvex::VOR_ENTRY*>(image.data() + Tarvex::kVorTableOffset + i * sizeof(Tarvex::VOR_ENTRY));
}

// A fresh folder under the system's temporary folder, removed with the object.
class TempDir {
 public:
  TempDir() {
    static int n = 0;
    m_path = std::filesystem::temp_directory_path() /
             ("tarvex_test_" + std::to_string(std::random_device{}()) + "_" + std::to_string(++n));
    std::filesystem::create_directories(m_path);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
  }
  const std::filesystem::path& path() const { return m_path; }
  std::string File(const std::string& name) const { return (m_path / name).string(); }

 private:
  std::filesystem::path m_path;
};

}  // namespace tarvex_test
