/*
 * Locates pixels in picture sheets and copies, converts and frees picture records. Ownership
 * drives the code: flags say whether a record owns its palette and delays, while pixels have no
 * flag and are always freed with their record. CopyImage and FreeImage must therefore agree on
 * which buffers are duplicated.
 */
#include "engine/PicTypes.h"

#include <cstring>

namespace Tarvex {

int64_t PicPixelOffset(const PICIMAGE& img, int frame, int x, int y) {
  if (!img.pPixels || x < 0 || y < 0 || x >= img.wCellWidth || y >= img.wCellHeight) return -1;
  const int64_t cw = img.wCellWidth, ch = img.wCellHeight;
  const int64_t perRow = img.dwCellsPerRow > 1 ? img.dwCellsPerRow : 1;
  const int64_t f = frame < 0 ? 0 : frame;
  // With 32x16 cells, 4 per row and 4 bytes per pixel, frame 5 at (3, 2) is sheet pixel (35, 18),
  // so the offset is (18 * 128 + 35) * 4 = 9356.
  const int64_t sheetX = (f % perRow) * cw + x;
  const int64_t sheetY = (f / perRow) * ch + y;
  const int64_t offset = (sheetY * cw * perRow + sheetX) * PicBytesPerPixel(img);
  // Also rejects frames past the end of the sheet, since the frame number itself has no upper
  // check.
  if (offset + PicBytesPerPixel(img) > img.dwPixelSize) return -1;
  return offset;
}

namespace {

// The pixel at `offset` as 32-bit B,G,R,A bytes.
void ToBgra(const PICIMAGE& img, int64_t offset, uint8_t out[4]) {
  const uint8_t* p = img.pPixels + offset;
  if (!img.pPalette) {
    std::memcpy(out, p, 4);
    return;
  }
  uint32_t index = p[0];
  // Two-byte pixels carry their own alpha; one-byte pixels are opaque unless they match the colour
  // key.
  uint8_t alpha = (img.dwFlags & PIC_PAL16) ? p[1] : (index == img.dwColorKey ? 0 : 255);
  if (index < img.dwPaletteCount) {
    out[0] = img.pPalette[index * 3 + 2];
    out[1] = img.pPalette[index * 3 + 1];
    out[2] = img.pPalette[index * 3];
  } else {
    out[0] = out[1] = out[2] = 0;
  }
  out[3] = alpha;
}

// Copies raw bytes, so T must be trivially copyable.
template <typename T>
T* Duplicate(const T* src, size_t count) {
  if (!src || count == 0) return nullptr;
  T* copy = new T[count];
  std::memcpy(copy, src, count * sizeof(T));
  return copy;
}

}  // namespace

bool ExtractFrame(PICIMAGE* out, const PICIMAGE* image, int frame) {
  if (!out || !image || !image->pPixels || image->wCellWidth == 0 || image->wCellHeight == 0) return false;
  const uint32_t w = image->wCellWidth, h = image->wCellHeight;
  PICIMAGE r;
  r.wCellWidth = image->wCellWidth;
  r.wCellHeight = image->wCellHeight;
  r.dwColorKey = image->dwColorKey;
  // Palette data becomes 32-bit here, so nothing of the source's palette is kept.
  r.dwFlags = image->dwFlags & ~(PIC_OWNS_DELAYS | PIC_OWNS_PALETTE | PIC_PAL16);
  r.sOffsetX = image->sOffsetX;
  r.sOffsetY = image->sOffsetY;
  r.wFrameCount = 1;
  r.dwCellsPerRow = 1;
  r.dwPixelSize = w * h * 4;
  // Zeroed because pixels without a source offset are skipped below and stay transparent black.
  r.pPixels = new uint8_t[r.dwPixelSize]();
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      int64_t off = PicPixelOffset(*image, frame, static_cast<int>(x), static_cast<int>(y));
      if (off >= 0) ToBgra(*image, off, r.pPixels + (y * w + x) * 4);
    }
  *out = r;
  return true;
}

void CopyImage(const PICIMAGE* source, PICIMAGE* target, bool withPixels) {
  // Copying a record onto itself would free its buffers before they are read.
  if (!source || !target || source == target) return;
  FreeImage(target);
  PICIMAGE r = *source;
  // Owned buffers are duplicated; borrowed ones stay shared and stay unowned.
  if (source->dwFlags & PIC_OWNS_DELAYS) r.pDelays = Duplicate(source->pDelays, source->wFrameCount);
  if (source->dwFlags & PIC_OWNS_PALETTE) r.pPalette = Duplicate(source->pPalette, size_t{source->dwPaletteCount} * 3);
  // An empty table duplicates to null, so the flag is dropped with it.
  if (!r.pDelays) r.dwFlags &= ~PIC_OWNS_DELAYS;
  if (!r.pPalette) r.dwFlags &= ~PIC_OWNS_PALETTE;
  if (withPixels) {
    r.pPixels = Duplicate(source->pPixels, source->dwPixelSize);
    r.dwPixelSize = r.pPixels ? source->dwPixelSize : 0;
  } else {
    // Sharing the source's pointer would make both records delete the same pixels.
    r.pPixels = nullptr;
    r.dwPixelSize = 0;
  }
  r.dwCellsPerRow = 1;
  r.dwAddTime = 0;
  r.dwReserved = 0;
  *target = r;
}

void FreeImage(PICIMAGE* image) {
  if (!image) return;
  if (image->dwFlags & PIC_OWNS_DELAYS) delete[] image->pDelays;
  if (image->dwFlags & PIC_OWNS_PALETTE) delete[] image->pPalette;
  delete[] image->pPixels;
  *image = PICIMAGE{};
}

}  // namespace Tarvex
