/*
 * Opens resource packs from disk or from an image in memory and reads entries by index. Both
 * constructors hand the header and table to AcceptTable, which checks every kept entry against the
 * pack size before the reader takes any of it. The later reads rely on those checks and test only
 * the index and the buffer. The disk reader keeps no file open: it remembers the path and opens
 * the file again for each read, while the memory reader points into the caller's image.
 */
#include "engine/VoFile.h"

#include <cstring>

#include "engine/EngineFile.h"

namespace Tarvex {

CVoFile::CVoFile(const char* path) {
  FILE* file = OpenEngineFile(path, "rb");
  if (!file) return;
  int64_t size = GetStreamSize(file);
  VOR_HEADER header{};
  if (size >= static_cast<int64_t>(sizeof header) && ReadStreamAt(file, 0, &header, sizeof header)) {
    // Widened before multiplying: a 32-bit count times 32 can exceed 32 bits, and a wrapped
    // product would pass the size check below.
    uint64_t tableBytes = static_cast<uint64_t>(header.nTableCount) * sizeof(VOR_ENTRY);
    // The table is read only when the file can hold it, so a lying count cannot
    // drive a huge allocation.
    if (kVorTableOffset + tableBytes <= static_cast<uint64_t>(size)) {
      std::vector<uint8_t> table(tableBytes);
      if (ReadStreamAt(file, kVorTableOffset, table.data(), tableBytes) &&
          AcceptTable(header, table.data(), tableBytes, static_cast<uint64_t>(size)))
        m_strPath = path;
    }
  }
  std::fclose(file);
  if (m_strPath.empty()) Close();
}

// Works on a local copy and assigns the members only after the last check, so a refusal leaves the
// reader unchanged. The whole stored table must fit in the pack, but only its first nCount entries
// are checked and kept.
bool CVoFile::AcceptTable(const VOR_HEADER& header, const uint8_t* table, uint64_t available, uint64_t packSize) {
  uint64_t tableBytes = static_cast<uint64_t>(header.nTableCount) * sizeof(VOR_ENTRY);
  if (header.nCount > header.nTableCount || tableBytes > available) return false;
  if (kVorTableOffset + tableBytes > packSize) return false;
  std::vector<VOR_ENTRY> entries(header.nCount);
  // An empty vector may return a null data pointer, which memcpy must not be given.
  if (header.nCount) std::memcpy(entries.data(), table, static_cast<size_t>(header.nCount) * sizeof(VOR_ENTRY));
  // The sum is taken in 64 bits: offset 0xFFFFFFF0 plus length 0x20 would wrap to 0x10 in 32 bits
  // and look valid.
  for (const VOR_ENTRY& e : entries)
    if (static_cast<uint64_t>(e.nOffset) + e.nLength > packSize) return false;
  m_header = header;
  m_entries = std::move(entries);
  m_nPackSize = packSize;
  m_nCursor = 0;
  return true;
}

void CVoFile::Close() {
  m_strPath.clear();
  m_header = VOR_HEADER{};
  m_entries.clear();
  m_nCursor = 0;
  m_nPackSize = 0;
}

// The search starts after the cursor, so entry 0 is never tested here; after MoveFirst a caller
// looking for a type must check that entry with GetEntry. With types A, B, A, MoveNext(A) goes
// from 0 to 2, and the next call returns false and stays at 2. A failed search still moves the
// cursor to the last entry.
bool CVoFile::MoveNext(uint32_t type) {
  uint32_t count = GetCount();
  if (count == 0 || m_nCursor + 1 >= count) return false;
  ++m_nCursor;
  if (type == 0) return true;
  for (; m_nCursor < count; ++m_nCursor)
    if (m_entries[m_nCursor].nType == type) return true;
  m_nCursor = count - 1;
  return false;
}

bool CVoFile::GetEntry(VOR_ENTRY* out) const {
  if (!out || m_nCursor >= GetCount()) return false;
  *out = m_entries[m_nCursor];
  return true;
}

bool CVoFile::ReadEntry(uint32_t index, void* buffer, uint32_t bufferLength) {
  if (!IsOpen() || index >= GetCount() || !buffer) return false;
  const VOR_ENTRY& e = m_entries[index];
  if (bufferLength < e.nLength) return false;
  FILE* file = OpenEngineFile(m_strPath.c_str(), "rb");
  if (!file) return false;
  bool ok = ReadStreamAt(file, e.nOffset, buffer, e.nLength);
  std::fclose(file);
  return ok;
}

std::unique_ptr<uint8_t[]> CVoFile::ReadEntryAlloc(uint32_t index) {
  if (!IsOpen() || index >= GetCount()) return nullptr;
  // One byte more than the entry, zeroed by make_unique, so text data ends in a terminator.
  // nLength does not count it.
  auto data = std::make_unique<uint8_t[]>(m_entries[index].nLength + size_t{1});
  if (!ReadEntry(index, data.get(), m_entries[index].nLength)) return nullptr;
  return data;
}

CVoMemFile::CVoMemFile(const void* image, uint64_t size) {
  const auto* bytes = static_cast<const uint8_t*>(image);
  if (!bytes || size < sizeof(VOR_HEADER)) return;
  VOR_HEADER header;
  std::memcpy(&header, bytes, sizeof header);
  // The subtraction cannot go below zero, because the size was checked against the header above.
  // The table is copied but the entry data is not, hence the need for the image to outlive the
  // reader.
  if (AcceptTable(header, bytes + kVorTableOffset, size - kVorTableOffset, size)) {
    m_pImage = bytes;
    m_strPath = "<memory>";
  }
}

const uint8_t* CVoMemFile::EntryData(uint32_t index) const {
  if (!IsValid() || index >= GetCount()) return nullptr;
  return m_pImage + m_entries[index].nOffset;
}

bool CVoMemFile::ReadEntry(uint32_t index, void* buffer, uint32_t bufferLength) {
  const uint8_t* data = EntryData(index);
  // EntryData is null for a bad index, so this order keeps m_entries[index] from being evaluated
  // out of range.
  if (!data || !buffer || bufferLength < m_entries[index].nLength) return false;
  std::memcpy(buffer, data, m_entries[index].nLength);
  return true;
}

std::unique_ptr<uint8_t[]> CVoMemFile::ReadEntryAlloc(uint32_t index) {
  const uint8_t* data = EntryData(index);
  if (!data) return nullptr;
  auto copy = std::make_unique<uint8_t[]>(m_entries[index].nLength + size_t{1});
  std::memcpy(copy.get(), data, m_entries[index].nLength);
  return copy;
}

}  // namespace Tarvex
