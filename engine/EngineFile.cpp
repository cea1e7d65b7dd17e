/*
 * Maps engine paths to host paths, opens the files and reads byte ranges from them, each read
 * seeking to its own offset first.
 */
#include "engine/EngineFile.h"

#include <climits>
#include <filesystem>
#include <system_error>

namespace Tarvex {

std::string ToHostPath(const char* path) {
  std::string s = path ? path : "";
  for (char& c : s)
    if (c == '\\') c = '/';
  return s;
}

FILE* OpenEngineFile(const char* path, const char* mode) {
  std::string host = ToHostPath(path);
  // A null path has become an empty string in ToHostPath, so it ends here too.
  if (host.empty()) return nullptr;
  // Opening a folder "rb" succeeds here; the engine treats it as a missing file.
  std::error_code ec;
  if (std::filesystem::is_directory(host, ec)) return nullptr;
  return std::fopen(host.c_str(), mode);
}

int64_t GetStreamSize(FILE* file) {
  if (!file) return -1;
  long here = std::ftell(file);
  if (here < 0 || std::fseek(file, 0, SEEK_END) != 0) return -1;
  long end = std::ftell(file);
  std::fseek(file, here, SEEK_SET);
  return end;
}

bool ReadStreamAt(FILE* file, uint64_t offset, void* buffer, uint64_t length) {
  if (!file) return false;
  // The range is checked before the cast, since long has only 32 bits on some hosts and would not
  // hold a larger offset.
  if (offset > static_cast<uint64_t>(LONG_MAX) || std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0) return false;
  return length == 0 || std::fread(buffer, 1, length, file) == length;
}

}  // namespace Tarvex
