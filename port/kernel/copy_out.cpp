/*
 * Copies a string into a caller's buffer, either whole or cut to fit. For "abc" and size 3, the
 * first form returns 4 and writes nothing, the second writes "ab" and returns 2.
 */
#include "port/kernel/copy_out.h"

#include <cstring>

namespace port::detail {

DWORD CopyOutOrNeeded(const std::string& text, char* buffer, DWORD size) {
  if (buffer == nullptr || text.size() + 1 > size) return static_cast<DWORD>(text.size() + 1);
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<DWORD>(text.size());
}

DWORD CopyOutTruncated(const std::string& text, char* buffer, DWORD size) {
  if (buffer == nullptr || size == 0) return 0;
  size_t n = text.size() < size - 1 ? text.size() : size - 1;
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return static_cast<DWORD>(n);
}

}  // namespace port::detail
