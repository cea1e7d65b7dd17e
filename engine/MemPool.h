// A block pool: chunks of heap memory handed out in blocks, for records that engine code
// allocates and frees at a high rate (posted messages, draw items, timed actions).
#pragma once

#include <cstddef>
#include <cstdint>

#include "port/win32_types.h"

namespace Tarvex {

// Not thread-safe: one pool belongs to one module on the UI thread. Blocks are aligned
// to 8 bytes and keep their place until freed; Free puts a block back without merging.
class CMemPool {
 public:
  CMemPool() = default;
  ~CMemPool() { Destroy(); }
  CMemPool(const CMemPool&) = delete;
  CMemPool& operator=(const CMemPool&) = delete;

  // One chunk with room for `count` blocks of `blockSize`; later chunks start at that size
  // and double. Replaces whatever the pool held.
  void Create(DWORD blockSize, DWORD count);
  // A block of at least `size` bytes (first fit), adding a chunk when none has room;
  // NULL only when memory runs out.
  void* Alloc(DWORD size);
  // Gives the block back; a pointer from no chunk of this pool is ignored.
  void Free(void* block);
  // Every chunk becomes one free block again (every block handed out is forgotten).
  void Reset();
  // Frees every chunk.
  void Destroy();

  DWORD GetTotalBytes() const { return m_dwTotal; }
  DWORD GetFreeBytes() const { return m_dwFree; }
  DWORD GetChunkCount() const { return m_dwChunks; }
  DWORD GetNextChunkSize() const { return m_dwNextChunk; }

  // Bytes reserved in chunks and handed out in blocks, over all pools of the process.
  static size_t GetReservedBytes();
  static size_t GetHandedOutBytes();

 private:
  struct Block {
    DWORD size;  // bytes after this header
    Block* next;
  };
  struct Chunk {
    DWORD dataSize;
    Block* freeHead;
    Chunk* next;
  };

  Chunk* AddChunk(DWORD dataSize);
  void* TakeFrom(Chunk* chunk, DWORD size);
  static BYTE* DataOf(Chunk* chunk) { return reinterpret_cast<BYTE*>(chunk + 1); }

  DWORD m_dwTotal = 0;
  DWORD m_dwFree = 0;
  DWORD m_dwNextChunk = 0;
  DWORD m_dwChunks = 0;
  DWORD m_dwHandedOut = 0;
  Chunk* m_pFirst = nullptr;
};

}  // namespace Tarvex
