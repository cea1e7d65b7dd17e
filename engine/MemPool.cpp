/*
 * Hands out blocks from a list of malloc'd chunks, each with its own list of free blocks. Alloc
 * searches the chunks in order through TakeFrom and calls AddChunk when none has room; Free finds
 * the chunk by address. The header before each block holds its size, which the byte counters rely
 * on.
 */
#include "engine/MemPool.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace Tarvex {

namespace {

std::atomic<size_t> g_reserved{0};
std::atomic<size_t> g_handedOut{0};

constexpr DWORD kAlign = 8;
// A split leaves a free block only when it can hold a header and this many bytes.
constexpr DWORD kMinSplitRest = kAlign;

// Works because kAlign is a power of two: 13 becomes 20, and clearing the low three bits gives 16.
DWORD RoundUp(DWORD size) { return (size + kAlign - 1) & ~(kAlign - 1); }

}  // namespace

static_assert(sizeof(void*) == 8 || sizeof(void*) == 4);

size_t CMemPool::GetReservedBytes() { return g_reserved; }
size_t CMemPool::GetHandedOutBytes() { return g_handedOut; }

// Room is counted with headers: where a Block takes 16 bytes, 64 blocks of 20 bytes need (24 + 16)
// * 64 = 2560.
void CMemPool::Create(DWORD blockSize, DWORD count) {
  Destroy();
  DWORD size = (RoundUp(blockSize ? blockSize : 1) + sizeof(Block)) * (count ? count : 1);
  m_dwNextChunk = size;
  AddChunk(size);
}

CMemPool::Chunk* CMemPool::AddChunk(DWORD dataSize) {
  dataSize = RoundUp(dataSize < sizeof(Block) + kAlign ? sizeof(Block) + kAlign : dataSize);
  void* memory = std::malloc(sizeof(Chunk) + dataSize);
  if (!memory) return nullptr;
  Chunk* chunk = static_cast<Chunk*>(memory);
  chunk->dataSize = dataSize;
  chunk->next = nullptr;
  chunk->freeHead = reinterpret_cast<Block*>(DataOf(chunk));
  chunk->freeHead->size = dataSize - sizeof(Block);
  chunk->freeHead->next = nullptr;
  Chunk** tail = &m_pFirst;
  while (*tail) tail = &(*tail)->next;
  *tail = chunk;
  ++m_dwChunks;
  m_dwTotal += dataSize;
  m_dwFree += chunk->freeHead->size;
  g_reserved += dataSize;
  return chunk;
}

void* CMemPool::TakeFrom(Chunk* chunk, DWORD size) {
  for (Block** link = &chunk->freeHead; *link; link = &(*link)->next) {
    Block* block = *link;
    if (block->size < size) continue;
    // With a 16-byte header, a free block of 64 splits for a request of 40, leaving 8 bytes behind
    // a new header. A request of 48 gets the whole 64, so the counters must use block->size, not
    // the requested size.
    if (block->size >= size + sizeof(Block) + kMinSplitRest) {
      Block* rest = reinterpret_cast<Block*>(reinterpret_cast<BYTE*>(block + 1) + size);
      rest->size = block->size - size - sizeof(Block);
      rest->next = block->next;
      block->size = size;
      *link = rest;
      m_dwFree -= size + sizeof(Block);
    } else {
      *link = block->next;
      m_dwFree -= block->size;
    }
    block->next = nullptr;
    m_dwHandedOut += block->size;
    g_handedOut += block->size;
    return block + 1;
  }
  return nullptr;
}

void* CMemPool::Alloc(DWORD size) {
  size = RoundUp(size ? size : 1);
  for (;;) {
    for (Chunk* chunk = m_pFirst; chunk; chunk = chunk->next)
      if (void* block = TakeFrom(chunk, size)) return block;
    DWORD want = size + sizeof(Block);
    if (want < m_dwNextChunk) want = m_dwNextChunk;
    // A new chunk holds at least the header and the size asked for, so the next pass succeeds.
    if (!AddChunk(want)) return nullptr;
    m_dwNextChunk = m_dwNextChunk ? m_dwNextChunk * 2 : want * 2;
  }
}

void CMemPool::Free(void* pointer) {
  if (!pointer) return;
  BYTE* p = static_cast<BYTE*>(pointer);
  for (Chunk* chunk = m_pFirst; chunk; chunk = chunk->next) {
    BYTE* data = DataOf(chunk);
    if (p < data + sizeof(Block) || p >= data + chunk->dataSize) continue;
    // The header lies just before the pointer, so the caller must pass exactly what Alloc
    // returned.
    Block* block = reinterpret_cast<Block*>(p) - 1;
    block->next = chunk->freeHead;
    chunk->freeHead = block;
    m_dwFree += block->size;
    m_dwHandedOut -= block->size;
    g_handedOut -= block->size;
    return;
  }
}

void CMemPool::Reset() {
  // Blocks still handed out are forgotten.
  g_handedOut -= m_dwHandedOut;
  m_dwHandedOut = 0;
  m_dwFree = 0;
  for (Chunk* chunk = m_pFirst; chunk; chunk = chunk->next) {
    chunk->freeHead = reinterpret_cast<Block*>(DataOf(chunk));
    chunk->freeHead->size = chunk->dataSize - sizeof(Block);
    chunk->freeHead->next = nullptr;
    m_dwFree += chunk->freeHead->size;
  }
}

// m_dwNextChunk is kept, so Alloc works after Destroy even without a new Create.
void CMemPool::Destroy() {
  while (m_pFirst) {
    Chunk* next = m_pFirst->next;
    g_reserved -= m_pFirst->dataSize;
    std::free(m_pFirst);
    m_pFirst = next;
  }
  g_handedOut -= m_dwHandedOut;
  m_dwTotal = m_dwFree = m_dwChunks = m_dwHandedOut = 0;
}

}  // namespace Tarvex
