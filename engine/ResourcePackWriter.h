// Writes resource packs (.vor) that CVoFile and the resource module read. Each
// resource is added under a file name ("tile.png", "SndHi.wav"): its key is that of
// the file (base name plus kind suffix) and its type the hash of its extension, so a
// pack entry is found exactly as the same loose file would be.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ResourceKey.h"

namespace Tarvex {

class ResourcePackWriter {
 public:
  // Adds `data` under `fileName`; false when an entry with the same key is already
  // added (a reader would only ever find the first) or the pack would pass 4 GiB.
  bool AddData(const std::string& fileName, std::vector<uint8_t> data);
  // Adds a file from disk under its own name, or under `name` with the file's
  // extension; false when it cannot be read or the key is taken.
  bool AddFile(const std::string& path, const char* name = nullptr);

  size_t GetCount() const { return m_items.size(); }
  // The complete pack image: header with both counts, table in insertion order, data.
  std::vector<uint8_t> Build() const;
  // Writes Build() to path; false when the file cannot be written whole.
  bool WriteFile(const std::string& path) const;

 private:
  struct Item {
    RESKEY key;
    uint32_t type;
    std::vector<uint8_t> data;
  };
  std::vector<Item> m_items;
  uint64_t m_nDataBytes = 0;
};

}  // namespace Tarvex
