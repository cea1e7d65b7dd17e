/*
 * Wraps zlib's one-call compress and uncompress for in-memory blocks; both hand the caller a new[]
 * buffer and zero the length first, so a null result goes with length 0.
 */
#include "engine/Compression.h"

#include <zlib.h>

#include <cstring>
#include <new>

namespace Tarvex {

BYTE* CompressData(DWORD& outLength, const void* data, DWORD length) {
  outLength = 0;
  if (!data && length) return nullptr;
  // compressBound always suffices, so there is no retry loop to get stuck in.
  uLongf size = compressBound(length);
  BYTE* work = new (std::nothrow) BYTE[size];
  if (!work) return nullptr;
  // Gives zlib a valid pointer when an empty input comes as null.
  static const Bytef empty = 0;
  int rc = compress(work, &size, data ? static_cast<const Bytef*>(data) : &empty, length);
  if (rc != Z_OK) {
    delete[] work;
    return nullptr;
  }
  // The work buffer has the worst-case size, so the bytes move to an exact one.
  BYTE* result = new (std::nothrow) BYTE[size ? size : 1];
  if (result) {
    memcpy(result, work, size);
    outLength = static_cast<DWORD>(size);
  }
  delete[] work;
  return result;
}

BYTE* UncompressData(DWORD& inOutLength, const void* data, DWORD length) {
  const DWORD expected = inOutLength;
  inOutLength = 0;
  if (!data || length == 0 || expected > kMaxUncompressedSize) return nullptr;
  BYTE* result = new (std::nothrow) BYTE[expected ? expected : 1]();
  if (!result) return nullptr;
  // zlib writes no more than this and fails when the data holds more.
  uLongf size = expected;
  int rc = uncompress(result, &size, static_cast<const Bytef*>(data), length);
  if (rc != Z_OK) {
    delete[] result;
    return nullptr;
  }
  inOutLength = static_cast<DWORD>(size);
  return result;
}

}  // namespace Tarvex
