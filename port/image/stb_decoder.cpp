// PNG, JPEG, BMP and TGA through stb_image.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
// Has to come before the include to take effect. It equals kMaxSide, so stb_image and the check in
// DecodeStb stop at the same side length.
#define STBI_MAX_DIMENSIONS 16384
#include <stb/stb_image.h>

#include <climits>

#include "port/image/decoders.h"

namespace port::image {

bool DecodeStb(const BYTE* data, DWORD size, CxImage& out) {
  if (!data || size == 0 || size > INT_MAX) return false;
  int w = 0, h = 0, channels = 0;
  const int len = static_cast<int>(size);
  // Only the header is read here, so the limits below are applied before memory is taken for the
  // pixels. The side limit is not enough alone: 16384 x 16384 x 4 is 1 GiB, while 8192 x 8192 x 4
  // is exactly the 256 MiB allowed.
  if (!stbi_info_from_memory(data, len, &w, &h, &channels)) return false;
  if (w <= 0 || h <= 0 || static_cast<uint32_t>(w) > kMaxSide || static_cast<uint32_t>(h) > kMaxSide ||
      uint64_t(w) * h * 4 > kMaxPixelBytes)
    return false;
  // Four channels are requested whatever the file holds, yet `channels` still reports the file's
  // own count, which decides `alpha` below.
  stbi_uc* rgba = stbi_load_from_memory(data, len, &w, &h, &channels, 4);
  if (!rgba) return false;
  CxImage::Frame frame;
  frame.pixels.resize(size_t(w) * h * 4);
  bool anyTransparent = false;
  for (size_t i = 0, n = size_t(w) * h; i < n; ++i) {
    const stbi_uc* s = rgba + i * 4;
    BYTE* d = frame.pixels.data() + i * 4;
    d[0] = s[2];
    d[1] = s[1];
    d[2] = s[0];
    d[3] = s[3];
    anyTransparent |= s[3] != 255;
  }
  stbi_image_free(rgba);
  // One- and four-channel files (grey with alpha, RGBA) carry an alpha channel.
  const bool alpha = channels == 2 || channels == 4;
  std::vector<CxImage::Frame> frames;
  frames.push_back(std::move(frame));
  // The empty palette is what makes CxImage read four bytes per pixel.
  out.Assign(static_cast<DWORD>(w), static_cast<DWORD>(h), {}, -1, alpha, alpha && anyTransparent, std::move(frames));
  return true;
}

}  // namespace port::image
