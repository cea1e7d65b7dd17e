/*
 * Stores bytes in one heap block, with m_pData at its start and m_pEnd just past the last byte
 * held. Append and Prepend grow the block through Reserve, which may move it, so pointers from
 * GetData do not outlive such a call.
 */
#include "net/ombpack/CBuffer.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr DWORD kStep = 1024;
}

CBuffer::~CBuffer() { delete[] m_pData; }

BYTE* CBuffer::GetData(int offset) const {
  if (m_pData == nullptr || offset < 0 || offset > GetLength()) return nullptr;
  return m_pData + offset;
}

int CBuffer::GetLength() const { return m_pData == nullptr ? 0 : static_cast<int>(m_pEnd - m_pData); }

DWORD CBuffer::Reserve(int n) {
  if (n <= 0 || static_cast<DWORD>(n) <= m_dwCapacity) return 0;
  // Rounds up to whole steps: 1024 stays 1024, 1025 becomes 2048.
  const DWORD capacity = (static_cast<DWORD>(n) + kStep - 1) / kStep * kStep;
  BYTE* storage = new BYTE[capacity];
  const int length = GetLength();
  if (length > 0) std::memcpy(storage, m_pData, static_cast<size_t>(length));
  delete[] m_pData;
  m_pData = storage;
  // m_pEnd pointed into the freed block and must be rebuilt from the saved length.
  m_pEnd = storage + length;
  m_dwCapacity = capacity;
  return capacity;
}

int CBuffer::Append(const void* bytes, int n) {
  if (n <= 0) return 0;
  Reserve(GetLength() + n);
  std::memcpy(m_pEnd, bytes, static_cast<size_t>(n));
  m_pEnd += n;
  return n;
}

int CBuffer::Prepend(const void* bytes, int n) {
  if (n <= 0) return 0;
  const int length = GetLength();
  Reserve(length + n);
  // The ranges may overlap, which memmove allows and memcpy does not.
  std::memmove(m_pData + n, m_pData, static_cast<size_t>(length));
  std::memcpy(m_pData, bytes, static_cast<size_t>(n));
  m_pEnd += n;
  return n;
}

int CBuffer::Read(void* target, int n) {
  const int count = std::min(std::max(n, 0), GetLength());
  if (count > 0) std::memcpy(target, m_pData, static_cast<size_t>(count));
  return Remove(count);
}

int CBuffer::Remove(int n) {
  const int length = GetLength();
  const int count = std::min(std::max(n, 0), length);
  if (count == 0) return 0;
  std::memmove(m_pData, m_pData + count, static_cast<size_t>(length - count));
  m_pEnd -= count;
  return count;
}

void CBuffer::Clear() {
  // Ensures storage exists, so GetData returns a pointer rather than null even for an empty
  // buffer.
  if (m_dwCapacity < kStep) Reserve(static_cast<int>(kStep));
  m_pEnd = m_pData;
}
