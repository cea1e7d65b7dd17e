/*
 * Computes CRC-32 with zlib, feeding a frame in three pieces so that its checksum words count as
 * zero without a copy.
 */
#include "tools/testserver/Crc32.h"

#include <zlib.h>

#include "tools/testserver/WireRecords.h"

namespace testserver {

uint32_t Crc32(const uint8_t* data, size_t n) {
  if (data == nullptr || n == 0) return 0;
  return static_cast<uint32_t>(crc32_z(0, data, n));
}

uint32_t FrameCrc(const uint8_t* frame, size_t n) {
  static_assert(offsetof(FRAME_PREFIX, head.dwCRC) == offsetof(FRAME_PREFIX, head.bCRC) + 4);
  constexpr size_t kCrcWords = offsetof(FRAME_PREFIX, head.bCRC);
  static const uint8_t kZeros[8] = {};
  uLong crc = crc32_z(0, frame, kCrcWords);
  crc = crc32_z(crc, kZeros, sizeof kZeros);
  // Resumes after both words, which the assertion above keeps adjacent; a smaller n would wrap
  // around here.
  crc = crc32_z(crc, frame + kCrcWords + 8, n - kCrcWords - 8);
  return static_cast<uint32_t>(crc);
}

}  // namespace testserver
