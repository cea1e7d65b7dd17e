// DrawImage: chooses the loop for the source format, rotation, smoothing and blend mode,
// and runs it. Every loop is an instance of one of three placements (unrotated, nearest
// rotated, smooth rotated) with one pixel source and one blend rule.
// The per-pixel loops run on every frame; they are built for speed even in builds that
// optimise less elsewhere.
#pragma GCC optimize("O3")
#include "engine/Rasteriser.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/EngineLog.h"
#include "engine/RasterPixel.h"

namespace Tarvex {

using namespace raster;

namespace {

// The source after scaling: `w` x `h` pixels starting at (left, top) of the source.
struct Area {
  int left, top, w, h;
};

template <class Src, class Rule>
void PlaceUnrotated(const SURFACE& sf, const RECT& clip, int dl, int dt, const Area& a, const Src& src,
                    const Rule& rule) {
  const int x0 = std::max<int>(dl, clip.left), y0 = std::max<int>(dt, clip.top);
  const int x1 = std::min<int>(dl + a.w, clip.right), y1 = std::min<int>(dt + a.h, clip.bottom);
  if (x1 <= x0 || y1 <= y0) return;
  auto* dst = reinterpret_cast<uint32_t*>(sf.pPixels);
  const int n = x1 - x0;
  for (int y = y0; y < y1; ++y) {
    uint32_t* __restrict row = dst + static_cast<std::ptrdiff_t>(y) * sf.nWidth + x0;
    const auto srow = src.RowAt(a.top + (y - dt));
    const int sx = a.left + (x0 - dl);
    for (int i = 0; i < n; ++i) rule(row[i], srow(sx + i));
  }
}

// The most common loop (a 32-bit picture with alpha at full object alpha), four pixels
// at a time with the same integer rules as AlphaFull.
void AlphaFullRow(uint32_t* __restrict d, const uint32_t* __restrict s, int n) {
  const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255);
  const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    auto half = [&](__m128i s16, __m128i d16) {
      __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, 0xFF), 0xFF);
      __m128i v = _mm_add_epi16(_mm_mullo_epi16(s16, a), _mm_mullo_epi16(d16, _mm_sub_epi16(full, a)));
      return _mm_srli_epi16(v, 8);
    };
    const __m128i lo = half(_mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(dv, zero));
    const __m128i hi = half(_mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(dv, zero));
    const __m128i mixed = _mm_or_si128(_mm_andnot_si128(alphaMask, _mm_packus_epi16(lo, hi)),
                                       _mm_and_si128(alphaMask, _mm_max_epu8(sv, dv)));
    const __m128i clearDest = _mm_cmpeq_epi32(_mm_and_si128(dv, alphaMask), zero);
    const __m128i clearSrc = _mm_cmpeq_epi32(_mm_and_si128(sv, alphaMask), zero);
    __m128i out = _mm_or_si128(_mm_and_si128(clearDest, sv), _mm_andnot_si128(clearDest, mixed));
    out = _mm_or_si128(_mm_and_si128(clearSrc, dv), _mm_andnot_si128(clearSrc, out));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), out);
  }
  const AlphaFull rule;
  for (; i < n; ++i) rule(d[i], s[i]);
}

void PlaceUnrotated(const SURFACE& sf, const RECT& clip, int dl, int dt, const Area& a, const Src32& src,
                    const AlphaFull&) {
  const int x0 = std::max<int>(dl, clip.left), y0 = std::max<int>(dt, clip.top);
  const int x1 = std::min<int>(dl + a.w, clip.right), y1 = std::min<int>(dt + a.h, clip.bottom);
  if (x1 <= x0 || y1 <= y0) return;
  auto* dst = reinterpret_cast<uint32_t*>(sf.pPixels);
  for (int y = y0; y < y1; ++y)
    AlphaFullRow(dst + static_cast<std::ptrdiff_t>(y) * sf.nWidth + x0,
                 src.RowAt(a.top + (y - dt)).p + a.left + (x0 - dl), x1 - x0);
}

void CopyUnrotated(const SURFACE& sf, const RECT& clip, int dl, int dt, const Area& a, const Src32& src) {
  const int x0 = std::max<int>(dl, clip.left), y0 = std::max<int>(dt, clip.top);
  const int x1 = std::min<int>(dl + a.w, clip.right), y1 = std::min<int>(dt + a.h, clip.bottom);
  if (x1 <= x0 || y1 <= y0) return;
  auto* dst = reinterpret_cast<uint32_t*>(sf.pPixels);
  for (int y = y0; y < y1; ++y)
    std::memcpy(dst + static_cast<std::ptrdiff_t>(y) * sf.nWidth + x0,
                src.p + static_cast<std::ptrdiff_t>(a.top + y - dt) * src.stride + a.left + (x0 - dl),
                size_t(x1 - x0) * 4);
}

// cos and sin of the rotation scaled by `one`, exact at the right angles.
void Turn(double degrees, int64_t one, int64_t& c, int64_t& s) {
  const double d = std::fmod(degrees, 360.0) + (degrees < 0 ? 360.0 : 0.0);
  if (d == 0.0) { c = one; s = 0; return; }
  if (d == 90.0) { c = 0; s = one; return; }
  if (d == 180.0) { c = -one; s = 0; return; }
  if (d == 270.0) { c = 0; s = -one; return; }
  const double a = degrees * 3.14159 / 180.0;
  c = static_cast<int64_t>(std::cos(a) * one);
  s = static_cast<int64_t>(std::sin(a) * one);
}

// The rotated placements turn the picture about its own centre, which lies where the
// unrotated picture's centre would lie; each destination pixel centre is mapped back into
// the source, so no edge row or column is lost at any angle. Coordinates are doubled so
// that half pixels stay integers.
struct Turned {
  int64_t pc2x, pc2y;  // picture centre x 2, in destination pixels
  int x0, y0, x1, y1;  // destination box, clipped
  bool Empty() const { return x1 <= x0 || y1 <= y0; }
};

Turned TurnedBox(const DRAW_XFORM& xf, const RECT& clip, int w, int h) {
  Turned t;
  t.pc2x = 2 * int64_t{xf.nCenterX} - 2 * ((w + 1) / 2) + w;
  t.pc2y = 2 * int64_t{xf.nCenterY} - 2 * ((h + 1) / 2) + h;
  const int r = DrawRadius(w, h) + 2;
  t.x0 = std::max<int>(clip.left, static_cast<int>(t.pc2x / 2) - r);
  t.y0 = std::max<int>(clip.top, static_cast<int>(t.pc2y / 2) - r);
  t.x1 = std::min<int>(clip.right, static_cast<int>(t.pc2x / 2) + r + 1);
  t.y1 = std::min<int>(clip.bottom, static_cast<int>(t.pc2y / 2) + r + 1);
  return t;
}

template <class Src, class Rule>
void PlaceRotated(const SURFACE& sf, const RECT& clip, const DRAW_XFORM& xf, const Area& a, const Src& src,
                  const Rule& rule) {
  const Turned t = TurnedBox(xf, clip, a.w, a.h);
  if (t.Empty()) return;
  int64_t c, s;
  Turn(xf.rotation, 1024, c, s);
  auto* dst = reinterpret_cast<uint32_t*>(sf.pPixels);
  for (int y = t.y0; y < t.y1; ++y) {
    const int64_t v2 = 2 * int64_t{y} + 1 - t.pc2y, u2 = 2 * int64_t{t.x0} + 1 - t.pc2x;
    // Source position in 1/2048 pixels.
    int64_t sx = int64_t{a.w} * 1024 + c * u2 - s * v2;
    int64_t sy = int64_t{a.h} * 1024 + s * u2 + c * v2;
    uint32_t* row = dst + static_cast<std::ptrdiff_t>(y) * sf.nWidth;
    for (int x = t.x0; x < t.x1; ++x, sx += 2 * c, sy += 2 * s) {
      const int64_t col = sx >> 11, line = sy >> 11;
      if (col >= 0 && col < a.w && line >= 0 && line < a.h)
        rule(row[x], src(a.left + static_cast<int>(col), a.top + static_cast<int>(line)));
    }
  }
}

// A view of the area as its own image, for the bilinear sampler.
template <class Src>
struct AreaSrc {
  const Src& src;
  int left, top;
  uint32_t operator()(int x, int y) const { return src(left + x, top + y); }
};

template <class Src>
void PlaceSmoothRotated(const SURFACE& sf, const RECT& clip, const DRAW_XFORM& xf, const Area& a, const Src& src,
                        int factor) {
  const Turned t = TurnedBox(xf, clip, a.w, a.h);
  if (t.Empty()) return;
  int64_t c, s;
  Turn(xf.rotation, 65536, c, s);
  const AreaSrc<Src> area{src, a.left, a.top};
  auto* dst = reinterpret_cast<uint32_t*>(sf.pPixels);
  const int64_t lastX = int64_t{a.w - 1} << 16, lastY = int64_t{a.h - 1} << 16;
  for (int y = t.y0; y < t.y1; ++y) {
    const int64_t v2 = 2 * int64_t{y} + 1 - t.pc2y, u2 = 2 * int64_t{t.x0} + 1 - t.pc2x;
    // 16.16 position of the pixel centre, measured between source pixel centres.
    int64_t sx = ((int64_t{a.w} * 65536 + c * u2 - s * v2) >> 1) - 32768;
    int64_t sy = ((int64_t{a.h} * 65536 + s * u2 + c * v2) >> 1) - 32768;
    uint32_t* row = dst + static_cast<std::ptrdiff_t>(y) * sf.nWidth;
    for (int x = t.x0; x < t.x1; ++x, sx += c, sy += s) {
      const int64_t nx = (sx + 32768) >> 16, ny = (sy + 32768) >> 16;
      if (nx < 0 || nx >= a.w || ny < 0 || ny >= a.h) continue;
      const bool border = sx < 0 || sy < 0 || sx >= lastX || sy >= lastY;
      const uint32_t p = border ? area(static_cast<int>(nx), static_cast<int>(ny)) : Bilinear(area, a.w, a.h, sx, sy);
      BlendPixelSmooth(&row[x], p, factor);
    }
  }
}

struct Blend {
  double alpha;
  uint32_t f;  // floor(alpha x 255) as a byte
  bool hasMatte;
  uint32_t matte;      // 0x00RRGGBB
  uint32_t threshold;  // 0-255
};

Blend MakeBlend(double alpha, uint32_t matteWord) {
  Blend b;
  b.alpha = alpha;
  b.f = static_cast<uint32_t>(std::clamp(std::floor(alpha * 255.0), 0.0, 255.0));
  b.hasMatte = matteWord != kNoMatte;
  // The matte word is a COLORREF (red in the low byte) with the threshold on top.
  b.matte = ((matteWord & 0xFF) << 16) | (matteWord & 0xFF00) | ((matteWord >> 16) & 0xFF);
  b.threshold = matteWord >> 24;
  return b;
}

// Runs `place` with the rule of the keyed family for this blend; nothing at alpha <= 0.
template <class Place>
void WithKeyedRule(const Blend& b, Place&& place) {
  if (b.alpha >= 1.0) return place(KeyedCopy{});
  if (b.alpha <= 0.0) return;
  if (b.hasMatte) return place(KeyedMatte{b.f, b.matte, b.threshold});
  place(KeyedBlend{b.f});
}

template <class Place>
void WithAlphaRule(const Blend& b, bool ontoOpaque, bool inclusiveMatte, Place&& place) {
  const bool partial = b.alpha > 0.0 && b.alpha < 1.0;
  if (b.hasMatte) {
    const AlphaMatte rule{b.f, partial, b.matte, b.threshold, inclusiveMatte};
    return ontoOpaque ? place(OntoOpaque<AlphaMatte>{rule}) : place(rule);
  }
  if (b.alpha <= 0.0) return;
  if (partial) return ontoOpaque ? place(OntoOpaque<AlphaBlend>{{b.f}}) : place(AlphaBlend{b.f});
  return ontoOpaque ? place(OntoOpaque<AlphaFull>{}) : place(AlphaFull{});
}

// The palette as opaque 0xFFRRGGBB colours; indices past its end read black.
void BuildPalette(const PICIMAGE& image, uint32_t lut[256]) {
  const uint32_t count = (image.dwFlags & RASTER_IMG_PALETTE) ? std::min<uint32_t>(image.dwPaletteCount, 256) : 0;
  for (uint32_t i = 0; i < 256; ++i) {
    if (i < count) {
      const uint8_t* e = image.pPalette + i * 3;
      lut[i] = 0xFF000000u | uint32_t{e[0]} << 16 | uint32_t{e[1]} << 8 | e[2];
    } else {
      lut[i] = 0xFF000000u;
    }
  }
}

void DrawPaletteImage(const SURFACE& sf, DRAW_XFORM& xf, const PICIMAGE& image, const Area& usable, int stride,
                      int sheetHeight, const RECT& clip, const Blend& b) {
  if (!image.pPalette) {
    static const PICIMAGE* lastLogged = nullptr;  // once per picture, not once per frame
    if (lastLogged != &image) WriteDailyLog("256color pic without rgbquad!");
    lastLogged = &image;
    return;
  }
  const bool twoByte = (image.dwFlags & RASTER_IMG_ALPHA) != 0;
  uint32_t lut[256];
  BuildPalette(image, lut);
  const uint8_t* pixels = image.pPixels;
  int srcStride = stride;
  Area a = usable;
  std::unique_ptr<uint8_t[]> scaled;
  if (xf.nWidth != usable.w || xf.nHeight != usable.h) {
    scaled = ScalePaletteNearest(image.pPixels, stride, sheetHeight, usable.left, usable.top, usable.w, usable.h,
                                 xf.nWidth, xf.nHeight, image.dwFlags);
    if (!scaled) return;
    pixels = scaled.get();
    srcStride = xf.nWidth;
    a = Area{0, 0, xf.nWidth, xf.nHeight};
  }
  const uint32_t key = image.dwColorKey;
  const bool invert = (xf.dwFlags & RASTER_INVERT) && (image.dwFlags & RASTER_IMG_KEYED);
  const bool smooth = (xf.dwFlags & RASTER_SMOOTH_ROTATE) != 0;
  const int64_t wholeDegrees = static_cast<int64_t>(xf.rotation);

  auto run = [&](const auto& src) {
    using Src = std::decay_t<decltype(src)>;
    constexpr bool kTwoByte = std::is_same_v<Src, SrcPal16>;
    if (invert) {
      if (b.alpha > 0.0) PlaceRotated(sf, clip, xf, a, src, Invert{});
      return;
    }
    const bool rotated = kTwoByte ? xf.rotation != 0.0 : wholeDegrees != 0;
    if (rotated && smooth) {
      if (b.alpha > 0.0) PlaceSmoothRotated(sf, clip, xf, a, src, static_cast<int>(b.f));
      return;
    }
    DRAW_XFORM flat = xf;
    if (!rotated) flat.rotation = 0.0;
    const RECT dr = GetDrawRect(flat);
    auto place = [&](const auto& rule) {
      if (rotated)
        PlaceRotated(sf, clip, xf, a, src, rule);
      else
        PlaceUnrotated(sf, clip, dr.left, dr.top, a, src, rule);
    };
    if constexpr (kTwoByte)
      WithAlphaRule(b, (xf.dwFlags & RASTER_ONTO_OPAQUE) != 0, true, place);
    else
      WithKeyedRule(b, place);
  };
  if (twoByte) {
    // Index and alpha pairs are drawn only at their own size.
    if (a.w != xf.nWidth || a.h != xf.nHeight) return;
    run(SrcPal16{pixels, srcStride, lut, key});
  } else {
    run(SrcPal8{pixels, srcStride, lut, key});
  }
}

}  // namespace

void DrawImage(const SURFACE& sf, DRAW_XFORM& xf, const PICIMAGE& image, int left, int top, int width, int height,
               double alpha, uint32_t matte) {
  if (!sf.pPixels || sf.nWidth <= 0 || sf.nHeight <= 0 || !image.pPixels || image.wCellWidth == 0) return;
  if (xf.nWidth <= 0 || xf.nHeight <= 0 || left < 0 || top < 0) return;
  const uint32_t flags = image.dwFlags;
  const bool palette = (flags & (RASTER_IMG_PALETTE | RASTER_IMG_BLOCK)) != 0;
  const int bpp = palette ? ((flags & RASTER_IMG_ALPHA) ? 2 : 1) : 4;
  const int stride = image.wCellWidth;
  int sheetHeight = image.wFrameCount >= 2 ? image.wCellHeight * image.wFrameCount : image.wCellHeight;
  // Never read past the pixel buffer, whatever the record claims.
  sheetHeight = static_cast<int>(std::min<uint64_t>(sheetHeight, image.dwPixelSize / (uint64_t(stride) * bpp)));
  const Area usable{left, top, std::min(stride - left, width), std::min(sheetHeight - top, height)};
  if (usable.w <= 0 || usable.h <= 0) return;

  const RECT clip = (xf.dwFlags & RASTER_CLIP) ? ClipToObject(sf, xf) : RECT{0, 0, sf.nWidth, sf.nHeight};
  if (clip.right <= clip.left || clip.bottom <= clip.top) return;
  const Blend b = MakeBlend(alpha, matte);
  if (palette) return DrawPaletteImage(sf, xf, image, usable, stride, sheetHeight, clip, b);

  // Scaling to the drawn size first; the loops then read the scaled copy.
  const auto* sheet = reinterpret_cast<const uint32_t*>(image.pPixels);
  Src32 src{sheet, stride};
  Area a = usable;
  std::unique_ptr<uint32_t[]> scaled;
  if (xf.nWidth != width || xf.nHeight != height) {
    scaled = (xf.dwFlags & RASTER_SMOOTH_SCALE)
                 ? ScaleSmooth(sheet, stride, sheetHeight, left, top, usable.w, usable.h, xf.nWidth, xf.nHeight)
                 : ScaleNearest(sheet, stride, sheetHeight, left, top, usable.w, usable.h, xf.nWidth, xf.nHeight);
    if (!scaled) return;
    src = Src32{scaled.get(), xf.nWidth};
    a = Area{0, 0, xf.nWidth, xf.nHeight};
  }

  const bool smooth = (xf.dwFlags & RASTER_SMOOTH_ROTATE) != 0;
  if ((xf.dwFlags & RASTER_INVERT) && (flags & RASTER_IMG_KEYED)) {
    if (alpha > 0.0) PlaceRotated(sf, clip, xf, a, src, Invert{});
    return;
  }
  const bool hasAlpha = (flags & RASTER_IMG_ALPHA) != 0;
  // Pictures without an alpha channel turn only by whole degrees; the placement follows
  // the same test, so a fraction of a degree never shifts them.
  const bool rotated = hasAlpha ? xf.rotation != 0.0 : static_cast<int64_t>(xf.rotation) != 0;
  if (rotated && smooth) {
    if (alpha > 0.0) PlaceSmoothRotated(sf, clip, xf, a, src, static_cast<int>(b.f));
    return;
  }
  if (rotated) {
    auto place = [&](const auto& rule) { PlaceRotated(sf, clip, xf, a, src, rule); };
    if (hasAlpha)
      WithAlphaRule(b, false, false, place);
    else
      WithKeyedRule(b, place);
    return;
  }
  DRAW_XFORM flat = xf;
  flat.rotation = 0.0;
  const RECT dr = GetDrawRect(flat);
  if (!hasAlpha) {
    if (!(flags & RASTER_IMG_KEYED) && alpha >= 1.0) return CopyUnrotated(sf, clip, dr.left, dr.top, a, src);
    WithKeyedRule(b, [&](const auto& rule) { PlaceUnrotated(sf, clip, dr.left, dr.top, a, src, rule); });
    return;
  }
  // An alpha picture is drawn unrotated only at exactly its drawn size.
  if (a.w != xf.nWidth || a.h != xf.nHeight) return;
  WithAlphaRule(b, (xf.dwFlags & RASTER_ONTO_OPAQUE) != 0, false,
                [&](const auto& rule) { PlaceUnrotated(sf, clip, dr.left, dr.top, a, src, rule); });
}

}  // namespace Tarvex
