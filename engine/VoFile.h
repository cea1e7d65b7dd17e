// Readers of resource packs: CVoFile for a pack on disk, CVoMemFile for a pack image
// already in memory. A pack is accepted only when its header, its table and every
// entry's data lie inside the file or image; anything else leaves the reader closed
// (IsOpen false, no entries), so a damaged pack is refused whole and never read past.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/VoPackFormat.h"

namespace Tarvex {

class CVoFile {
 public:
  // Opens the pack and reads its header and table; the file is closed again.
  explicit CVoFile(const char* path);
  virtual ~CVoFile() = default;
  CVoFile(const CVoFile&) = delete;
  CVoFile& operator=(const CVoFile&) = delete;

  // Copies entry `index`'s data into buffer; false when the index is out of range,
  // the buffer is shorter than the entry, or the data cannot be read.
  virtual bool ReadEntry(uint32_t index, void* buffer, uint32_t bufferLength);
  // A new buffer holding entry `index`'s data; nullptr when closed or out of range.
  virtual std::unique_ptr<uint8_t[]> ReadEntryAlloc(uint32_t index);
  virtual bool IsOpen() const { return !m_strPath.empty(); }

  void MoveFirst() { m_nCursor = 0; }
  // Advances the cursor; with type 0 to the next entry, otherwise to the next entry
  // of that type. False at the end of the table (the cursor is then on the last entry).
  bool MoveNext(uint32_t type = 0);
  // Copies the entry under the cursor; false when there is none.
  bool GetEntry(VOR_ENTRY* out) const;

  // Entries usable for look-up and iteration (0 when closed).
  uint32_t GetCount() const { return static_cast<uint32_t>(m_entries.size()); }
  const VOR_ENTRY& GetEntryAt(uint32_t index) const { return m_entries[index]; }
  const std::string& GetPath() const { return m_strPath; }
  // Size in bytes of the pack file or image the entries were checked against.
  uint64_t GetPackSize() const { return m_nPackSize; }

 protected:
  CVoFile() = default;
  // Checks header, table and entries against `packSize` and takes the table.
  // `table` holds the bytes after the header that are available (at least the table).
  bool AcceptTable(const VOR_HEADER& header, const uint8_t* table, uint64_t available, uint64_t packSize);
  void Close();

  std::string m_strPath;
  VOR_HEADER m_header{};
  std::vector<VOR_ENTRY> m_entries;
  uint32_t m_nCursor = 0;
  uint64_t m_nPackSize = 0;
};

// A pack held in memory. The image must stay alive and unchanged while the reader is
// used; `size` is its length in bytes.
class CVoMemFile : public CVoFile {
 public:
  CVoMemFile(const void* image, uint64_t size);
  bool ReadEntry(uint32_t index, void* buffer, uint32_t bufferLength) override;
  std::unique_ptr<uint8_t[]> ReadEntryAlloc(uint32_t index) override;
  bool IsOpen() const override { return IsValid(); }
  bool IsValid() const { return m_pImage != nullptr; }
  // Pointer to entry `index`'s data inside the image; nullptr when out of range.
  const uint8_t* EntryData(uint32_t index) const;

 private:
  const uint8_t* m_pImage = nullptr;
};

}  // namespace Tarvex
