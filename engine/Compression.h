// zlib compression of whole blocks (pictures and recordings are stored this way).
#pragma once

#include "port/win32_types.h"

namespace Tarvex {

// The zlib-compressed form of `data` in a new[] buffer of exactly that size, its size in
// `outLength`. NULL (and outLength 0) when zlib fails or memory runs out. An empty input
// gives a valid compressed block too.
BYTE* CompressData(DWORD& outLength, const void* data, DWORD length);

// Uncompresses `data`: `inOutLength` gives the expected size and receives the size zlib
// produced. A new[] buffer of the expected size, zeroed past the produced bytes; NULL
// (and inOutLength 0) when the data is corrupt or longer than expected, or the expected
// size is above kMaxUncompressedSize.
BYTE* UncompressData(DWORD& inOutLength, const void* data, DWORD length);

// The largest block UncompressData accepts: expected sizes come from file headers.
constexpr DWORD kMaxUncompressedSize = 256u * 1024 * 1024;

}  // namespace Tarvex
