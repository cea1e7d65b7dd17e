// Picture records. A PICIMAGE is a decoded picture sheet owned by the paint module's
// cache (or by a plane object for its canvas); a PICINFO is a reference to one, valid
// while its stamp equals the record's stamp. These records live only in memory.
#pragma once

#include <cstdint>

#include "engine/ResourceKey.h"

namespace Tarvex {

// PICIMAGE::dwFlags
constexpr uint32_t PIC_OWNS_PALETTE = 0x4;  // the palette buffer belongs to the record
constexpr uint32_t PIC_PAL16 = 0x8;         // palette pixels are 2 bytes: index, alpha
constexpr uint32_t PIC_OWNS_DELAYS = 0x10;  // the delay table belongs to the record
constexpr uint32_t PIC_CHANGED = 0x200;     // changed since last drawn

constexpr uint32_t kNoColorKey = 0xff00ff;  // colour key meaning "none" and transparent

struct PICIMAGE {
  uint32_t dwStamp = 0;       // a PICINFO is valid while its stamp equals this
  uint16_t wCellWidth = 0;
  uint16_t wCellHeight = 0;
  uint8_t* pPixels = nullptr;  // 32-bit B,G,R,A pixels, or palette indices (1 or 2 bytes)
  uint32_t dwPixelSize = 0;    // bytes at pPixels
  uint32_t dwColorKey = 0;     // COLORREF for 32-bit data, palette index for palette data
  uint16_t wFrameCount = 0;
  uint32_t dwFlags = 0;
  uint8_t* pPalette = nullptr;  // 3 bytes per entry (red, green, blue); NULL for 32-bit data
  uint32_t dwPaletteCount = 0;
  uint32_t* pDelays = nullptr;  // milliseconds per frame, or NULL
  int16_t sOffsetX = 0;
  int16_t sOffsetY = 0;
  uint32_t dwCellsPerRow = 0;  // 1 (or 0): frames stacked vertically
  uint32_t dwAddTime = 0;      // frame time at which the paint module cached it
  uint32_t dwReserved = 0;
};

struct PICINFO {
  uint32_t dwStamp = 0;
  PICIMAGE* pImage = nullptr;
  int32_t nLeft = 0;  // used area inside a cell
  int32_t nTop = 0;
  int32_t nWidth = 0;
  int32_t nHeight = 0;
  int32_t nFrame = 0;
  uint32_t dwColorKey = 0;  // colour key when drawn through this reference
  RESKEY key{};             // resource key of the picture
};

// Bytes per pixel of the record's data: 4 for 32-bit data, 1 or 2 for palette data.
inline uint32_t PicBytesPerPixel(const PICIMAGE& img) {
  if (!img.pPalette) return 4;
  return (img.dwFlags & PIC_PAL16) ? 2 : 1;
}

// Byte offset of cell pixel (x, y) of frame `frame` in the record's data, or -1 when
// the pixel lies outside the cell or outside the pixel buffer.
int64_t PicPixelOffset(const PICIMAGE& img, int frame, int x, int y);

// Single-frame 32-bit copy of one cell of `image` into `out` (which must hold nothing
// owned). Palette data is converted, so the copy never shares a buffer with the source.
bool ExtractFrame(PICIMAGE* out, const PICIMAGE* image, int frame);
// Frees what `target` owns, then copies `source` into it with its own delay table and
// palette, and its own pixels when `withPixels` (else no pixels).
void CopyImage(const PICIMAGE* source, PICIMAGE* target, bool withPixels);
// Frees the owned delay table and palette and the pixel buffer, then zeroes the record.
// Every buffer of a record is allocated with new[].
void FreeImage(PICIMAGE* image);

}  // namespace Tarvex
