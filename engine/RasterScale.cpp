// Placement helpers, resampling and the smooth blend of the rasteriser.
#include <algorithm>
#include <cmath>

#include "engine/RasterPixel.h"
#include "engine/Rasteriser.h"

namespace Tarvex {

using namespace raster;

// Half the diagonal, rounded down: the reach of a rectangle's corners from its centre at any
// angle. A 30 x 40 picture gives 25; an empty one gives 0.
int32_t DrawRadius(int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return 0;
  const double hw = width / 2.0, hh = height / 2.0;
  return static_cast<int32_t>(std::floor(std::sqrt(hw * hw + hh * hh)));
}

// Returns the area a drawing may touch: a square around the centre when rotated, else the exact
// rectangle. The computed radius is stored in x and reused while it is at least 1, so a caller
// that changes the size must reset it.
RECT GetDrawRect(DRAW_XFORM& x) {
  if (x.rotation != 0.0) {
    if (x.nRadius < 1) x.nRadius = DrawRadius(x.nWidth, x.nHeight);
    return RECT{x.nCenterX - x.nRadius, x.nCenterY - x.nRadius, x.nCenterX + x.nRadius, x.nCenterY + x.nRadius};
  }
  // An odd size puts the extra pixel left of or above the centre: width 5 spans nCenterX - 3 up
  // to, but not including, nCenterX + 2.
  const LONG left = x.nCenterX - (x.nWidth + 1) / 2, top = x.nCenterY - (x.nHeight + 1) / 2;
  return RECT{left, top, left + x.nWidth, top + x.nHeight};
}

// Moves the clip rectangle from coordinates around nCenterX, nCenterY to those around nObjectX,
// nObjectY, then cuts it to the surface. Without overlap the result has left >= right or top >=
// bottom, so callers must test for that before looping.
RECT ClipToObject(const SURFACE& surface, const DRAW_XFORM& x) {
  const LONG dx = x.nObjectX - x.nCenterX, dy = x.nObjectY - x.nCenterY;
  RECT r{x.rcClip.left + dx, x.rcClip.top + dy, x.rcClip.right + dx, x.rcClip.bottom + dy};
  r.left = std::max<LONG>(r.left, 0);
  r.top = std::max<LONG>(r.top, 0);
  r.right = std::min<LONG>(r.right, surface.nWidth);
  r.bottom = std::min<LONG>(r.bottom, surface.nHeight);
  return r;
}

namespace {

// Checks that the source area is not empty and lies within the sheet; stride is the sheet's width
// in pixels, not bytes.
bool AreaInside(int stride, int sheetHeight, int left, int top, int width, int height) {
  return left >= 0 && top >= 0 && width > 0 && height > 0 && left + width <= stride && top + height <= sheetHeight;
}

}  // namespace

std::unique_ptr<uint32_t[]> ScaleNearest(const uint32_t* pixels, int stride, int sheetHeight, int left, int top,
                                         int width, int height, int newWidth, int newHeight) {
  if (!pixels || newWidth <= 0 || newHeight <= 0 || !AreaInside(stride, sheetHeight, left, top, width, height))
    return nullptr;
  std::unique_ptr<uint32_t[]> out(new uint32_t[size_t(newWidth) * newHeight]);
  // Steps are in 1/1024 pixel and map the first and last source columns onto the first and last
  // output columns. Scaling 4 to 7 gives 3072 / 6 = 512, and with the half-pixel start the columns
  // 0 1 1 2 2 3 3.
  const int sx = (width < 2 || newWidth < 2) ? 0 : (width * 1024 - 1024) / (newWidth - 1);
  const int sy = (height < 2 || newHeight < 2) ? 0 : (height * 1024 - 1024) / (newHeight - 1);
  std::unique_ptr<int[]> cols(new int[newWidth]);
  for (int i = 0, pos = 512; i < newWidth; ++i, pos += sx) cols[i] = std::min(pos / 1024, width - 1);
  cols[0] = 0;
  // The truncated step can fall short over a wide output, so the last column is set outright. This
  // comes after the first one, so an output one pixel wide shows the last source column.
  cols[newWidth - 1] = width - 1;
  for (int j = 0, pos = 512; j < newHeight; ++j, pos += sy) {
    int row = std::min(pos / 1024, height - 1);
    if (j == 0) row = 0;
    if (j == newHeight - 1) row = height - 1;
    const uint32_t* src = pixels + size_t(top + row) * stride + left;
    uint32_t* dst = out.get() + size_t(j) * newWidth;
    for (int i = 0; i < newWidth; ++i) dst[i] = src[cols[i]];
  }
  return out;
}

std::unique_ptr<uint32_t[]> ScaleSmooth(const uint32_t* pixels, int stride, int sheetHeight, int left, int top,
                                        int width, int height, int newWidth, int newHeight) {
  if (!pixels || newWidth <= 0 || newHeight <= 0 || !AreaInside(stride, sheetHeight, left, top, width, height))
    return nullptr;
  std::unique_ptr<uint32_t[]> out(new uint32_t[size_t(newWidth) * newHeight]);
  // Positions are 16.16 fixed point, end to end as in ScaleNearest: 3 columns to 5 gives a step of
  // 32768, so output column 1 lies halfway between source columns 0 and 1.
  const int64_t sx = (width < 2 || newWidth < 2) ? 0 : (int64_t{width} * 65536 - 65536) / (newWidth - 1);
  const int64_t sy = (height < 2 || newHeight < 2) ? 0 : (int64_t{height} * 65536 - 65536) / (newHeight - 1);
  // Starting the source at the area's corner makes Bilinear clamp to the area, so neighbouring
  // pictures on the sheet do not bleed in.
  const Src32 src{pixels + size_t(top) * stride + left, stride};
  auto nearest = [&](int64_t v, int limit) { return static_cast<int>(std::clamp<int64_t>((v + 32768) >> 16, 0, limit - 1)); };
  for (int j = 0; j < newHeight; ++j) {
    const int64_t y = sy * j;
    const bool edgeRow = j == 0 || j == newHeight - 1;
    const int nearRow = j == 0 ? 0 : j == newHeight - 1 ? height - 1 : nearest(y, height);
    uint32_t* dst = out.get() + size_t(j) * newWidth;
    for (int i = 0; i < newWidth; ++i) {
      const int64_t x = sx * i;
      // Border pixels are copied from the nearest source pixel rather than blended, which keeps
      // the outline sharp. The first row or column is tested first, so a one-pixel output takes
      // source position 0, unlike ScaleNearest.
      if (edgeRow || i == 0 || i == newWidth - 1) {
        const int col = i == 0 ? 0 : i == newWidth - 1 ? width - 1 : nearest(x, width);
        dst[i] = src(col, nearRow);
      } else {
        dst[i] = Bilinear(src, width, height, x, y);
      }
    }
  }
  return out;
}

// Copies whole pixels, because a blend of two palette indices would name an unrelated colour.
std::unique_ptr<uint8_t[]> ScalePaletteNearest(const uint8_t* pixels, int stride, int sheetHeight, int left,
                                               int top, int width, int height, int newWidth, int newHeight,
                                               uint32_t flags) {
  if (!pixels || newWidth <= 0 || newHeight <= 0 || !AreaInside(stride, sheetHeight, left, top, width, height))
    return nullptr;
  const int bpp = (flags & RASTER_IMG_ALPHA) ? 2 : 1;
  // Sized for two bytes per pixel in either case; without the alpha flag only the first half is
  // filled, and the rest stays uninitialised.
  std::unique_ptr<uint8_t[]> out(new uint8_t[size_t(newWidth) * newHeight * 2]);
  // Each output pixel samples the start of its share of the source, not end to end: 4 columns to 2
  // takes columns 0 and 2, where ScaleNearest takes 0 and 3.
  const int64_t sx = int64_t{width} * 1024 / newWidth, sy = int64_t{height} * 1024 / newHeight;
  for (int j = 0; j < newHeight; ++j) {
    const int row = static_cast<int>(std::min<int64_t>(sy * j / 1024, height - 1));
    const uint8_t* src = pixels + (size_t(top + row) * stride + left) * bpp;
    uint8_t* dst = out.get() + size_t(j) * newWidth * bpp;
    for (int i = 0; i < newWidth; ++i) {
      const int col = static_cast<int>(std::min<int64_t>(sx * i / 1024, width - 1));
      for (int b = 0; b < bpp; ++b) dst[i * bpp + b] = src[col * bpp + b];
    }
  }
  return out;
}

// x and y are 16.16 positions within the image, which must hold 32-bit pixels and be at least 1 x
// 1.
uint32_t SampleBilinear(const RASTER_IMAGE& image, int64_t x, int64_t y) {
  return Bilinear(Src32{image.pixels, image.stride}, image.width, image.height, x, y);
}

uint32_t SampleNearestClamped(const RASTER_IMAGE& image, int64_t x, int64_t y) {
  const int64_t cx = x >> 16, cy = y >> 16;
  const int64_t kx = std::clamp<int64_t>(cx, 0, image.width - 1), ky = std::clamp<int64_t>(cy, 0, image.height - 1);
  uint32_t p = image.pixels[ky * image.stride + kx];
  if (kx != cx || ky != cy) p &= 0xFFFFFFu;
  return p;
}

// The weight is source alpha times factor over 256: 128 and 128 give 64, and even 255 and 255 give
// only 254. A weight of 0 leaves the pixel alone, and a fully transparent destination takes the
// source colour unmixed, since its own colour means nothing.
void BlendPixelSmooth(uint32_t* dest, uint32_t source, int factor) {
  const uint32_t b = (source >> 24) * static_cast<uint32_t>(std::clamp(factor, 0, 255)) >> 8;
  if (!b) return;
  const uint32_t da = *dest >> 24;
  // An opaque destination stays opaque: the result's alpha never falls below it.
  *dest = da ? Mix(source, *dest, b) | std::max(b, da) << 24 : (source & 0xFFFFFFu) | b << 24;
}

}  // namespace Tarvex
