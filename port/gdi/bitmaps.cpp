// Bitmaps and DIB sections: creation, pixel access in device and DIB layouts, GetObject,
// DeleteObject.
#include <algorithm>
#include <cstring>
#include <limits>

#include "port/gdi/gdi_objects.h"

using namespace port::detail;

namespace {

// Largest side accepted. It also keeps the bit count of a row small: 32768 * 32 is 1048576, well
// within an int.
constexpr int kMaxSide = 32768;

// The 16-bit layout depends on the kind of bitmap: 5-5-5 for a DIB, 5-6-5 for a device bitmap. On
// false, out is not written.
bool FormatOf(int bitsPerPixel, bool dib, PixelFormat& out) {
  switch (bitsPerPixel) {
    case 32: out = PixelFormat::Bgrx32; return true;
    case 24: out = PixelFormat::Bgr24; return true;
    case 16: out = dib ? PixelFormat::Rgb555 : PixelFormat::Rgb565; return true;
    default: return false;
  }
}

// Device rows are padded to 2 bytes: 3 pixels at 24 bits are 72 bits, (72 + 15) / 16 = 5 words, so
// 10 bytes.
int DeviceStride(int width, int bpp) { return ((width * bpp + 15) / 16) * 2; }
// DIB rows are padded to 4 bytes: the same 72 bits give (72 + 31) / 32 = 3, so 12 bytes.
int DibStride(int width, int bpp) { return ((width * bpp + 31) / 32) * 4; }

// The single place where bitmap storage is sized. Sides must be 1 to kMaxSide and the depth one
// that FormatOf knows, else the result is null. Pixels start as zero, which is black.
std::shared_ptr<BitmapObject> MakeBitmap(int width, int height, int bpp, bool dib, bool bottomUp) {
  PixelFormat format;
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || !FormatOf(bpp, dib, format))
    return nullptr;
  auto b = std::make_shared<BitmapObject>();
  b->type = OBJ_BITMAP;
  b->width = width;
  b->height = height;
  b->bitsPerPixel = bpp;
  b->format = format;
  b->dib = dib;
  b->bottomUp = bottomUp;
  b->stride = dib ? DibStride(width, bpp) : DeviceStride(width, bpp);
  b->storage.assign(static_cast<size_t>(b->stride) * static_cast<size_t>(height), 0);
  return b;
}

// A view of caller-owned DIB rows described by a header; false when unsupported.
bool DibView(const BITMAPINFOHEADER& h, const void* bits, PixelView& out) {
  PixelFormat format;
  if (h.biCompression != BI_RGB || h.biWidth <= 0 || h.biHeight == 0 || h.biWidth > kMaxSide ||
      h.biHeight > kMaxSide || h.biHeight < -kMaxSide || !FormatOf(h.biBitCount, true, format))
    return false;
  // The lower bound was checked first, so the most negative int never gets negated here.
  const int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  const int stride = DibStride(h.biWidth, h.biBitCount);
  // PixelView has one writable pointer for both uses, hence the cast. Callers that passed
  // read-only bits must only read through the view.
  auto* base = static_cast<uint8_t*>(const_cast<void*>(bits));
  out.width = h.biWidth;
  out.height = height;
  out.format = format;
  // row0 is the top row of the picture. In a bottom-up DIB that is the last row in memory: with
  // 100 rows of 12 bytes it is base + 1188, and step is -12 to walk back.
  out.row0 = h.biHeight < 0 ? base : base + static_cast<size_t>(stride) * (height - 1);
  out.step = h.biHeight < 0 ? stride : -stride;
  return true;
}

// Scan lines [start, start + lines) of a DIB count from its first row in memory: the
// bottom row for a bottom-up DIB, the top row for a top-down one.
int CopyDibLines(BitmapObject& bmp, UINT start, UINT lines, const BITMAPINFOHEADER& h, void* bits, bool toDib) {
  PixelView dib;
  // Lines are copied one to one without scaling, so the widths must match. Heights may differ.
  if (!DibView(h, bits, dib) || dib.width != bmp.width) return 0;
  const bool bottomUp = h.biHeight > 0;
  PixelView mem = bmp.View();
  int copied = 0;
  for (UINT i = 0; i < lines; ++i) {
    // Widened so that a start near the top of the UINT range cannot wrap round to a low line.
    const long long line = static_cast<long long>(start) + i;
    if (line >= dib.height || line >= bmp.height) break;
    const int y = bottomUp ? static_cast<int>(dib.height - 1 - line) : static_cast<int>(line);
    const int by = bottomUp ? static_cast<int>(bmp.height - 1 - line) : static_cast<int>(line);
    if (toDib)
      CopyPixels(dib, 0, y, mem, 0, by, dib.width, 1);
    else
      CopyPixels(mem, 0, by, dib, 0, y, dib.width, 1);
    ++copied;
  }
  // May be less than asked for, because the loop stops at the end of the shorter side.
  return copied;
}

}  // namespace

// The DC is not consulted: the result has 32 bits per pixel whatever is selected there.
HBITMAP WINAPI CreateCompatibleBitmap(HDC, int width, int height) {
  auto b = MakeBitmap(width, height, 32, false, false);
  return b ? static_cast<HBITMAP>(AddGdiObject(b)) : nullptr;
}

HBITMAP WINAPI CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  if (planes != 1) return nullptr;
  auto b = MakeBitmap(width, height, static_cast<int>(bitsPerPixel), false, false);
  if (!b) return nullptr;
  // Copies the full storage, so the caller must supply stride * height bytes: a 3 x 2 bitmap at 24
  // bits needs 10 * 2 = 20. Without bits the bitmap stays black.
  if (bits) std::memcpy(b->storage.data(), bits, b->storage.size());
  return static_cast<HBITMAP>(AddGdiObject(b));
}

// Refuses file-mapping sections and palette colours. The caller's pointer is cleared first, so it
// is null after any failure.
HBITMAP WINAPI CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD) {
  if (bits) *bits = nullptr;
  if (!info || section || usage != DIB_RGB_COLORS) return nullptr;
  const auto& h = info->bmiHeader;
  if (h.biCompression != BI_RGB || h.biHeight == 0 || h.biHeight < -kMaxSide) return nullptr;
  auto b = MakeBitmap(h.biWidth, h.biHeight < 0 ? -h.biHeight : h.biHeight, h.biBitCount, true, h.biHeight > 0);
  if (!b) return nullptr;
  // Hands out the object's own buffer, so the caller draws straight into the bitmap. The pointer
  // is good only while the object lives and its storage is not reallocated.
  if (bits) *bits = b->storage.data();
  return static_cast<HBITMAP>(AddGdiObject(b));
}

LONG WINAPI SetBitmapBits(HBITMAP bitmap, DWORD bytes, const void* bits) {
  auto b = FindGdiAs<BitmapObject>(bitmap);
  if (!b || !bits) return 0;
  // Rows arrive top first at the device stride; a DIB keeps its own row order and stride.
  const int srcStride = DeviceStride(b->width, b->bitsPerPixel);
  // Pixel bytes without padding, so padding from the source does not reach the bitmap's rows.
  const int rowBytes = b->width * BytesPerPixel(b->format);
  PixelView v = b->View();
  const auto* src = static_cast<const uint8_t*>(bits);
  LONG copied = 0;
  for (int y = 0; y < b->height; ++y) {
    const size_t at = static_cast<size_t>(y) * srcStride;
    if (at >= bytes) break;
    const size_t n = std::min<size_t>(rowBytes, bytes - at);
    std::memcpy(v.Row(y), src + at, n);
    // Counts the padding consumed as well. For a 3 x 2 bitmap at 24 bits and 15 bytes, row 0
    // copies 9 but counts 10, row 1 copies and counts 5, and the result is 15.
    copied += static_cast<LONG>(std::min<size_t>(srcStride, bytes - at));
  }
  return copied;
}

// The reverse of SetBitmapBits: rows go out top first at the device stride, whatever the bitmap's
// own order, and stop when the buffer is full.
LONG WINAPI GetBitmapBits(HBITMAP bitmap, LONG bytes, LPVOID bits) {
  auto b = FindGdiAs<BitmapObject>(bitmap);
  if (!b || !bits || bytes <= 0) return 0;
  const int dstStride = DeviceStride(b->width, b->bitsPerPixel);
  const int rowBytes = b->width * BytesPerPixel(b->format);
  PixelView v = b->View();
  auto* dst = static_cast<uint8_t*>(bits);
  LONG copied = 0;
  for (int y = 0; y < b->height; ++y) {
    const size_t at = static_cast<size_t>(y) * dstStride;
    if (at >= static_cast<size_t>(bytes)) break;
    const size_t room = static_cast<size_t>(bytes) - at;
    std::memcpy(dst + at, v.Row(y), std::min<size_t>(rowBytes, room));
    // Clears the padding at the end of the row, as far as the buffer reaches, so the caller gets
    // no leftover bytes.
    if (room > static_cast<size_t>(rowBytes)) std::memset(dst + at + rowBytes, 0, std::min<size_t>(dstStride - rowBytes, room - rowBytes));
    copied += static_cast<LONG>(std::min<size_t>(dstStride, room));
  }
  return copied;
}

int WINAPI GetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO info, UINT usage) {
  auto b = FindGdiAs<BitmapObject>(bitmap);
  if (!b || !info || usage != DIB_RGB_COLORS) return 0;
  auto& h = info->bmiHeader;
  // Without a buffer this is a query that fills in the header. A bit count set by the caller is
  // kept, so biSizeImage is worked out for that depth; 0 takes the bitmap's own. The positive
  // height describes a bottom-up DIB.
  if (!bits) {
    h.biWidth = b->width;
    h.biHeight = b->height;
    h.biPlanes = 1;
    if (h.biBitCount == 0) h.biBitCount = static_cast<WORD>(b->bitsPerPixel);
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>(DibStride(b->width, h.biBitCount) * b->height);
    return b->height;
  }
  return CopyDibLines(*b, start, lines, h, bits, true);
}

int WINAPI SetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info,
                     UINT usage) {
  auto b = FindGdiAs<BitmapObject>(bitmap);
  if (!b || !info || !bits || usage != DIB_RGB_COLORS) return 0;
  // The const can be cast away because with toDib false the caller's rows are only read.
  return CopyDibLines(*b, start, lines, info->bmiHeader, const_cast<void*>(bits), false);
}

// Answers for bitmaps only; other objects give 0.
int WINAPI GetObjectA(HGDIOBJ object, int size, LPVOID out) {
  auto o = FindGdiObject(object);
  if (!o) return 0;
  if (auto b = std::dynamic_pointer_cast<BitmapObject>(o)) {
    BITMAP bm{};
    bm.bmType = 0;
    bm.bmWidth = b->width;
    bm.bmHeight = b->height;
    bm.bmWidthBytes = b->dib ? b->stride : DeviceStride(b->width, b->bitsPerPixel);
    bm.bmPlanes = 1;
    bm.bmBitsPixel = static_cast<WORD>(b->bitsPerPixel);
    bm.bmBits = b->dib ? b->storage.data() : nullptr;
    // A null buffer asks for the size needed, which is larger for a DIB section.
    if (!out) return b->dib ? static_cast<int>(sizeof(DIBSECTION)) : static_cast<int>(sizeof(BITMAP));
    // A DIB section with a buffer too small for DIBSECTION still gets the plain BITMAP below, if
    // that fits.
    if (b->dib && size >= static_cast<int>(sizeof(DIBSECTION))) {
      DIBSECTION ds{};
      ds.dsBm = bm;
      ds.dsBmih.biSize = sizeof(BITMAPINFOHEADER);
      ds.dsBmih.biWidth = b->width;
      // The sign carries the row order: negative means top-down.
      ds.dsBmih.biHeight = b->bottomUp ? b->height : -b->height;
      ds.dsBmih.biPlanes = 1;
      ds.dsBmih.biBitCount = static_cast<WORD>(b->bitsPerPixel);
      ds.dsBmih.biCompression = BI_RGB;
      ds.dsBmih.biSizeImage = static_cast<DWORD>(b->storage.size());
      std::memcpy(out, &ds, sizeof ds);
      return sizeof ds;
    }
    if (size < static_cast<int>(sizeof(BITMAP))) return 0;
    std::memcpy(out, &bm, sizeof bm);
    return sizeof bm;
  }
  return 0;
}

DWORD WINAPI GetObjectType(HGDIOBJ object) {
  auto o = FindGdiObject(object);
  return o ? o->type : 0;
}

HBRUSH WINAPI CreateSolidBrush(COLORREF color) {
  auto b = std::make_shared<BrushObject>();
  b->type = OBJ_BRUSH;
  // Drops the high byte, so only the blue, green and red bytes are kept.
  b->color = color & 0xFFFFFF;
  return static_cast<HBRUSH>(AddGdiObject(b));
}

// The order of the tests matters: stock objects report success but stay, then DCs and bitmaps
// still selected into a DC are refused, and only what remains is removed from the table.
BOOL WINAPI DeleteObject(HGDIOBJ object) {
  auto o = FindGdiObject(object);
  if (!o) return FALSE;
  if (o->stock) return TRUE;  // stock objects stay
  if (o->type == OBJ_DC || o->type == OBJ_MEMDC) return FALSE;
  if (auto b = std::dynamic_pointer_cast<BitmapObject>(o); b && b->selectedIn) return FALSE;
  return RemoveGdiObject(object) ? TRUE : FALSE;
}

namespace port::detail {
// Gives blit.cpp access to the function in the unnamed namespace. That file repeats the
// declaration by hand, so change the signature in both places.
bool DibViewOf(const BITMAPINFOHEADER& h, const void* bits, PixelView& out) { return DibView(h, bits, out); }
}  // namespace port::detail
