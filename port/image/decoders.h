// Internal to port/image: the format decoders behind CxImage::Decode. Each fills the
// picture through CxImage::Assign and answers false for data it cannot decode.
#pragma once

#include <cstdint>

#include "port/port_image.h"

namespace port::image {

// Largest side and largest total of pixel bytes (all frames) a decoder accepts.
constexpr uint32_t kMaxSide = 16384;
constexpr uint64_t kMaxPixelBytes = 256ull * 1024 * 1024;

// PNG, JPEG, BMP and TGA (true colour, B, G, R, A).
bool DecodeStb(const BYTE* data, DWORD size, CxImage& out);
// GIF with every frame composed onto the full canvas, palette kept when all frames
// share one colour table.
bool DecodeGif(const BYTE* data, DWORD size, CxImage& out);

}  // namespace port::image
