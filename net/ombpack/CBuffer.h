// Growable byte buffer in which the network library builds and takes apart everything it
// sends and receives. Bytes always start at the front of the storage; capacity only grows,
// in 1024-byte steps, and is 0 or a multiple of 1024. Not thread-safe.
#pragma once

#include <cstdint>

#include "port/win32_types.h"

class CBuffer {
 public:
  CBuffer() = default;
  virtual ~CBuffer();
  CBuffer(const CBuffer&) = delete;
  CBuffer& operator=(const CBuffer&) = delete;

  // Pointer to the byte at `offset`, or null without storage or when `offset` lies
  // beyond the bytes held (one past the last byte is allowed).
  BYTE* GetData(int offset = 0) const;
  // Bytes held (0 without storage).
  int GetLength() const;
  DWORD GetCapacity() const { return m_dwCapacity; }

  // Grows the storage to hold `n` bytes (rounded up to 1024), keeping the bytes held.
  // Returns the new capacity, or 0 when nothing changed.
  DWORD Reserve(int n);
  // Copies `n` bytes after the last one held; returns n.
  int Append(const void* bytes, int n);
  // Moves the bytes held up by `n` and copies the new bytes to the front; returns n.
  int Prepend(const void* bytes, int n);
  // Copies the first min(n, length) bytes to `target` and removes them; returns the count.
  int Read(void* target, int n);
  // Removes the first min(n, length) bytes; returns the count.
  int Remove(int n);
  // Length 0; the storage is kept (1024 bytes are reserved when there were fewer).
  void Clear();

 private:
  BYTE* m_pData = nullptr;
  BYTE* m_pEnd = nullptr;
  DWORD m_dwCapacity = 0;
};
