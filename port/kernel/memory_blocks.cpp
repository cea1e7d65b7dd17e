// GlobalAlloc/LocalAlloc blocks: fixed blocks are their own address, moveable blocks a
// token in the handle table.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "port/kernel/handle_table.h"
#include "port/win32_kernel.h"

namespace {

// Owns the memory behind a moveable handle. The destructor frees it when the last shared pointer
// goes, which may be after the handle has left the table.
class MovableBlock final : public port::detail::KernelObject {
 public:
  MovableBlock(void* data, SIZE_T size) : data(data), size(size) {}
  ~MovableBlock() override { std::free(data); }
  void* data;
  SIZE_T size;
  // Atomic because Lock and Unlock change it without holding a mutex.
  std::atomic<int> locks{0};
};

// Records the address and requested size of each live fixed block, so that Lock, Free and Size can
// recognise an address handed out here.
struct FixedBlocks {
  std::mutex lock;
  std::unordered_map<void*, SIZE_T> sizes;
};

FixedBlocks& Fixed() {
  static FixedBlocks blocks;
  return blocks;
}

HANDLE Allocate(UINT flags, SIZE_T bytes) {
  // malloc(0) may return null, which would look like a lack of memory, so one byte is taken; the
  // recorded size stays 0.
  SIZE_T size = bytes == 0 ? 1 : bytes;
  void* data = (flags & GMEM_ZEROINIT) ? std::calloc(1, size) : std::malloc(size);
  if (data == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (flags & GMEM_MOVEABLE) return port::detail::AddHandle(std::make_shared<MovableBlock>(data, bytes));
  FixedBlocks& fixed = Fixed();
  std::lock_guard<std::mutex> guard(fixed.lock);
  fixed.sizes[data] = bytes;
  return data;
}

// A block value is either a token or an address, so the handle table is asked first and the fixed
// blocks second.
LPVOID Lock(HANDLE block) {
  if (auto movable = port::detail::FindHandleAs<MovableBlock>(block)) {
    ++movable->locks;
    return movable->data;
  }
  FixedBlocks& fixed = Fixed();
  std::lock_guard<std::mutex> guard(fixed.lock);
  if (fixed.sizes.count(block)) return block;
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}

BOOL Unlock(HANDLE block) {
  if (auto movable = port::detail::FindHandleAs<MovableBlock>(block)) {
    int left = movable->locks > 0 ? --movable->locks : 0;
    // The final unlock returns FALSE although nothing failed; the cleared last error lets the
    // caller see that.
    SetLastError(ERROR_SUCCESS);
    return left > 0 ? TRUE : FALSE;  // FALSE: no longer locked
  }
  return FALSE;  // fixed blocks are never locked
}

HANDLE Free(HANDLE block) {
  if (block == nullptr) return nullptr;
  // The lock count is not consulted, so pointers obtained from Lock must no longer be in use.
  if (port::detail::FindHandleAs<MovableBlock>(block)) {
    port::detail::RemoveHandle(block);
    return nullptr;
  }
  FixedBlocks& fixed = Fixed();
  std::lock_guard<std::mutex> guard(fixed.lock);
  auto it = fixed.sizes.find(block);
  if (it == fixed.sizes.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    // Handing the block back signals failure, and an address not on record never reaches
    // std::free.
    return block;
  }
  fixed.sizes.erase(it);
  std::free(block);
  return nullptr;
}

// A result of 0 means either an unknown block or one requested with zero bytes.
SIZE_T Size(HANDLE block) {
  if (auto movable = port::detail::FindHandleAs<MovableBlock>(block)) return movable->size;
  FixedBlocks& fixed = Fixed();
  std::lock_guard<std::mutex> guard(fixed.lock);
  auto it = fixed.sizes.find(block);
  return it == fixed.sizes.end() ? 0 : it->second;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) { return Allocate(flags, bytes); }
LPVOID GlobalLock(HGLOBAL block) { return Lock(block); }
BOOL GlobalUnlock(HGLOBAL block) { return Unlock(block); }
HGLOBAL GlobalFree(HGLOBAL block) { return Free(block); }
SIZE_T GlobalSize(HGLOBAL block) { return Size(block); }
HLOCAL LocalAlloc(UINT flags, SIZE_T bytes) { return Allocate(flags, bytes); }
LPVOID LocalLock(HLOCAL block) { return Lock(block); }
BOOL LocalUnlock(HLOCAL block) { return Unlock(block); }
HLOCAL LocalFree(HLOCAL block) { return Free(block); }
SIZE_T LocalSize(HLOCAL block) { return Size(block); }
