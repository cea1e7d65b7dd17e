#include "net/ombpack/CCrc32.h"

#include <zlib.h>

DWORD CCrc32::Compute(const void* bytes, int n) {
  if (bytes == nullptr || n <= 0) return 0;
  return static_cast<DWORD>(crc32(0L, static_cast<const Bytef*>(bytes), static_cast<uInt>(n)));
}

DWORD CCrc32::Update(const void* bytes, int n, DWORD running) {
  if (bytes == nullptr || n <= 0) return running;
  // zlib complements on the way in and out; undo both to expose the table step.
  return ~static_cast<DWORD>(crc32(~running & 0xFFFFFFFFu, static_cast<const Bytef*>(bytes), static_cast<uInt>(n)));
}
