// Internal to port/: a view of pixel rows in one of the formats GDI deals in, so blits and
// DIB copies convert between them in one place. Colours travel as 0x00RRGGBB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace port::detail {

enum class PixelFormat { Bgrx32, Bgr24, Rgb555, Rgb565 };

struct PixelView {
  uint8_t* row0 = nullptr;  // the top row
  ptrdiff_t step = 0;       // bytes from a row to the one below (negative when bottom-up)
  int width = 0;
  int height = 0;
  PixelFormat format = PixelFormat::Bgrx32;

  bool Valid() const { return row0 && width > 0 && height > 0; }
  uint8_t* Row(int y) const { return row0 + step * y; }

  uint32_t Get(int x, int y) const {
    const uint8_t* p = Row(y);
    switch (format) {
      case PixelFormat::Bgrx32: {
        uint32_t v;
        std::memcpy(&v, p + x * 4, 4);
        return v & 0xFFFFFF;
      }
      case PixelFormat::Bgr24: p += x * 3; return p[0] | (p[1] << 8) | (p[2] << 16);
      case PixelFormat::Rgb555: {
        uint16_t v;
        std::memcpy(&v, p + x * 2, 2);
        uint32_t r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
        return ((r << 3 | r >> 2) << 16) | ((g << 3 | g >> 2) << 8) | (b << 3 | b >> 2);
      }
      case PixelFormat::Rgb565: {
        uint16_t v;
        std::memcpy(&v, p + x * 2, 2);
        uint32_t r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
        return ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
      }
    }
    return 0;
  }

  void Set(int x, int y, uint32_t rgb) const {
    uint8_t* p = Row(y);
    const uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    switch (format) {
      case PixelFormat::Bgrx32: {
        uint32_t v = rgb & 0xFFFFFF;
        std::memcpy(p + x * 4, &v, 4);
        break;
      }
      case PixelFormat::Bgr24:
        p += x * 3;
        p[0] = static_cast<uint8_t>(b);
        p[1] = static_cast<uint8_t>(g);
        p[2] = static_cast<uint8_t>(r);
        break;
      case PixelFormat::Rgb555: {
        uint16_t v = static_cast<uint16_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
        std::memcpy(p + x * 2, &v, 2);
        break;
      }
      case PixelFormat::Rgb565: {
        uint16_t v = static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
        std::memcpy(p + x * 2, &v, 2);
        break;
      }
    }
  }
};

inline int BytesPerPixel(PixelFormat f) {
  return f == PixelFormat::Bgrx32 ? 4 : f == PixelFormat::Bgr24 ? 3 : 2;
}

// Copies a w x h block, clipped by the caller; the same format copies whole pixels (the
// fourth byte of 32-bit pixels included), others convert.
inline void CopyPixels(const PixelView& dst, int dx, int dy, const PixelView& src, int sx, int sy, int w, int h) {
  if (w <= 0 || h <= 0) return;
  if (dst.format == src.format) {
    const int bpp = BytesPerPixel(dst.format);
    if (dst.row0 == src.row0 && dy > sy) {  // overlapping rows: copy from the bottom
      for (int y = h - 1; y >= 0; --y)
        std::memmove(dst.Row(dy + y) + dx * bpp, src.Row(sy + y) + sx * bpp, static_cast<size_t>(w) * bpp);
    } else {
      for (int y = 0; y < h; ++y)
        std::memmove(dst.Row(dy + y) + dx * bpp, src.Row(sy + y) + sx * bpp, static_cast<size_t>(w) * bpp);
    }
    return;
  }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) dst.Set(dx + x, dy + y, src.Get(sx + x, sy + y));
}

}  // namespace port::detail
