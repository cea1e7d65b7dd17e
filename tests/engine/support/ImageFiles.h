// Picture files made in memory for decoder tests: PNG through stb_image_write, GIF
// through giflib's encoder, and plain 24-bit BMP written by hand.
#pragma once

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <gif_lib.h>
#include <stb/stb_image_write.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace image_files {

// RGBA rows, top first.
inline std::vector<uint8_t> Png(int w, int h, const std::vector<uint8_t>& rgba) {
  std::vector<uint8_t> out;
  stbi_write_png_to_func(
      [](void* ctx, void* data, int size) {
        auto* v = static_cast<std::vector<uint8_t>*>(ctx);
        v->insert(v->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
      },
      &out, w, h, 4, rgba.data(), w * 4);
  return out;
}

// 24-bit BMP of RGB rows, top first.
inline std::vector<uint8_t> Bmp(int w, int h, const std::vector<uint8_t>& rgb) {
  const int stride = (w * 3 + 3) / 4 * 4;
  std::vector<uint8_t> f(54 + size_t(stride) * h, 0);
  auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&f[at], &v, 4); };
  f[0] = 'B';
  f[1] = 'M';
  put32(2, uint32_t(f.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, uint32_t(w));
  put32(22, uint32_t(h));
  f[26] = 1;
  f[28] = 24;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t* s = &rgb[(size_t(y) * w + x) * 3];
      uint8_t* d = &f[54 + size_t(h - 1 - y) * stride + x * 3];
      d[0] = s[2], d[1] = s[1], d[2] = s[0];
    }
  return f;
}

// A GIF of `frames` frames of w x h indices into a 4-colour palette; frame f's delay is
// delays[f] hundredths; `transparent` is the transparent index or -1.
inline std::vector<uint8_t> Gif(int w, int h, const std::vector<std::vector<uint8_t>>& frames,
                                const std::vector<int>& delays, int transparent) {
  std::vector<uint8_t> out;
  int error = 0;
  GifFileType* gif = EGifOpen(
      &out,
      [](GifFileType* g, const GifByteType* data, int size) {
        auto* v = static_cast<std::vector<uint8_t>*>(g->UserData);
        v->insert(v->end(), data, data + size);
        return size;
      },
      &error);
  GifColorType colours[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  ColorMapObject* map = GifMakeMapObject(4, colours);
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, w, h, 2, 0, map);
  for (size_t f = 0; f < frames.size(); ++f) {
    GraphicsControlBlock gcb{};
    gcb.DelayTime = delays[f];
    gcb.TransparentColor = transparent;
    GifByteType ext[4];
    const size_t n = EGifGCBToExtension(&gcb, ext);
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(n), ext);
    EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr);
    for (int y = 0; y < h; ++y)
      EGifPutLine(gif, const_cast<GifPixelType*>(frames[f].data() + size_t(y) * w), w);
  }
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);
  return out;
}

}  // namespace image_files
