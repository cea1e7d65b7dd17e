/*
 * Builds a pack image in memory from data added one resource at a time. AddFile reads a disk file
 * and hands its bytes to AddData, which keeps an item only if its key is new and the pack's
 * offsets still fit. Build lays out header, table and data from those items, and WriteFile saves
 * that image.
 */
#include "engine/ResourcePackWriter.h"

#include <cstring>

#include "engine/EngineFile.h"
#include "engine/VoPackFormat.h"

namespace Tarvex {

bool ResourcePackWriter::AddData(const std::string& fileName, std::vector<uint8_t> data) {
  RESKEY key = MakeResKey(GetKeyTextOfFile(fileName).c_str());
  for (const Item& it : m_items)
    if (it.key == key) return false;
  // Counts the table with the new entry in it, as the table offsets are 32-bit and the data starts
  // behind the table.
  uint64_t tableEnd = kVorTableOffset + (m_items.size() + 1) * sizeof(VOR_ENTRY);
  if (tableEnd + m_nDataBytes + data.size() > UINT32_MAX) return false;
  m_nDataBytes += data.size();
  m_items.push_back({key, RSHash(GetLowerExtension(fileName).c_str()), std::move(data)});
  return true;
}

bool ResourcePackWriter::AddFile(const std::string& path, const char* name) {
  FILE* file = OpenEngineFile(path.c_str(), "rb");
  if (!file) return false;
  int64_t size = GetStreamSize(file);
  // An empty file is accepted and becomes an entry of length 0; a negative size counts as a read
  // failure.
  std::vector<uint8_t> data(size > 0 ? static_cast<size_t>(size) : 0);
  bool ok = size >= 0 && ReadStreamAt(file, 0, data.data(), data.size());
  std::fclose(file);
  if (!ok) return false;
  std::string fileName = (name && *name) ? std::string(name) + GetLowerExtension(path) : path;
  return AddData(fileName, std::move(data));
}

std::vector<uint8_t> ResourcePackWriter::Build() const {
  const uint32_t count = static_cast<uint32_t>(m_items.size());
  const uint64_t tableEnd = kVorTableOffset + uint64_t{count} * sizeof(VOR_ENTRY);
  std::vector<uint8_t> image(tableEnd + m_nDataBytes, 0);

  VOR_HEADER header{};
  header.nCount = count;
  header.nTableCount = count;
  std::memcpy(image.data(), &header, sizeof header);

  // Offsets count from the start of the image. With data of 10, 0 and 5 bytes the entries start at
  // tableEnd, tableEnd + 10 and tableEnd + 10.
  uint64_t offset = tableEnd;
  for (uint32_t i = 0; i < count; ++i) {
    const Item& it = m_items[i];
    VOR_ENTRY e{};
    e.nKey1 = it.key.nRS;
    e.nKey2 = it.key.nJS;
    e.nKey3 = it.key.nX31;
    e.nOffset = static_cast<uint32_t>(offset);
    e.nLength = static_cast<uint32_t>(it.data.size());
    e.nType = it.type;
    std::memcpy(image.data() + kVorTableOffset + size_t{i} * sizeof(VOR_ENTRY), &e, sizeof e);
    if (!it.data.empty()) std::memcpy(image.data() + offset, it.data.data(), it.data.size());
    offset += it.data.size();
  }
  return image;
}

bool ResourcePackWriter::WriteFile(const std::string& path) const {
  std::vector<uint8_t> image = Build();
  FILE* file = OpenEngineFile(path.c_str(), "wb");
  if (!file) return false;
  bool ok = std::fwrite(image.data(), 1, image.size(), file) == image.size();
  // fclose flushes buffered bytes, so its failure also means an incomplete file; it stands first
  // so the file is closed even after a short write.
  ok = (std::fclose(file) == 0) && ok;
  return ok;
}

}  // namespace Tarvex
