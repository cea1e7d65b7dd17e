/*
 * Draws into a 32-bit canvas and shows it through the object's own picture. Create allocates the
 * pixel buffer and the record that describes it; before that the canvas is zero by zero and
 * drawing has no effect. Shapes and fills turn a COLORREF into a pixel with ToPixel and write it
 * through PutPixel, while pictures go through DrawArea to the rasteriser. Effects such as Tint
 * edit the bytes in place. m_nWidth and m_nHeight must match the buffer, so Create and ScaleCanvas
 * change them along with it. Picture drawing ends in KeyToTransparent, which cuts out the
 * background colour.
 */
#include "engine/PlaneObject.h"

#include <algorithm>
#include <cstring>

#include "engine/GameCore.h"
#include "engine/PaintMsgIds.h"
#include "engine/Rasteriser.h"

namespace Tarvex {

namespace {
constexpr DWORD kCanvasFlags = 9;

// Stores the low byte first, so 0xFFRRGGBB lands as blue, green, red, alpha whatever the byte
// order of the machine.
void StorePixel(uint8_t* p, DWORD v) {
  p[0] = v & 0xff;
  p[1] = (v >> 8) & 0xff;
  p[2] = (v >> 16) & 0xff;
  p[3] = (v >> 24) & 0xff;
}
// A COLORREF from the B, G, R bytes of a canvas pixel.
COLORREF PixelColour(const uint8_t* p) { return p[2] | (p[1] << 8) | (p[0] << 16); }
}  // namespace

PlaneObject::~PlaneObject() { ReleaseImage(); }

// Both pointers to the record are cleared before it is given away, so neither this object nor its
// picture still refers to it when it is freed. A second call returns at once.
void PlaneObject::ReleaseImage() {
  if (!m_image) return;
  PICIMAGE* image = m_image;
  m_image = nullptr;
  m_pic.SetImage(nullptr);
  // The paint module may hold the canvas record in its cache, so it frees it.
  if (m_pCore && m_pCore->FindModule(MODULE_PAINT)) {
    m_pCore->SendModuleMsg(MODULE_PAINT, TVM_PAINT_RELEASE, reinterpret_cast<intptr_t>(image));
  } else {
    FreeImage(image);
    delete image;
  }
}

void PlaneObject::Create(int width, int height, COLORREF back, CTextPainter* painter) {
  ReleaseImage();
  // The record keeps the cell size in 16-bit fields, so larger sizes are cut to 65535 and negative
  // ones become 0.
  width = std::clamp(width, 0, 0xffff);
  height = std::clamp(height, 0, 0xffff);
  m_dwBackColor = back;
  m_pPainter = painter;
  m_style = TEXTSTYLE{};
  // Text starts at half the canvas height: a canvas 40 high gets size 20.
  m_style.nSize = height / 2;
  m_style.nCellSize = m_style.nSize;
  m_style.nWeight = 400;
  m_style.dwColor = 0;
  m_style.dwWrap = 1;
  m_style.dwAlpha = 255;
  m_nWidth = width;
  m_nHeight = height;
  m_image = new PICIMAGE;
  m_image->dwStamp = 1;
  m_image->wCellWidth = static_cast<uint16_t>(width);
  m_image->wCellHeight = static_cast<uint16_t>(height);
  m_image->dwPixelSize = static_cast<uint32_t>(width) * static_cast<uint32_t>(height) * 4;
  // Zero-filled, and at least one byte long so that an empty canvas still has a buffer.
  m_image->pPixels = new uint8_t[m_image->dwPixelSize ? m_image->dwPixelSize : 1]();
  m_image->dwColorKey = kNoColorKey;
  m_image->wFrameCount = 1;
  m_image->dwFlags = kCanvasFlags;
  m_image->dwCellsPerRow = 1;
  PICINFO info;
  info.dwStamp = 1;
  info.pImage = m_image;
  info.nWidth = width;
  info.nHeight = height;
  info.dwColorKey = kNoColorKey;
  m_pic.SetPicInfo(info);
  SetSize(width, height);
  // Clear comes last because it reads the colour key from the record, the canvas size and the
  // background colour set above.
  Clear();
  Invalidate();
}

// Swaps red and blue: COLORREF 0x000000FF (red) becomes 0xFFFF0000. A colour equal to the key
// keeps its RGB but gets alpha 0.
DWORD PlaneObject::ToPixel(COLORREF colour, COLORREF key) const {
  DWORD rgb = ((colour & 0xff) << 16) | (colour & 0xff00) | ((colour >> 16) & 0xff);
  return colour == key ? rgb : (rgb | 0xff000000u);
}

// Bounds check shared by the pixel calls; null means outside the canvas or no canvas. On a canvas
// 100 wide, (3, 2) is at byte (2 * 100 + 3) * 4 = 812.
uint8_t* PlaneObject::PixelAt(int x, int y) const {
  if (!m_image || x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight) return nullptr;
  return m_image->pPixels + (size_t(y) * m_nWidth + x) * 4;
}

// Drops pixels outside the canvas without a word. It does not mark the picture changed, so callers
// do that once after their loops.
void PlaneObject::PutPixel(int x, int y, DWORD pixel) {
  if (uint8_t* p = PixelAt(x, y)) StorePixel(p, pixel);
}

void PlaneObject::FillRect(int l, int t, int r, int b) {
  DWORD px = ToPixel(m_dwBackColor, GetColorKey());
  l = std::max(l, 0), t = std::max(t, 0), r = std::min(r, m_nWidth), b = std::min(b, m_nHeight);
  for (int y = t; y < b; ++y)
    for (int x = l; x < r; ++x) PutPixel(x, y, px);
  m_pic.MarkChanged();
}

void PlaneObject::Clear() {
  if (!m_image) return;
  // A keyed background is written as 0 in all four bytes, whereas FillRect keeps the colour bytes
  // and zeroes only the alpha.
  DWORD px = (m_dwBackColor == GetColorKey()) ? 0 : ToPixel(m_dwBackColor, GetColorKey());
  for (int y = 0; y < m_nHeight; ++y)
    for (int x = 0; x < m_nWidth; ++x) PutPixel(x, y, px);
  m_pic.MarkChanged();
}

void PlaneObject::SetPixel(int x, int y, COLORREF colour) {
  PutPixel(x, y, ToPixel(colour, GetColorKey()));
  m_pic.MarkChanged();
}

void PlaneObject::SetPixelAlpha(int x, int y, double alpha) {
  // Truncates and then clamps: 0.5 gives 127, and 2.0 gives 255 instead of wrapping in the byte.
  if (uint8_t* p = PixelAt(x, y)) p[3] = static_cast<uint8_t>(std::clamp(static_cast<int>(alpha * 255), 0, 255));
  m_pic.MarkChanged();
}

void PlaneObject::DrawBorder(COLORREF colour, int thickness) {
  DWORD px = ToPixel(colour, GetColorKey());
  thickness = std::clamp(thickness, 0, std::max(m_nWidth, m_nHeight));
  for (int y = 0; y < m_nHeight; ++y)
    for (int x = 0; x < m_nWidth; ++x)
      if (x < thickness || y < thickness || x >= m_nWidth - thickness || y >= m_nHeight - thickness) PutPixel(x, y, px);
  m_pic.MarkChanged();
}

void PlaneObject::DrawDottedBorder(COLORREF colour) {
  // DrawDottedRect draws in the text colour, so the style's colour is borrowed for the call and
  // put back.
  const COLORREF saved = m_style.dwColor;
  m_style.dwColor = colour;
  DrawDottedRect(0, 0, m_nWidth, m_nHeight);
  m_style.dwColor = saved;
}

void PlaneObject::DrawLine(int x1, int y1, int x2, int y2) {
  DWORD px = ToPixel(m_style.dwColor, GetColorKey());
  int dx = x2 - x1, dy = y2 - y1;
  // One pixel per step along the longer axis leaves no gaps. From (0, 0) to (4, 2) there are 4
  // steps and y runs 0, 0, 1, 1, 2; both end points are drawn. Equal end points give 0 steps and
  // are handled apart to avoid dividing by zero.
  int steps = std::max(std::abs(dx), std::abs(dy));
  if (steps == 0) {
    PutPixel(x1, y1, px);
  } else {
    for (int i = 0; i <= steps; ++i)
      PutPixel(x1 + static_cast<int>(static_cast<long long>(dx) * i / steps),
               y1 + static_cast<int>(static_cast<long long>(dy) * i / steps), px);
  }
  m_pic.MarkChanged();
}

// The right and bottom edges are exclusive. Edges are tested against the unclipped rectangle, so
// one that reaches past the canvas shows no false edge at the canvas border.
void PlaneObject::DrawRect(int l, int t, int r, int b, BOOL filled) {
  DWORD px = ToPixel(m_style.dwColor, GetColorKey());
  for (int y = std::max(t, 0); y < std::min(b, m_nHeight); ++y)
    for (int x = std::max(l, 0); x < std::min(r, m_nWidth); ++x)
      if (filled || x == l || x == r - 1 || y == t || y == b - 1) PutPixel(x, y, px);
  m_pic.MarkChanged();
}

void PlaneObject::DrawDottedRect(int l, int t, int r, int b) {
  DWORD px = ToPixel(m_style.dwColor, GetColorKey());
  for (int x = l; x < r; x += 2) {
    PutPixel(x, t, px);
    PutPixel(x, b - 1, px);
  }
  for (int y = t; y < b; y += 2) {
    PutPixel(l, y, px);
    PutPixel(r - 1, y, px);
  }
  m_pic.MarkChanged();
}

void PlaneObject::DrawArea(const PICINFO& pic, int sl, int st, int sw, int sh, int dx, int dy, int dw, int dh,
                           double alpha) {
  const PICIMAGE* image = pic.pImage;
  if (!m_image || !image || pic.nFrame < 0 || sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
  if (sl < 0 || st < 0 || sl >= image->wCellWidth || st >= image->wCellHeight) return;
  // Frames lie below one another in the image: with cells 32 high, row 5 of frame 2 is row 69. The
  // sum is made in 64 bits and checked because the rasteriser takes an int.
  const int64_t top = int64_t{image->wCellHeight} * pic.nFrame + st;
  if (top > INT32_MAX) return;
  const SURFACE canvas{m_image->pPixels, m_nWidth, m_nHeight, 4, kNoColorKey};
  // The rasteriser places by centre: left = centre - (w + 1) / 2.
  DRAW_XFORM xform;
  // Adding the same rounded half that the rasteriser subtracts gives back dx for odd and even
  // widths: dx 10 and dw 5 give centre 13, and 13 - 3 = 10.
  xform.nCenterX = dx + (dw + 1) / 2;
  xform.nCenterY = dy + (dh + 1) / 2;
  xform.nWidth = dw;
  xform.nHeight = dh;
  xform.nRadius = DrawRadius(dw, dh);
  DrawImage(canvas, xform, *image, sl, static_cast<int>(top), sw, sh, alpha, pic.dwColorKey);
  m_pic.MarkChanged();
}

void PlaneObject::DrawPicture(const PICINFO& pic, int x, int y, int w, int h, double alpha) {
  if (w == 0) w = m_nWidth;
  if (h == 0) h = m_nHeight;
  if (w < 0) w = pic.nWidth;
  if (h < 0) h = pic.nHeight;
  DrawArea(pic, pic.nLeft, pic.nTop, pic.nWidth, pic.nHeight, x, y, w, h, alpha);
  KeyToTransparent();
}

void PlaneObject::DrawThreeParts(const PICINFO& first, const PICINFO& middle, const PICINFO& last) {
  const int top = first.nHeight, bottom = last.nHeight;
  // On a canvas 100 high, ends of 20 and 30 leave the middle 50 rows from row 20. When the ends
  // fill the canvas exactly, the middle has height 0 and DrawArea skips it.
  if (top + bottom <= m_nHeight) {
    DrawArea(first, first.nLeft, first.nTop, first.nWidth, top, 0, 0, m_nWidth, top);
    DrawArea(middle, middle.nLeft, middle.nTop, middle.nWidth, middle.nHeight, 0, top, m_nWidth,
             m_nHeight - top - bottom);
    DrawArea(last, last.nLeft, last.nTop, last.nWidth, bottom, 0, m_nHeight - bottom, m_nWidth, bottom);
  } else {
    // Too low for both ends: the outer halves of the two ends meet in the middle.
    const int half = m_nHeight / 2;
    // The last picture skips bottom / 2 rows and draws the rest, so an odd height loses no row: 21
    // skips 10 and draws 11.
    const int firstHalf = top / 2, lastHalf = bottom - bottom / 2;
    DrawArea(first, first.nLeft, first.nTop, first.nWidth, firstHalf, 0, 0, m_nWidth, half);
    DrawArea(last, last.nLeft, last.nTop + bottom / 2, last.nWidth, lastHalf, 0, half, m_nWidth, m_nHeight - half);
  }
  KeyToTransparent();
}

void PlaneObject::DrawSlicedV(const PICINFO& pic) {
  if (!pic.pImage) return;
  // The offset is signed and a negative one shortens the cap. If the used area fills a cell of 20
  // and the offset is -4, the cap is 6: rows 0-5 and 14-19 keep their height and the 8 rows
  // between are stretched.
  const int cap = pic.pImage->sOffsetY + (pic.nHeight + 1) / 2;
  const int cell = pic.pImage->wCellHeight;
  if (2 * cap < m_nHeight) {
    DrawArea(pic, pic.nLeft, pic.nTop, pic.nWidth, cap, 0, 0, m_nWidth, cap);
    DrawArea(pic, pic.nLeft, pic.nTop + cap, pic.nWidth, cell - 2 * cap, 0, cap, m_nWidth, m_nHeight - 2 * cap);
    DrawArea(pic, pic.nLeft, pic.nTop + pic.nHeight - cap, pic.nWidth, cap, 0, m_nHeight - cap, m_nWidth, cap);
  } else {
    // The caps leave no room for a middle, so each half of the picture is scaled into its half of
    // the canvas.
    const int half = m_nHeight / 2, srcHalf = pic.nHeight / 2;
    DrawArea(pic, pic.nLeft, pic.nTop, pic.nWidth, srcHalf, 0, 0, m_nWidth, half);
    DrawArea(pic, pic.nLeft, pic.nTop + srcHalf, pic.nWidth, pic.nHeight - srcHalf, 0, half, m_nWidth,
             m_nHeight - half);
  }
  KeyToTransparent();
}

void PlaneObject::DrawSlicedH(const PICINFO& pic) {
  if (!pic.pImage) return;
  // The same split as DrawSlicedV, turned to columns: the caps keep their width and the height is
  // stretched to the canvas.
  const int cap = pic.pImage->sOffsetX + (pic.nWidth + 1) / 2;
  const int cell = pic.pImage->wCellWidth;
  if (2 * cap < m_nWidth) {
    DrawArea(pic, pic.nLeft, pic.nTop, cap, pic.nHeight, 0, 0, cap, m_nHeight);
    DrawArea(pic, pic.nLeft + cap, pic.nTop, cell - 2 * cap, pic.nHeight, cap, 0, m_nWidth - 2 * cap, m_nHeight);
    DrawArea(pic, pic.nLeft + pic.nWidth - cap, pic.nTop, cap, pic.nHeight, m_nWidth - cap, 0, cap, m_nHeight);
  } else {
    const int half = m_nWidth / 2, srcHalf = pic.nWidth / 2;
    DrawArea(pic, pic.nLeft, pic.nTop, srcHalf, pic.nHeight, 0, 0, half, m_nHeight);
    DrawArea(pic, pic.nLeft + srcHalf, pic.nTop, pic.nWidth - srcHalf, pic.nHeight, half, 0, m_nWidth - half,
             m_nHeight);
  }
  KeyToTransparent();
}

void PlaneObject::InvertRect(int l, int t, int r, int b) {
  for (int y = std::max(t, 0); y < std::min(b, m_nHeight); ++y)
    for (int x = std::max(l, 0); x < std::min(r, m_nWidth); ++x) {
      uint8_t* p = PixelAt(x, y);
      // Transparent pixels keep their colour bytes. A visible pixel whose inverse equals the
      // background colour turns transparent in the closing KeyToTransparent.
      if (p[3] == 0) continue;
      p[0] = 255 - p[0], p[1] = 255 - p[1], p[2] = 255 - p[2];
    }
  m_pic.MarkChanged();
  KeyToTransparent();
}

void PlaneObject::ScaleCanvas(int w, int h) {
  if (!m_image || w < 1 || h < 1) return;
  w = std::min(w, 0xffff);
  h = std::min(h, 0xffff);
  const size_t bytes = size_t(w) * h * 4;
  auto* pixels = new uint8_t[bytes]();
  // The old buffer is the source of the scaling, so it is freed only after the copy. An empty old
  // canvas leaves the new one zeroed.
  if (m_nWidth > 0 && m_nHeight > 0) {
    const auto scaled = ScaleNearest(reinterpret_cast<const uint32_t*>(m_image->pPixels), m_nWidth, m_nHeight, 0, 0,
                                     m_nWidth, m_nHeight, w, h);
    if (scaled) std::memcpy(pixels, scaled.get(), bytes);
  }
  delete[] m_image->pPixels;
  // Pointers obtained earlier from GetPixels are invalid from here on. The record itself stays the
  // same object; only its buffer and sizes change.
  m_image->pPixels = pixels;
  m_image->dwPixelSize = static_cast<uint32_t>(bytes);
  m_image->wCellWidth = static_cast<uint16_t>(w);
  m_image->wCellHeight = static_cast<uint16_t>(h);
  m_nWidth = w;
  m_nHeight = h;
  m_pic.SetSize(w, h);
  SetSize(w, h);
  m_pic.MarkChanged();
}

// Compares the colour bytes exactly with m_dwBackColor and ignores the current alpha. The colour
// bytes stay, so GetPixel still reports them, and changing the background colour later does not
// bring the alpha back.
void PlaneObject::KeyToTransparent() {
  for (int y = 0; y < m_nHeight; ++y)
    for (int x = 0; x < m_nWidth; ++x) {
      uint8_t* p = PixelAt(x, y);
      if (PixelColour(p) == m_dwBackColor) p[3] = 0;
    }
  m_pic.MarkChanged();
  Invalidate();
}

// Mixes each channel by weight k out of 255: amount 0.5 gives k = 127, so a channel of 200 tinted
// with 0 becomes 200 * 128 / 256 = 100. Alpha is left alone and transparent pixels are skipped.
void PlaneObject::Tint(COLORREF colour, double amount) {
  int k = static_cast<int>(amount * 255);
  int cb = (colour >> 16) & 0xff, cg = (colour >> 8) & 0xff, cr = colour & 0xff;
  for (int y = 0; y < m_nHeight; ++y)
    for (int x = 0; x < m_nWidth; ++x) {
      uint8_t* p = PixelAt(x, y);
      if (p[3] == 0) continue;
      p[0] = static_cast<uint8_t>((cb * k + p[0] * (255 - k)) / 256);
      p[1] = static_cast<uint8_t>((cg * k + p[1] * (255 - k)) / 256);
      p[2] = static_cast<uint8_t>((cr * k + p[2] * (255 - k)) / 256);
    }
  m_pic.MarkChanged();
}

void PlaneObject::ApplyMask(const PICINFO& mask) {
  const PICIMAGE* img = mask.pImage;
  // The loop uses the same x and y for mask and canvas, so a mask whose cell differs in size is
  // ignored.
  if (!img || img->wCellWidth != m_nWidth || img->wCellHeight != m_nHeight) return;
  if (img->pPalette && !(img->dwFlags & PIC_PAL16)) return;
  CDexPic m;
  m.SetPicInfo(mask);
  for (int y = 0; y < m_nHeight; ++y)
    for (int x = 0; x < m_nWidth; ++x)
      if (m.GetAlphaAt(x, y) == 0) PixelAt(x, y)[3] = 0;
  m_pic.MarkChanged();
}

// Halves the colours with integer division, 255 to 127, and leaves alpha alone. Repeated calls
// darken further.
void PlaneObject::Darken() {
  for (int y = 0; y < m_nHeight; ++y)
    for (int x = 0; x < m_nWidth; ++x) {
      uint8_t* p = PixelAt(x, y);
      if (p[3] == 0) continue;
      p[0] /= 2, p[1] /= 2, p[2] /= 2;
    }
  m_pic.MarkChanged();
}

void PlaneObject::SetColorKey(COLORREF colour) {
  if (m_image) m_image->dwColorKey = colour;
  KeyToTransparent();
}

void PlaneObject::SetTextColor(COLORREF colour, double alpha) {
  m_style.dwColor = colour;
  m_style.dwAlpha = static_cast<uint32_t>(std::clamp(static_cast<int>(alpha * 255), 0, 255));
}

// Black also reads as 0, so the result alone cannot tell a black pixel from a point outside the
// canvas.
COLORREF PlaneObject::GetPixel(int x, int y) const {
  const uint8_t* p = PixelAt(x, y);
  return p ? PixelColour(p) : 0;
}

int PlaneObject::GetPixelAlpha(int x, int y) const {
  const uint8_t* p = PixelAt(x, y);
  return p ? p[3] : 0;
}

}  // namespace Tarvex
