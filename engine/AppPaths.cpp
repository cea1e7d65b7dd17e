/*
 * Locates the program folder and reads, writes and checks files and folders through Win32 calls.
 * The program-relative functions put the folder from GetAppDir, worked out on first use and then
 * shared, in front of a name. Existence checks and BuildDirectory rest on one search-based test.
 * Reading, writing and folder building first turn forward slashes into backslashes, while the
 * plain existence checks pass the path on as it stands.
 */
#include "engine/AppPaths.h"

#include <cctype>
#include <new>
#include <vector>

#include "engine/EngineLog.h"
#include "port/win32.h"

namespace Tarvex {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Paths are written with '\' as the Parts build them; the port maps them.
std::string WithBackslashes(const char* path) {
  std::string copy = path ? path : "";
  for (char& c : copy)
    if (c == '/') c = '\\';
  return copy;
}

// The search answers for folders as well as files, and it reads * and ? in the last part of the
// path as a pattern, not as plain characters.
bool Exists(const std::string& path) {
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA(path.c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return false;
  FindClose(find);
  return true;
}

}  // namespace

const std::string& GetAppDir() {
  static const std::string dir = [] {
    char module[MAX_PATH * 4] = {};
    DWORD n = GetModuleFileNameA(nullptr, module, sizeof module - 1);
    // When the call fails, n is 0 and the folder becomes an empty string; GetAppFilePath then
    // returns the bare name, which is relative to the current folder.
    std::string path(module, n < sizeof module ? n : 0);
    size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
  }();
  return dir;
}

std::string GetAppFilePath(const char* name) { return GetAppDir() + (name ? name : ""); }

bool IsAppFileExist(const char* name) { return Exists(GetAppFilePath(name)); }

bool IsFileExist(const char* path) { return path && *path && Exists(path); }

std::string GetFileNameLower(const char* path) {
  std::string p = path ? path : "";
  size_t cut = p.find_last_of("\\/");
  std::string name = cut == std::string::npos ? p : p.substr(cut + 1);
  size_t dot = name.rfind('.');
  // The search runs on the base name, so a dot in a folder name does not count. The cast to
  // unsigned char is needed because tolower is undefined for negative values.
  if (dot != std::string::npos)
    for (size_t i = dot; i < name.size(); ++i)
      name[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
  return name;
}

// size is written only on success, so callers must test the pointer before using it.
BYTE* ReadFileData(const char* path, DWORD& size) {
  if (!path || !*path) return nullptr;
  std::string native = WithBackslashes(path);
  HANDLE file = CreateFileA(native.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    WriteDailyLog("文件%s 打开失败!", native.c_str());
    return nullptr;
  }
  DWORD length = GetFileSize(file, nullptr);
  // The extra byte takes the closing zero, so an empty file still gives a non-null buffer, with
  // size 0.
  BYTE* data = length == INVALID_FILE_SIZE ? nullptr : new (std::nothrow) BYTE[static_cast<size_t>(length) + 1];
  DWORD read = 0;
  if (!data || !ReadFile(file, data, length, &read, nullptr) || read != length) {
    CloseHandle(file);
    delete[] data;
    WriteDailyLog("文件%s 打开失败!", native.c_str());
    return nullptr;
  }
  CloseHandle(file);
  data[length] = 0;
  size = length;
  return data;
}

int WriteFileData(const char* path, const void* data, DWORD length) {
  if (!path || !*path) return 0;
  std::string native = WithBackslashes(path);
  HANDLE file = CreateFileA(native.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  DWORD written = 0;
  // A length of 0 skips the write, so data may then be null; CREATE_ALWAYS has already left an
  // empty file.
  BOOL ok = length == 0 || WriteFile(file, data, length, &written, nullptr);
  CloseHandle(file);
  return ok && written == length ? 1 : 0;
}

bool BuildDirectory(const char* path, bool create) {
  std::string p = WithBackslashes(path);
  for (size_t at; (at = p.find("\\\\")) != std::string::npos;) p.erase(at, 1);
  if (p.empty()) return false;
  // Every prefix that ends before a separator, from the second part on (a leading drive
  // or the root is never tested), then the whole path.
  std::vector<std::string> prefixes;
  for (size_t at = p.find('\\', 1); at != std::string::npos; at = p.find('\\', at + 1))
    prefixes.push_back(p.substr(0, at));
  if (!IsSeparator(p.back())) prefixes.push_back(p);
  for (const std::string& prefix : prefixes) {
    if (Exists(prefix)) continue;
    if (!create) return false;
    if (!CreateDirectoryA(prefix.c_str(), nullptr)) {
      std::string box = "Build   Directory" + prefix + "   Fail!";
      MessageBoxA(nullptr, box.c_str(), nullptr, MB_OK);
      return false;
    }
  }
  return true;
}

}  // namespace Tarvex
