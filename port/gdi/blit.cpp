// Blits, stretches and fills between DCs, clipped to both sides.
#include <algorithm>
#include <cstdlib>

#include "port/gdi/gdi_objects.h"

using namespace port::detail;

namespace port::detail {
bool DibViewOf(const BITMAPINFOHEADER& h, const void* bits, PixelView& out);
}

namespace {

// Holds the surface locks of up to two targets for the length of one drawing call and
// fills in their views.
class TargetLock {
 public:
  // The views are good only while this object lives, so drawing must stay inside its scope.
  TargetLock(DrawTarget& a, DrawTarget* b) {
    Surface* sa = a.surface.get();
    Surface* sb = b ? b->surface.get() : nullptr;
    // std::lock takes both mutexes without deadlock when two threads blit between the same windows
    // in opposite directions. A blit within one surface must lock once, as std::mutex cannot be
    // taken twice by one thread.
    if (sa && sb && sa != sb) {
      std::lock(sa->mutex, sb->mutex);
      first_ = std::unique_lock<std::mutex>(sa->mutex, std::adopt_lock);
      second_ = std::unique_lock<std::mutex>(sb->mutex, std::adopt_lock);
    } else if (sa) {
      first_ = std::unique_lock<std::mutex>(sa->mutex);
    } else if (sb) {
      first_ = std::unique_lock<std::mutex>(sb->mutex);
    }
    // Views are filled only after locking, because a resize before that could replace the pixel
    // buffer.
    Fill(a);
    if (b) Fill(*b);
  }

 private:
  static void Fill(DrawTarget& t) {
    // A target without a surface keeps the view it already has.
    if (!t.surface) return;
    t.view = SurfaceView(*t.surface);
    RECT bounds{0, 0, t.view.width, t.view.height};
    // The surface may have shrunk since the clip was worked out, so it is cut to the current size.
    IntersectRect(&t.clip, &t.clip, &bounds);
  }
  std::unique_lock<std::mutex> first_;
  std::unique_lock<std::mutex> second_;
};

// Small values are not handles but a system colour index plus one, as on Windows: COLOR_WINDOW is
// 5, so 6 selects it. An unknown brush counts as hollow, which makes callers draw nothing.
COLORREF BrushColor(HBRUSH brush, bool& hollow) {
  hollow = false;
  uintptr_t v = reinterpret_cast<uintptr_t>(brush);
  if (v >= 1 && v <= 31) return GetSysColor(static_cast<int>(v - 1));
  auto b = FindGdiAs<BrushObject>(brush);
  if (!b) {
    hollow = true;
    return 0;
  }
  hollow = b->hollow;
  return b->color;
}

// COLORREF has red in the low byte while pixels have it at bit 16: RGB(255, 128, 0) is 0x0080FF
// and becomes 0xFF8000.
uint32_t RgbOf(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

// Moves the rectangle to device coordinates before clipping. Right and bottom are exclusive, and
// an empty overlap draws nothing.
void FillView(const DrawTarget& t, RECT r, uint32_t rgb) {
  OffsetRect(&r, t.offset.x, t.offset.y);
  RECT c;
  if (!t.view.Valid() || !IntersectRect(&c, &r, &t.clip)) return;
  for (int y = c.top; y < c.bottom; ++y)
    for (int x = c.left; x < c.right; ++x) t.view.Set(x, y, rgb);
}

// Nearest-pixel copy of a source rectangle onto a destination rectangle; negative sizes
// mirror. Destination pixels outside its clip, or mapping outside the source, stay.
void Stretch(const DrawTarget& dst, int x, int y, int w, int h, const PixelView& src, const RECT& srcClip, int sx,
             int sy, int sw, int sh) {
  if (!dst.view.Valid() || !src.Valid() || w == 0 || h == 0 || sw == 0 || sh == 0) return;
  // Mirrors only when one of the two sizes is negative; two negative sizes cancel out.
  const bool flipX = (w < 0) != (sw < 0), flipY = (h < 0) != (sh < 0);
  // Turns a negative size into the same area with a positive one: x = 10 and w = -4 become x = 6
  // and w = 4. The flip has to be worked out before the signs are lost.
  if (w < 0) { x += w; w = -w; }
  if (h < 0) { y += h; h = -h; }
  if (sw < 0) { sx += sw; sw = -sw; }
  if (sh < 0) { sy += sh; sh = -sh; }
  x += dst.offset.x;
  y += dst.offset.y;
  RECT area{x, y, x + w, y + h}, c;
  if (!IntersectRect(&c, &area, &dst.clip)) return;
  for (int dy = c.top; dy < c.bottom; ++dy) {
    int iy = dy - y;
    // Scales the row offset with integer division. With h = 6 and sh = 3, offset 5 maps to 5 * 3 /
    // 6 = 2; flipped, offset 0 maps there. The product is widened so that large sizes do not
    // overflow.
    int ry = static_cast<int>(static_cast<long long>(flipY ? h - 1 - iy : iy) * sh / h) + sy;
    if (ry < srcClip.top || ry >= srcClip.bottom) continue;
    for (int dx = c.left; dx < c.right; ++dx) {
      int ix = dx - x;
      int rx = static_cast<int>(static_cast<long long>(flipX ? w - 1 - ix : ix) * sw / w) + sx;
      if (rx < srcClip.left || rx >= srcClip.right) continue;
      dst.view.Set(dx, dy, src.Get(rx, ry));
    }
  }
}

}  // namespace

BOOL WINAPI BitBlt(HDC dstDc, int x, int y, int width, int height, HDC srcDc, int srcX, int srcY, DWORD rop) {
  DrawTarget dst, src;
  if (!ResolveTarget(dstDc, dst)) return FALSE;
  // These two fills ignore the source, so srcDc is not resolved and may be null.
  if (rop == BLACKNESS || rop == WHITENESS) {
    {
      TargetLock lock(dst, nullptr);
      FillView(dst, RECT{x, y, x + width, y + height}, rop == BLACKNESS ? 0 : 0xFFFFFF);
    }
    MarkDrawn(dst);
    return TRUE;
  }
  if (rop == PATCOPY) {
    auto d = FindGdiAs<DcObject>(dstDc);
    bool hollow;
    COLORREF color = BrushColor(static_cast<HBRUSH>(d->brush), hollow);
    // A hollow brush leaves the pixels alone, yet the call still succeeds.
    if (!hollow) {
      TargetLock lock(dst, nullptr);
      FillView(dst, RECT{x, y, x + width, y + height}, RgbOf(color));
    }
    MarkDrawn(dst);
    return TRUE;
  }
  if (rop != SRCCOPY || !ResolveTarget(srcDc, src)) return FALSE;
  {
    TargetLock lock(dst, &src);
    if (!dst.view.Valid() || !src.view.Valid()) return TRUE;
    // Clip in both device spaces at once.
    int dx = x + dst.offset.x, dy = y + dst.offset.y;
    int sx = srcX + src.offset.x, sy = srcY + src.offset.y;
    int w = width, h = height;
    // Cuts one axis to both clips and moves both starts by the same amount, so pixels keep their
    // partners. With d = -5, s = 0, n = 20 and low bounds of 0, the shift is 5, giving d = 0, s =
    // 5 and n = 15. Without any overlap n ends up zero or negative.
    auto clipAxis = [](int& d, int& s, int& n, int dLo, int dHi, int sLo, int sHi) {
      int shift = std::max(dLo - d, sLo - s);
      if (shift > 0) { d += shift; s += shift; n -= shift; }
      n = std::min({n, dHi - d, sHi - s});
    };
    clipAxis(dx, sx, w, dst.clip.left, dst.clip.right, src.clip.left, src.clip.right);
    clipAxis(dy, sy, h, dst.clip.top, dst.clip.bottom, src.clip.top, src.clip.bottom);
    CopyPixels(dst.view, dx, dy, src.view, sx, sy, w, h);
  }
  MarkDrawn(dst);
  return TRUE;
}

BOOL WINAPI StretchBlt(HDC dstDc, int x, int y, int width, int height, HDC srcDc, int srcX, int srcY, int srcWidth,
                       int srcHeight, DWORD rop) {
  if (rop != SRCCOPY) return FALSE;
  // Equal positive sizes need no scaling and take the direct copy.
  if (width == srcWidth && height == srcHeight && width > 0 && height > 0)
    return BitBlt(dstDc, x, y, width, height, srcDc, srcX, srcY, rop);
  DrawTarget dst, src;
  if (!ResolveTarget(dstDc, dst) || !ResolveTarget(srcDc, src)) return FALSE;
  {
    TargetLock lock(dst, &src);
    if (!src.view.Valid()) return TRUE;
    Stretch(dst, x, y, width, height, src.view, src.clip, srcX + src.offset.x, srcY + src.offset.y, srcWidth,
            srcHeight);
  }
  MarkDrawn(dst);
  return TRUE;
}

// Draws from caller memory, so only the destination is locked. For a bottom-up DIB srcY is turned
// to count from the top: with 10 rows, srcY = 0 and srcH = 4 it becomes 10 - 0 - 4 = 6, the lowest
// four rows.
int WINAPI StretchDIBits(HDC dc, int x, int y, int w, int h, int srcX, int srcY, int srcW, int srcH,
                         const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
  if (!info || !bits || usage != DIB_RGB_COLORS || rop != SRCCOPY) return 0;
  PixelView src;
  if (!DibViewOf(info->bmiHeader, bits, src)) return 0;
  DrawTarget dst;
  if (!ResolveTarget(dc, dst)) return 0;
  // Source coordinates of a bottom-up DIB count from its bottom row, as on Windows.
  if (info->bmiHeader.biHeight > 0) srcY = src.height - srcY - srcH;
  {
    TargetLock lock(dst, nullptr);
    Stretch(dst, x, y, w, h, src, RECT{0, 0, src.width, src.height}, srcX, srcY, srcW, srcH);
  }
  MarkDrawn(dst);
  // Reports the full height of the DIB, not the number of rows drawn.
  return src.height;
}

int WINAPI FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  if (!rect) return 0;
  bool hollow;
  COLORREF color = BrushColor(brush, hollow);
  DrawTarget t;
  if (!ResolveTarget(dc, t)) return 0;
  // Tested after the DC is resolved, so a bad DC still fails even with a hollow brush.
  if (hollow) return 1;
  {
    TargetLock lock(t, nullptr);
    FillView(t, *rect, RgbOf(color));
  }
  MarkDrawn(t);
  return 1;
}

COLORREF WINAPI SetPixel(HDC dc, int x, int y, COLORREF color) {
  DrawTarget t;
  if (!ResolveTarget(dc, t)) return CLR_INVALID;
  {
    TargetLock lock(t, nullptr);
    POINT p{x + t.offset.x, y + t.offset.y};
    // The clip is tested under the lock, after it was cut to the surface's current size. A point
    // outside it fails and nothing is marked as drawn.
    if (!t.view.Valid() || !PtInRect(&t.clip, p)) return CLR_INVALID;
    t.view.Set(p.x, p.y, RgbOf(color));
  }
  MarkDrawn(t);
  // Returns the requested colour, not the stored one, which may be coarser in a 16-bit bitmap.
  return color & 0xFFFFFF;
}

COLORREF WINAPI GetPixel(HDC dc, int x, int y) {
  DrawTarget t;
  if (!ResolveTarget(dc, t)) return CLR_INVALID;
  // Held until the return, so the pixel is read from the same buffer its position was checked
  // against.
  TargetLock lock(t, nullptr);
  POINT p{x + t.offset.x, y + t.offset.y};
  if (!t.view.Valid() || !PtInRect(&t.clip, p)) return CLR_INVALID;
  uint32_t v = t.view.Get(p.x, p.y);
  // Swaps back from the pixel order to COLORREF, the reverse of RgbOf, and ignores the top byte.
  return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}
