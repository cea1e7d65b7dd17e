// Internal to the rasteriser: pixel sources and blend rules shared by its loops. Pixels
// travel as 0xAARRGGBB (the bytes blue, green, red, alpha in memory). A source answers
// the pixel at (x, y) with its visibility in the alpha byte: a palette index equal to the
// colour key comes back with alpha 0.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace Tarvex::raster {

// (s x w + d x (255 - w)) / 256 on blue, green and red, two channels per multiply; the
// alpha byte of the result is 0.
inline uint32_t Mix(uint32_t s, uint32_t d, uint32_t w) {
  const uint32_t iw = 255 - w;
  const uint32_t rb = (((s & 0xFF00FFu) * w + (d & 0xFF00FFu) * iw) >> 8) & 0xFF00FFu;
  const uint32_t g = (((s & 0xFF00u) * w + (d & 0xFF00u) * iw) >> 8) & 0xFF00u;
  return rb | g;
}

struct Src32 {
  const uint32_t* p;
  int stride;
  uint32_t operator()(int x, int y) const { return p[static_cast<std::ptrdiff_t>(y) * stride + x]; }
  // One row, for the unrotated loops.
  struct Row {
    const uint32_t* p;
    uint32_t operator()(int x) const { return p[x]; }
  };
  Row RowAt(int y) const { return Row{p + static_cast<std::ptrdiff_t>(y) * stride}; }
};

// 1-byte palette pixels through a 256-entry table of opaque colours.
struct SrcPal8 {
  const uint8_t* p;
  int stride;
  const uint32_t* lut;
  uint32_t key;
  uint32_t operator()(int x, int y) const { return RowAt(y)(x); }
  struct Row {
    const uint8_t* p;
    const uint32_t* lut;
    uint32_t key;
    uint32_t operator()(int x) const { return p[x] == key ? (lut[p[x]] & 0xFFFFFFu) : lut[p[x]]; }
  };
  Row RowAt(int y) const { return Row{p + static_cast<std::ptrdiff_t>(y) * stride, lut, key}; }
};

// 2-byte palette pixels (index, alpha).
struct SrcPal16 {
  const uint8_t* p;
  int stride;
  const uint32_t* lut;
  uint32_t key;
  uint32_t operator()(int x, int y) const { return RowAt(y)(x); }
  struct Row {
    const uint8_t* p;
    const uint32_t* lut;
    uint32_t key;
    uint32_t operator()(int x) const {
      const uint8_t* q = p + x * 2;
      const uint32_t rgb = lut[q[0]] & 0xFFFFFFu;
      return q[0] == key ? rgb : rgb | uint32_t{q[1]} << 24;
    }
  };
  Row RowAt(int y) const { return Row{p + static_cast<std::ptrdiff_t>(y) * stride * 2, lut, key}; }
};

// ---- Keyed rules: sources without an alpha channel ----------------------------------
struct KeyedCopy {
  void operator()(uint32_t& d, uint32_t s) const {
    if (s >> 24) d = s;
  }
};
struct KeyedBlend {
  uint32_t f;
  void operator()(uint32_t& d, uint32_t s) const {
    if (s >> 24) d = Mix(s, d, f) | 0xFF000000u;
  }
};
struct KeyedMatte {
  uint32_t f, matte, threshold;
  void operator()(uint32_t& d, uint32_t s) const {
    if ((s >> 24) > threshold) d = Mix(s, matte, f) | 0xFF000000u;
  }
};

// ---- Alpha rules: sources with an alpha channel --------------------------------------
// An invisible contribution (weight 0) leaves the destination as it is.
struct AlphaBlend {
  uint32_t f;
  void operator()(uint32_t& d, uint32_t s) const {
    const uint32_t a = s >> 24;
    const uint32_t w = a * f >> 8;
    if (!w) return;
    const uint32_t da = d >> 24;
    d = da ? Mix(s, d, w) | std::max(w, da) << 24 : (s & 0xFFFFFFu) | w << 24;
  }
};
// Written without branches so that the compiler can blend several pixels at once.
struct AlphaFull {
  void operator()(uint32_t& d, uint32_t s) const {
    const uint32_t a = s >> 24, dv = d, da = dv >> 24;
    const uint32_t mixed = Mix(s, dv, a) | (a > da ? a : da) << 24;
    const uint32_t over = da ? mixed : s;
    d = a ? over : dv;
  }
};
// `inclusive`: palette sources draw from alpha = threshold up (never their key pixels).
struct AlphaMatte {
  uint32_t f;
  bool partial;
  uint32_t matte, threshold;
  bool inclusive;
  void operator()(uint32_t& d, uint32_t s) const {
    const uint32_t a = s >> 24;
    if (inclusive ? (a == 0 || a < threshold) : a <= threshold) return;
    const uint32_t w = partial ? a * f >> 8 : a;
    d = Mix(s, matte, w) | 0xFF000000u;
  }
};
// Only opaque destination pixels change, and their alpha stays.
template <class Rule>
struct OntoOpaque {
  Rule rule;
  void operator()(uint32_t& d, uint32_t s) const {
    if ((d >> 24) != 255) return;
    rule(d, s);
    d |= 0xFF000000u;
  }
};

struct Invert {
  void operator()(uint32_t& d, uint32_t s) const {
    if (s >> 24) d = (~d & 0xFFFFFFu) | 0xFF000000u;
  }
};

// Bilinear sample of any source; neighbours past the last column or row repeat it.
template <class Src>
uint32_t Bilinear(const Src& src, int w, int h, int64_t x, int64_t y) {
  const int x0 = static_cast<int>(std::clamp<int64_t>(x >> 16, 0, w - 1));
  const int y0 = static_cast<int>(std::clamp<int64_t>(y >> 16, 0, h - 1));
  const int x1 = std::min(x0 + 1, w - 1), y1 = std::min(y0 + 1, h - 1);
  const uint32_t fx = static_cast<uint32_t>(x >> 8) & 255u, fy = static_cast<uint32_t>(y >> 8) & 255u;
  const uint32_t w11 = fx * fy >> 8, w10 = fx - w11, w01 = fy - w11, w00 = 256 - w10 - w01 - w11;
  const uint32_t p00 = src(x0, y0), p10 = src(x1, y0), p01 = src(x0, y1), p11 = src(x1, y1);
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const uint32_t v = ((p00 >> shift) & 255u) * w00 + ((p10 >> shift) & 255u) * w10 +
                       ((p01 >> shift) & 255u) * w01 + ((p11 >> shift) & 255u) * w11;
    out |= (v >> 8) << shift;
  }
  return out;
}

}  // namespace Tarvex::raster
