// The records of the software rasteriser: the 32-bit target (SURFACE) and the placement of
// one picture (DRAW_XFORM). In-process only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "port/win32_types.h"

namespace Tarvex {

// A 32-bit pixel buffer, bytes blue, green, red, alpha, rows top first, no padding.
// The bytes-per-pixel word is carried along; the rasteriser always writes 4 bytes.
struct SURFACE {
  uint8_t* pPixels = nullptr;
  int32_t nWidth = 0;
  int32_t nHeight = 0;
  int32_t nBytesPerPixel = 4;
  uint32_t dwColorKey = 0xff00ff;
};

// Where and how one picture is drawn, in buffer pixels.
struct DRAW_XFORM {
  double rotation = 0.0;  // degrees
  int32_t nCenterX = 0;
  int32_t nCenterY = 0;
  int32_t nObjectX = 0;   // the object's position, truncated
  int32_t nObjectY = 0;
  uint32_t dwFlags = 0;   // object flags (RASTER_* below matter here)
  int32_t nWidth = 0;     // drawn size; the picture is scaled to it
  int32_t nHeight = 0;
  int32_t nRadius = 0;    // floor(sqrt((w/2)^2 + (h/2)^2)); 0 when w or h <= 0
  RECT rcClip{};          // the object's clip rectangle, used with RASTER_CLIP
};
static_assert(sizeof(DRAW_XFORM) == 56);
static_assert(offsetof(DRAW_XFORM, nCenterX) == 8 && offsetof(DRAW_XFORM, nObjectX) == 16);
static_assert(offsetof(DRAW_XFORM, dwFlags) == 24 && offsetof(DRAW_XFORM, nWidth) == 28);
static_assert(offsetof(DRAW_XFORM, nRadius) == 36 && offsetof(DRAW_XFORM, rcClip) == 40);

// Object flags that select the rasteriser's behaviour.
enum : uint32_t {
  RASTER_CLIP = 0x2,             // limit drawing to the object's clip rectangle
  RASTER_ONTO_OPAQUE = 0x8,      // change only destination pixels of alpha 255, never their alpha
  RASTER_SMOOTH_ROTATE = 0x20,   // bilinear rotation
  RASTER_INVERT = 0x800,         // invert the destination under visible pixels (keyed images)
  RASTER_SMOOTH_SCALE = 0x4000,  // bilinear scaling
};

// Image flags that matter to the rasteriser (PICIMAGE flags).
enum : uint32_t {
  RASTER_IMG_KEYED = 0x1,
  RASTER_IMG_BLOCK = 0x2,  // drawn like a palette image
  RASTER_IMG_PALETTE = 0x4,
  RASTER_IMG_ALPHA = 0x8,
};

// The matte word meaning "no matte"; any other value is threshold << 24 | COLORREF.
constexpr uint32_t kNoMatte = 0xff00ff;

// floor(sqrt((w/2)^2 + (h/2)^2)), 0 when either side is not positive.
int32_t DrawRadius(int32_t width, int32_t height);

}  // namespace Tarvex
