// Pictures in common file formats (BMP, GIF, JPEG, PNG, TGA) into PICIMAGE records,
// through the picture library: palette pictures keep their indices (2 bytes, index and
// alpha, when the file has an alpha channel), true-colour pictures become B, G, R, A;
// frames are stacked top to bottom with their delays.
#pragma once

#include <cstdint>

#include "engine/PicTypes.h"
#include "port/port_image.h"

namespace Tarvex {

// The picture library's type code for an extension hash (RSHash of ".gif", ".bmp" ...),
// CXIMAGE_FORMAT_UNKNOWN for extensions it is not asked to decode.
DWORD ImageTypeOfExtensionHash(uint32_t extHash);

// Decodes `size` bytes of type `type` into `out` (which must own nothing). False, with
// `out` empty, when the library cannot decode them. Buffers are new[]'d and owned by the
// record (flags 0x4 and 0x10 for the palette and the delays).
bool DecodeWithImageLibrary(const uint8_t* data, uint32_t size, DWORD type, PICIMAGE* out);

}  // namespace Tarvex
