// Cursors loaded from files: the display draws them as the arrow, so only the handle and
// the file's existence matter.
#include <map>
#include <mutex>
#include <string>

#include "port/kernel/path_map.h"
#include "port/win32_kernel.h"
#include "port/win32_user.h"

namespace {
constexpr uintptr_t kFileCursorTag = 0x5D000000;
}  // namespace

HCURSOR WINAPI LoadCursorFromFileA(LPCSTR path) {
  if (!path || !*path) return nullptr;
  if (GetFileAttributes(path) == INVALID_FILE_ATTRIBUTES) return nullptr;
  static std::mutex lock;
  static std::map<std::string, uintptr_t> handles;
  std::lock_guard<std::mutex> guard(lock);
  auto [it, added] = handles.try_emplace(port::detail::NativePath(path), kFileCursorTag + handles.size() + 1);
  return reinterpret_cast<HCURSOR>(it->second);
}
