// Folder searches: FindFirstFile/FindNextFile over one folder's listing.
#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "port/kernel/ansi_text.h"
#include "port/kernel/handle_table.h"
#include "port/kernel/path_map.h"
#include "port/win32_kernel.h"

namespace {

// Holds the complete result of one search, gathered by FindFirstFile, so FindNextFile only copies
// out stored entries and files created or deleted later do not show up in it.
class FindSearch final : public port::detail::KernelObject {
 public:
  std::vector<WIN32_FIND_DATA> matches;
  // Index of the entry FindNextFile hands out next; it starts counting after matches[0], which
  // FindFirstFile has already returned.
  size_t next = 0;
};

// Windows seconds-since-1601 in 100 ns units, from a Unix time.
FILETIME ToFileTime(const struct timespec& t) {
  // The unsigned sum also holds for times before 1970: a tv_sec of -1 wraps around and comes out
  // as 11644473599 seconds.
  uint64_t ticks = (static_cast<uint64_t>(t.tv_sec) + 11644473600ULL) * 10000000ULL + static_cast<uint64_t>(t.tv_nsec) / 100;
  return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

bool FillEntry(const std::string& fullPath, const std::string& name, WIN32_FIND_DATA* out) {
  // A longer name would leave no room for the terminator copied into cFileName below, so such an
  // entry is passed over.
  if (name.size() >= MAX_PATH) return false;
  struct stat info;
  // stat follows symbolic links; the lstat fallback keeps a link with a missing target in the
  // listing, described by the link itself.
  if (stat(fullPath.c_str(), &info) != 0 && lstat(fullPath.c_str(), &info) != 0) return false;
  std::memset(out, 0, sizeof *out);
  out->dwFileAttributes = S_ISDIR(info.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
  out->ftCreationTime = ToFileTime(info.st_ctim);
  out->ftLastAccessTime = ToFileTime(info.st_atim);
  out->ftLastWriteTime = ToFileTime(info.st_mtim);
  // The size is split over two 32-bit fields: 5368709120 bytes give a high part of 1 and a low
  // part of 1073741824.
  uint64_t size = S_ISDIR(info.st_mode) ? 0 : static_cast<uint64_t>(info.st_size);
  out->nFileSizeHigh = static_cast<DWORD>(size >> 32);
  out->nFileSizeLow = static_cast<DWORD>(size);
  std::memcpy(out->cFileName, name.c_str(), name.size() + 1);
  return true;
}

// "*.*" and "name.*" also match names without a dot, as on Windows.
bool MatchesPattern(const std::string& pattern, const std::string& name) {
  if (port::detail::MatchWildcardNoCase(pattern, name)) return true;
  // For "readme.*" and the name "readme", the ".*" is cut off and "readme" is matched instead;
  // "*.*" becomes "*".
  if (pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0 && name.find('.') == std::string::npos) {
    return port::detail::MatchWildcardNoCase(pattern.substr(0, pattern.size() - 2), name);
  }
  return false;
}

}  // namespace

HANDLE FindFirstFile(LPCSTR pattern, LPWIN32_FIND_DATA data) {
  if (pattern == nullptr || data == nullptr || *pattern == '\0') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  std::string native = port::detail::NativePath(pattern);
  while (native.size() > 1 && native.back() == '/') native.pop_back();
  const std::string name = port::detail::FileNamePart(native);
  std::string folder = port::detail::FolderPart(native);
  auto search = std::make_shared<FindSearch>();

  // Without a wildcard a single lookup is enough, and the folder is not listed.
  if (name.find_first_of("*?") == std::string::npos) {
    WIN32_FIND_DATA entry;
    if (!FillEntry(native, name, &entry)) {
      struct stat info;
      // Tells a missing file in an existing folder from a missing folder; an empty folder part
      // means the current directory, which needs no check.
      SetLastError(folder.empty() || stat(folder.c_str(), &info) == 0 ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
      return INVALID_HANDLE_VALUE;
    }
    search->matches.push_back(entry);
  } else {
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) {
      SetLastError(ERROR_PATH_NOT_FOUND);
      return INVALID_HANDLE_VALUE;
    }
    // The root already ends in a slash, so it gets no second one.
    const std::string prefix = folder.empty() ? "" : (folder == "/" ? "/" : folder + "/");
    while (struct dirent* item = readdir(dir)) {
      std::string entryName = item->d_name;
      WIN32_FIND_DATA entry;
      if (MatchesPattern(name, entryName) && FillEntry(prefix + entryName, entryName, &entry)) {
        search->matches.push_back(entry);
      }
    }
    closedir(dir);
  }
  if (search->matches.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  *data = search->matches[0];
  search->next = 1;
  return port::detail::AddHandle(search);
}

HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATA data) { return FindFirstFile(pattern, data); }

BOOL FindNextFile(HANDLE handle, LPWIN32_FIND_DATA data) {
  auto search = port::detail::FindHandleAs<FindSearch>(handle);
  if (!search || data == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // The index stays at the end, so further calls keep reporting ERROR_NO_MORE_FILES.
  if (search->next >= search->matches.size()) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  *data = search->matches[search->next++];
  return TRUE;
}

BOOL FindNextFileA(HANDLE handle, LPWIN32_FIND_DATA data) { return FindNextFile(handle, data); }

BOOL FindClose(HANDLE handle) {
  // The type is checked first, so a handle of another kind, such as a memory block, is refused and
  // stays open.
  if (!port::detail::FindHandleAs<FindSearch>(handle) || !port::detail::RemoveHandle(handle)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}
