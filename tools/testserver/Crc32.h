// The frame checksum: CRC-32 as zlib computes it (reflected 0x04C11DB7, initial 0xFFFFFFFF,
// complemented), taken over a whole frame with its bCRC and dwCRC words counted as zero.
#pragma once

#include <cstddef>
#include <cstdint>

namespace testserver {

// CRC-32 of n bytes; 0 for none.
uint32_t Crc32(const uint8_t* data, size_t n);

// Checksum of a frame of `n` bytes starting at its length word (n >= 20), as if its bCRC and
// dwCRC words were zero. The frame itself is not changed.
uint32_t FrameCrc(const uint8_t* frame, size_t n);

}  // namespace testserver
