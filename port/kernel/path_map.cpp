/*
 * Rewrites Windows paths with forward slashes and splits a path at its last separator, accepting
 * either kind of slash, so the splitters also work on text that has not been converted.
 */
#include "port/kernel/path_map.h"

namespace port::detail {

std::string NativePath(const char* path) {
  if (path == nullptr) return {};
  std::string native(path);
  for (char& c : native) {
    if (c == '\\') c = '/';
  }
  return native;
}

std::string FileNamePart(const std::string& path) {
  size_t cut = path.find_last_of("\\/");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string FolderPart(const std::string& path) {
  size_t cut = path.find_last_of("\\/");
  if (cut == std::string::npos) return {};
  if (cut == 0) return path.substr(0, 1);
  return path.substr(0, cut);
}

}  // namespace port::detail
