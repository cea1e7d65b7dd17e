/*
 * Keeps a byte buffer with cursor <= length < capacity, doubling the zeroed storage when a write
 * reaches its end.
 */
#include "engine/CMemStream.h"

#include <cstring>

namespace Tarvex {

namespace {
constexpr uint64_t kMaxStream = 0x80000000u;
}

CMemStream::CMemStream() : m_pBuffer(new uint8_t[32]()) {}

uint32_t CMemStream::Write(const void* data, uint32_t n) {
  // Added in 64 bits, so a large n cannot wrap past the limit check.
  const uint64_t end = uint64_t{m_nCursor} + n;
  if (end >= kMaxStream || (n && !data)) return m_nLength;
  // Equality grows too: 32 bytes into a new stream make the capacity 64, so GetAt(length) still
  // points inside the buffer.
  if (end >= m_nCapacity) {
    uint64_t capacity = m_nCapacity;
    while (end >= capacity) capacity *= 2;
    std::unique_ptr<uint8_t[]> grown(new uint8_t[capacity]());
    std::memcpy(grown.get(), m_pBuffer.get(), m_nLength);
    m_pBuffer = std::move(grown);
    m_nCapacity = static_cast<uint32_t>(capacity);
  }
  if (n) std::memcpy(m_pBuffer.get() + m_nCursor, data, n);
  m_nCursor = static_cast<uint32_t>(end);
  if (m_nCursor > m_nLength) m_nLength = m_nCursor;
  return m_nLength;
}

void CMemStream::Reset() {
  m_nLength = 0;
  m_nCursor = 0;
  std::memset(m_pBuffer.get(), 0, m_nCapacity);
}

uint8_t* CMemStream::GetAt(uint32_t offset) { return offset > m_nLength ? nullptr : m_pBuffer.get() + offset; }

void CMemStream::Skip(uint32_t n) { m_nCursor = (uint64_t{m_nCursor} + n > m_nLength) ? m_nLength : m_nCursor + n; }

void CMemStream::Seek(uint32_t offset) { m_nCursor = offset > m_nLength ? m_nLength : offset; }

}  // namespace Tarvex
