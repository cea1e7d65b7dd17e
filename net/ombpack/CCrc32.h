// CRC-32 of the frames: the checksum of zlib, PKZIP and PNG (CRC-32/ISO-HDLC).
#pragma once

#include "port/win32_types.h"

class CCrc32 {
 public:
  // Checksum of `n` bytes; 0 for a null pointer or n <= 0. Any thread.
  static DWORD Compute(const void* bytes, int n);
  // The bare table step over `n` bytes, continuing from `running` (no initial value and
  // no final complement): Compute is ~Update(bytes, n, 0xFFFFFFFF).
  static DWORD Update(const void* bytes, int n, DWORD running);
};
