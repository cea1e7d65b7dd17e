// The software rasteriser: puts one frame area of a PICIMAGE into a 32-bit SURFACE,
// scaled to the placement's size, rotated, clipped, and combined with the destination by
// the object's alpha, the picture's colour key or alpha channel and an optional matte.
// Pure functions on caller-owned memory; any thread, one target per thread at a time.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/PicTypes.h"
#include "engine/RasterTypes.h"

namespace Tarvex {

// Draws the area (left, top, width, height) of the image's sheet, where top already
// includes the frame (cell height x frame + area top). `alpha` is the object's alpha
// (normally 0.0-1.0); `matte` is kNoMatte or a matte colour with its threshold. Reads
// stay inside the image's pixel buffer and palette, writes inside the surface.
void DrawImage(const SURFACE& surface, DRAW_XFORM& xform, const PICIMAGE& image, int left, int top, int width,
               int height, double alpha, uint32_t matte);

// The destination rectangle: unrotated, centre less (size + 1) / 2; rotated, the square
// centre +- radius (the radius is computed and stored when below 1).
RECT GetDrawRect(DRAW_XFORM& xform);
// The object's clip rectangle moved by (object - centre), cut to the surface.
RECT ClipToObject(const SURFACE& surface, const DRAW_XFORM& xform);

// Resampling of an area of 32-bit pixels (`stride` pixels per row, `sheetHeight` rows)
// to newWidth x newHeight, in a new buffer; NULL when a size is not positive or the area
// leaves the sheet.
std::unique_ptr<uint32_t[]> ScaleNearest(const uint32_t* pixels, int stride, int sheetHeight, int left, int top,
                                         int width, int height, int newWidth, int newHeight);
std::unique_ptr<uint32_t[]> ScaleSmooth(const uint32_t* pixels, int stride, int sheetHeight, int left, int top,
                                        int width, int height, int newWidth, int newHeight);
// The same for palette pixels: new buffer of newWidth x newHeight x 2 bytes, pixels of
// 1 byte, or 2 (index, alpha) with image flag 0x8 in `flags`.
std::unique_ptr<uint8_t[]> ScalePaletteNearest(const uint8_t* pixels, int stride, int sheetHeight, int left,
                                               int top, int width, int height, int newWidth, int newHeight,
                                               uint32_t flags);

// A 32-bit image of w x h pixels for the samplers.
struct RASTER_IMAGE {
  const uint32_t* pixels;
  int width;
  int height;
  int stride;
};
// Bilinear sample at (x, y) in 16.16 fixed point, weights out of 256; neighbours past the
// last column or row repeat it.
uint32_t SampleBilinear(const RASTER_IMAGE& image, int64_t x, int64_t y);
// The pixel at (x, y) in 16.16 clamped into the image; alpha 0 when it was outside.
uint32_t SampleNearestClamped(const RASTER_IMAGE& image, int64_t x, int64_t y);
// Composes `source` (0xAARRGGBB) over `*dest` with factor 0-255; an opaque destination
// stays opaque.
void BlendPixelSmooth(uint32_t* dest, uint32_t source, int factor);

}  // namespace Tarvex
