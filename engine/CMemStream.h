// CMemStream: a growable byte buffer written at a cursor. The cursor never leaves the
// written bytes (0..length), so a write always lands inside the buffer it grew.
#pragma once

#include <cstdint>
#include <memory>

namespace Tarvex {

class CMemStream {
 public:
  CMemStream();
  // Copies n bytes at the cursor, growing the capacity by doubling while cursor + n
  // reaches it; the cursor moves past them and the length covers them. Returns the
  // new length (unchanged when the stream would pass 2 GiB).
  uint32_t Write(const void* data, uint32_t n);
  // Length 0, cursor at the start, buffer zeroed (the capacity stays).
  void Reset();
  // Pointer to byte `offset`, or nullptr when offset > length.
  uint8_t* GetAt(uint32_t offset);
  uint32_t GetLength() const { return m_nLength; }
  uint32_t GetCapacity() const { return m_nCapacity; }
  // Moves the cursor forward by n, stopping at the end of the written bytes.
  void Skip(uint32_t n);
  // Cursor = min(offset, length).
  void Seek(uint32_t offset);
  uint8_t* GetCursor() { return m_pBuffer.get() + m_nCursor; }
  uint32_t GetCursorOffset() const { return m_nCursor; }

 private:
  uint32_t m_nLength = 0;
  uint32_t m_nCapacity = 32;
  std::unique_ptr<uint8_t[]> m_pBuffer;
  uint32_t m_nCursor = 0;
};

}  // namespace Tarvex
