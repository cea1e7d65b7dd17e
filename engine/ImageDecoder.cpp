/*
 * Decodes an image file held in memory with CxImage and repacks it into a PICIMAGE, with all
 * frames stacked in one column and rows running from the top. Images with a usable palette keep
 * their indices, with an alpha byte beside each when alpha is valid; the others become four bytes
 * per pixel. Every size is checked before anything is allocated, so a refused image leaves only an
 * empty result.
 */
#include "engine/ImageDecoder.h"

#include <cstring>

#include "engine/ResourceKey.h"

namespace Tarvex {

namespace {

constexpr uint32_t IMG_TRANSPARENT = 0x1;
constexpr uint32_t IMG_ALPHA = PIC_PAL16;  // 0x8: alpha bytes carry information
// Divided by 4 this still gives at most 256 entries, so an index always fits in one byte.
constexpr uint32_t kMaxPaletteBytes = 1027;
constexpr DWORD kDefaultDelayMs = 100;
constexpr DWORD kZeroDelayMs = 40;

}  // namespace

// The extension is compared by hash alone and the dot is part of it; an unlisted one gives
// CXIMAGE_FORMAT_UNKNOWN.
DWORD ImageTypeOfExtensionHash(uint32_t extHash) {
  static const struct {
    uint32_t hash;
    DWORD type;
  } kTypes[] = {
      {RSHash(".gif"), CXIMAGE_FORMAT_GIF}, {RSHash(".bmp"), CXIMAGE_FORMAT_BMP},
      {RSHash(".png"), CXIMAGE_FORMAT_PNG}, {RSHash(".jpg"), CXIMAGE_FORMAT_JPG},
      {RSHash(".jpeg"), CXIMAGE_FORMAT_JPG}, {RSHash(".ico"), CXIMAGE_FORMAT_ICO},
      {RSHash(".tif"), CXIMAGE_FORMAT_TIF}, {RSHash(".tga"), CXIMAGE_FORMAT_TGA},
      {RSHash(".mng"), CXIMAGE_FORMAT_MNG}, {RSHash(".pcx"), CXIMAGE_FORMAT_PCX},
      {RSHash(".wbmp"), CXIMAGE_FORMAT_WBMP}, {RSHash(".wmf"), CXIMAGE_FORMAT_WMF},
  };
  for (const auto& t : kTypes)
    if (t.hash == extHash) return t.type;
  return CXIMAGE_FORMAT_UNKNOWN;
}

bool DecodeWithImageLibrary(const uint8_t* data, uint32_t size, DWORD type, PICIMAGE* out) {
  if (!out) return false;
  *out = PICIMAGE{};
  CxImage image;
  if (!image.Decode(data, size, type)) return false;
  const uint32_t w = image.GetWidth(), h = image.GetHeight();
  // The cell width and height are stored in 16 bits.
  if (w == 0 || h == 0 || w > 0xFFFF || h > 0xFFFF) return false;
  uint32_t flags = 0;
  if (image.IsTransparent()) flags |= IMG_TRANSPARENT;
  if (image.AlphaIsValid()) flags |= IMG_ALPHA;
  // An icon file counts as one frame, whatever number the library reports.
  int frames = type == CXIMAGE_FORMAT_ICO ? 1 : image.GetNumFrames();
  if (frames <= 0) frames = 1;
  if (frames > 0xFFFF) return false;
  if (frames > 1) flags |= PIC_OWNS_DELAYS;

  const uint32_t paletteBytes = image.GetPaletteSize();
  const bool palette = paletteBytes != 0 && paletteBytes <= kMaxPaletteBytes;
  const uint64_t pixelsPerFrame = uint64_t{w} * h;
  // Three palette frames of 100 x 50 with alpha need 100 * 50 * 3 * 2 = 30000 bytes.
  const uint64_t bytesPerPixel = palette ? ((flags & IMG_ALPHA) ? 2 : 1) : 4;
  const uint64_t total = pixelsPerFrame * frames * bytesPerPixel;
  // The product is formed in 64 bits because dwPixelSize holds only 32; 40000 x 40000 at 4 bytes
  // is 6.4 billion and is refused.
  if (total > 0xFFFFFFFFull) return false;

  PICIMAGE r;
  r.wCellWidth = static_cast<uint16_t>(w);
  r.wCellHeight = static_cast<uint16_t>(h);
  r.wFrameCount = static_cast<uint16_t>(frames);
  r.dwCellsPerRow = 1;
  r.dwPixelSize = static_cast<uint32_t>(total);
  r.pPixels = new uint8_t[total];
  if (palette) {
    flags |= PIC_OWNS_PALETTE;
    // The library's entries take 4 bytes and the stored ones 3, in red, green, blue order: 1024
    // bytes become 256 entries in 768 bytes.
    r.dwPaletteCount = paletteBytes / 4;
    r.pPalette = new uint8_t[r.dwPaletteCount * 3];
    for (uint32_t i = 0; i < r.dwPaletteCount; ++i) {
      const RGBQUAD c = image.GetPaletteColor(static_cast<BYTE>(i));
      r.pPalette[i * 3] = c.rgbRed;
      r.pPalette[i * 3 + 1] = c.rgbGreen;
      r.pPalette[i * 3 + 2] = c.rgbBlue;
    }
    // With no transparent index the key is 256, which no one-byte index can equal.
    r.dwColorKey = image.IsTransparent() && image.GetTransIndex() >= 0 ? static_cast<uint32_t>(image.GetTransIndex())
                                                                       : 256;
  } else if (image.IsTransparent()) {
    const RGBQUAD t = image.GetTransColor();
    r.dwColorKey = RGB(t.rgbRed, t.rgbGreen, t.rgbBlue);
  }
  if (frames > 1) {
    r.pDelays = new uint32_t[frames];
    for (int f = 0; f < frames; ++f) r.pDelays[f] = kDefaultDelayMs;
  }

  const RGBQUAD trans = image.GetTransColor();
  const int transIndex = image.GetTransIndex();
  uint64_t transparentPixels = 0;
  for (int f = 0; f < frames; ++f) {
    if (frames > 1) {
      image.SetFrame(f);
      // The library counts delays in hundredths of a second, so 7 becomes 70 ms; a delay of 0
      // becomes 40 ms.
      const DWORD delay = image.GetFrameDelay() * 10;
      r.pDelays[f] = delay ? delay : kZeroDelayMs;
    }
    for (uint32_t y = 0; y < h; ++y) {
      // The library counts rows from the bottom.
      const long sy = static_cast<long>(h - 1 - y);
      // Frames follow one another without padding. With w 10, h 4 and 4 bytes per pixel, row 2 of
      // frame 1 starts at (4 + 2) * 10 * 4 = 240.
      uint8_t* row = r.pPixels + ((uint64_t(f) * h + y) * w) * bytesPerPixel;
      for (uint32_t x = 0; x < w; ++x) {
        if (palette) {
          const BYTE index = image.GetPixelIndex(x, sy);
          if (flags & IMG_ALPHA) {
            row[x * 2] = index;
            row[x * 2 + 1] = image.AlphaGet(x, sy);
          } else {
            row[x] = index;
            if (transIndex >= 0 && index == transIndex) ++transparentPixels;
          }
        } else {
          const RGBQUAD c = image.GetPixelColor(x, sy);
          uint8_t* p = row + x * 4;
          // Pixels are stored as blue, green, red, alpha.
          p[0] = c.rgbBlue;
          p[1] = c.rgbGreen;
          p[2] = c.rgbRed;
          if (flags & IMG_ALPHA) {
            p[3] = image.AlphaGet(x, sy);
          } else if (flags & IMG_TRANSPARENT) {
            const bool clear = std::memcmp(&c, &trans, sizeof c) == 0;
            // Without alpha data, the transparent colour is turned into alpha 0 and everything
            // else is opaque.
            p[3] = clear ? 0 : 255;
            transparentPixels += clear;
          } else {
            p[3] = 255;
          }
        }
      }
    }
  }
  // An image can declare a transparent colour that no pixel uses; the flag is then dropped. Images
  // with alpha keep it, since their pixels are not counted.
  if (!(flags & IMG_ALPHA) && transparentPixels == 0) flags &= ~IMG_TRANSPARENT;
  r.dwFlags = flags;
  *out = r;
  return true;
}

}  // namespace Tarvex
