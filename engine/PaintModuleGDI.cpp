/*
 * Composes the view in memory and shows it through a GDI bitmap. PaintFrame restores the dirty
 * rectangles of the work buffer from the background, draws the items over them, copies the same
 * rectangles to the output, and Present converts the output into the bitmap that Blit later copies
 * to a window. SetViewSize must have built the buffers first; until then frames are freed without
 * being drawn. Pictures enter the base class's cache through LoadImage.
 */
#include "engine/PaintModuleGDI.h"

#include <algorithm>
#include <cstring>

#include "engine/EngineLog.h"
#include "engine/GameCore.h"
#include "engine/Rasteriser.h"
#include "engine/ResourceModule.h"
#include "port/mfc.h"
#include "port/win32.h"

namespace Tarvex {

namespace {

constexpr UINT TVM_ERR_BAD_DEPTH = 1006;
constexpr int kPaintModuleLoadedValue = 18;

// Bytes of one row at a device bitmap's depth: rows are padded to 2 bytes.
int DeviceRowBytes(int width, int bitsPerPixel) { return ((width * bitsPerPixel + 15) / 16) * 2; }

}  // namespace

// After Uninit this finds nothing left to release, because ReleaseSurfaces empties the buffers and
// nulls its handles.
PaintModuleGDI::~PaintModuleGDI() { ReleaseSurfaces(); }

BOOL PaintModuleGDI::Init() {
  const BOOL ok = PaintModule::Init();
  if (ok) WriteRunLog("GDI PaintModule Load!");
  if (GetCore()) GetCore()->SetIntValue(kPaintModuleLoadedValue, 1);
  return ok;
}

void PaintModuleGDI::Uninit() {
  ReleaseSurfaces();
  PaintModule::Uninit();
}

int PaintModuleGDI::OnMessage(UINT message, intptr_t param1, intptr_t param2) {
  if (message == TVM_PAINT_BLIT) {
    auto* dc = reinterpret_cast<CDC*>(param1);
    // A null CDC is passed on as a null HDC, which makes Blit use the main window.
    Blit(dc ? dc->m_hDC : nullptr);
    return 0;
  }
  return PaintModule::OnMessage(message, param1, param2);
}

void PaintModuleGDI::ReleaseSurfaces() {
  m_background = {};
  m_work = {};
  m_output = {};
  m_convert = {};
  // The original object is selected back first, because GDI does not delete a bitmap that is still
  // selected into a DC.
  if (m_hMemDC) {
    ::SelectObject(m_hMemDC, m_hOldObject);
    ::DeleteDC(m_hMemDC);
    m_hMemDC = nullptr;
    m_hOldObject = nullptr;
  }
  if (m_hBitmap) {
    ::DeleteObject(m_hBitmap);
    m_hBitmap = nullptr;
  }
}

void PaintModuleGDI::SetViewSize(int width, int height) {
  // The output check lets the same size rebuild the surfaces after Uninit, which releases them but
  // keeps the stored width and height.
  if (width == m_nViewWidth && height == m_nViewHeight && !m_output.empty()) return;
  ReleaseSurfaces();
  m_nViewWidth = std::max(width, 0);
  m_nViewHeight = std::max(height, 0);
  // A view without area keeps all buffers empty, and the drawing methods test for that.
  if (m_nViewWidth == 0 || m_nViewHeight == 0) return;
  const size_t pixels = size_t(m_nViewWidth) * m_nViewHeight;
  m_background.assign(pixels, 0);
  m_work.assign(pixels, 0);
  m_output.assign(pixels, 0);
  // Only depths other than 32 need converted rows. At 24 bits, 5 pixels take 15 bytes, padded to
  // 16.
  if (m_nScreenDepth != 32) m_convert.assign(size_t(DeviceRowBytes(m_nViewWidth, m_nScreenDepth)) * m_nViewHeight, 0);

  HWND main = GetCore() ? GetCore()->GetMainWnd() : nullptr;
  HDC windowDC = ::GetDC(main);
  m_hMemDC = ::CreateCompatibleDC(windowDC);
  ::SetGraphicsMode(m_hMemDC, GM_ADVANCED);
  // The port's compatible bitmaps are 32-bit; other screen depths get a device bitmap of
  // their own depth.
  m_hBitmap = m_nScreenDepth == 32 ? ::CreateCompatibleBitmap(windowDC, m_nViewWidth, m_nViewHeight)
                                   : ::CreateBitmap(m_nViewWidth, m_nViewHeight, 1, m_nScreenDepth, nullptr);
  // The previous object is kept because ReleaseSurfaces must select it again before deleting the
  // DC.
  m_hOldObject = ::SelectObject(m_hMemDC, m_hBitmap);
  ::SetBkMode(m_hMemDC, TRANSPARENT);
  ::ReleaseDC(main, windowDC);
}

DRAW_XFORM PaintModuleGDI::MakeDrawTransform(const DRAW_ITEM& item) const {
  const OBJSTATE& s = item.state;
  DRAW_XFORM x;
  x.rotation = s.rotation;
  x.rcClip = s.rcClip;
  // Moves scene coordinates so that the list's centre falls on the middle of the view. With a view
  // 800 wide and a centre of 1000, an object at 1100 lands at 500.
  x.nCenterX = static_cast<int32_t>(s.x - m_nCenterX + m_nViewWidth / 2);
  x.nCenterY = static_cast<int32_t>(s.y - m_nCenterY + m_nViewHeight / 2);
  x.nObjectX = static_cast<int32_t>(s.x);
  x.nObjectY = static_cast<int32_t>(s.y);
  x.dwFlags = s.dwFlags;
  x.nWidth = static_cast<int32_t>(s.width);
  x.nHeight = static_cast<int32_t>(s.height);
  x.nRadius = DrawRadius(x.nWidth, x.nHeight);
  return x;
}

// The clamped rectangle is written back for the caller. In a view 800 wide, -10 to 50 becomes 0 to
// 50, and 900 to 950 becomes the empty 800 to 800.
void PaintModuleGDI::CopyBufferRect(RECT& r, const uint32_t* from, uint32_t* to) const {
  r.left = std::max<LONG>(r.left, 0);
  r.right = std::min<LONG>(r.right, m_nViewWidth);
  r.top = std::max<LONG>(r.top, 0);
  r.bottom = std::min<LONG>(r.bottom, m_nViewHeight);
  // Keeps left from passing right when the rectangle lies wholly outside, which would turn the
  // unsigned copy length into a huge number.
  r.left = std::min(r.left, r.right);
  r.top = std::min(r.top, r.bottom);
  if (!from || !to || r.right == r.left) return;
  for (LONG y = r.top; y < r.bottom; ++y) {
    const size_t at = size_t(y) * m_nViewWidth + r.left;
    std::memcpy(to + at, from + at, size_t(r.right - r.left) * 4);
  }
}

// Takes ownership of the list and frees it even when there is no view to draw into, so the caller
// must not touch it afterwards.
void PaintModuleGDI::PaintFrame(DRAW_LIST* list) {
  if (!list) return;
  m_nCenterX = list->nCenterX;
  m_nCenterY = list->nCenterY;
  if (!m_output.empty()) {
    // Erases what earlier frames left in these areas. It also clamps the rectangles in the list,
    // and the later copy and InvalidateRect use the clamped values.
    for (int i = 0; i < list->nRectCount; ++i) CopyBufferRect(list->pRects[i], m_background.data(), m_work.data());
    // Items are drawn whole; only the dirty rectangles reach the output.
    for (DRAW_ITEM* item = list->pFirst; item; item = item->pNext) DrawItem(item, item->pPic);
    // Item pixels outside the rectangles stay in the work buffer only; they are overwritten from
    // the background once a later rectangle covers them.
    for (int i = 0; i < list->nRectCount; ++i) CopyBufferRect(list->pRects[i], m_work.data(), m_output.data());
    Present();
    HWND main = GetCore() ? GetCore()->GetMainWnd() : nullptr;
    if (main)
      for (int i = 0; i < list->nRectCount; ++i) ::InvalidateRect(main, &list->pRects[i], FALSE);
  }
  FreeDrawList(list);
}

void PaintModuleGDI::DrawItem(DRAW_ITEM* item, CDexPic* pic) {
  if (!item || !pic) return;
  // A picture whose record was unloaded is drawn as soon as it is rebound.
  if (pic->IsValid() || RefreshPicture(pic)) DrawPicture(item, pic);
}

void PaintModuleGDI::DrawPicture(DRAW_ITEM* item, CDexPic* pic) {
  if (m_work.empty()) return;
  PICINFO info;
  pic->GetPicInfo(&info);
  if (!info.pImage || info.nFrame < 0) return;
  const SURFACE target{reinterpret_cast<uint8_t*>(m_work.data()), m_nViewWidth, m_nViewHeight, m_nScreenDepth / 8,
                       kNoColorKey};
  DRAW_XFORM xform = MakeDrawTransform(*item);
  // Finds the source row in a vertical stack of cells: height 64, frame 3 and nTop 5 give 197. The
  // 64-bit product cannot overflow before the range check.
  const int64_t top = int64_t{info.pImage->wCellHeight} * info.nFrame + info.nTop;
  if (top > INT32_MAX) return;
  DrawImage(target, xform, *info.pImage, info.nLeft, static_cast<int>(top), info.nWidth, info.nHeight,
            item->state.alpha, info.dwColorKey);
}

BOOL PaintModuleGDI::Blit(HDC dc) {
  if (!m_hMemDC) return FALSE;
  // The bitmap stays selected in the memory DC, so the DC serves directly as the blit source.
  if (dc) return ::BitBlt(dc, 0, 0, m_nViewWidth, m_nViewHeight, m_hMemDC, 0, 0, SRCCOPY);
  HWND main = GetCore() ? GetCore()->GetMainWnd() : nullptr;
  if (!main) return FALSE;
  HDC windowDC = ::GetDC(main);
  const BOOL ok = ::BitBlt(windowDC, 0, 0, m_nViewWidth, m_nViewHeight, m_hMemDC, 0, 0, SRCCOPY);
  ::ReleaseDC(main, windowDC);
  return ok;
}

void PaintModuleGDI::Present() {
  if (!m_hBitmap || m_output.empty()) return;
  const int w = m_nViewWidth, h = m_nViewHeight;
  switch (m_nScreenDepth) {
    case 32: ::SetBitmapBits(m_hBitmap, static_cast<DWORD>(size_t(w) * h * 4), m_output.data()); return;
    case 24: {
      const int stride = DeviceRowBytes(w, 24);
      for (int y = 0; y < h; ++y) {
        const uint32_t* src = m_output.data() + size_t(y) * w;
        uint8_t* dst = m_convert.data() + size_t(y) * stride;
        for (int x = 0; x < w; ++x) {
          // Writes blue, green, red and drops alpha, the byte order of 24-bit bitmaps.
          dst[x * 3] = static_cast<uint8_t>(src[x]);
          dst[x * 3 + 1] = static_cast<uint8_t>(src[x] >> 8);
          dst[x * 3 + 2] = static_cast<uint8_t>(src[x] >> 16);
        }
      }
      ::SetBitmapBits(m_hBitmap, static_cast<DWORD>(m_convert.size()), m_convert.data());
      return;
    }
    case 16: {
      auto* dst = reinterpret_cast<uint16_t*>(m_convert.data());
      // A row of 16-bit pixels is always a multiple of 2 bytes, so there is no padding and one
      // running index covers the whole view.
      for (size_t i = 0, n = size_t(w) * h; i < n; ++i) {
        const uint32_t p = m_output[i];
        // Keeps the top 5, 6 and 5 bits of red, green and blue: 0xFFFF8000 gives 31, 32 and 0,
        // packed as 0xFC00.
        dst[i] = static_cast<uint16_t>(((p >> 19) & 31) << 11 | ((p >> 10) & 63) << 5 | ((p >> 3) & 31));
      }
      ::SetBitmapBits(m_hBitmap, static_cast<DWORD>(m_convert.size()), m_convert.data());
      return;
    }
    default: SendModuleMsg(MODULE_ERROR, TVM_ERR_BAD_DEPTH); return;
  }
}

bool PaintModuleGDI::LoadImage(const RESKEY& key) {
  ResourceModule* resources = GetResourceModule();
  if (!resources) return false;
  const RES_ENTRY* entry = resources->LoadResource(key);
  if (!entry || !entry->GetData()) return false;
  PICIMAGE image;
  // The extension hash stored with the entry selects the decoder.
  if (!DecodeImage(entry->GetData(), entry->dwLength, entry->dwExtHash, &image)) return false;
  if (!AddImage(key, image)) {
    // AddImage took nothing, so the decoded buffers still belong to this function.
    FreeImage(&image);
    return false;
  }
  return true;
}

void PaintModuleGDI::DrawBackground(const PICINFO& pic, int x, int y, int w, int h, double rotation) {
  if (!pic.pImage || m_background.empty() || pic.nFrame < 0) return;
  const SURFACE target{reinterpret_cast<uint8_t*>(m_background.data()), m_nViewWidth, m_nViewHeight,
                       m_nScreenDepth / 8, kNoColorKey};
  DRAW_XFORM xform;
  xform.rotation = rotation;
  // The transform wants a centre while the caller gives a corner: x 10 with w 100 gives 60.
  xform.nCenterX = x + w / 2;
  xform.nCenterY = y + h / 2;
  xform.nWidth = w;
  xform.nHeight = h;
  xform.nRadius = DrawRadius(w, h);
  const int top = pic.pImage->wCellHeight * pic.nFrame + pic.nTop;
  DrawImage(target, xform, *pic.pImage, pic.nLeft, top, pic.nWidth, pic.nHeight, 1.0, pic.dwColorKey);
}

int PaintModuleGDI::FillBackground(COLORREF colour) {
  // COLORREF holds red in its low byte and the buffer holds blue there, so the two swap:
  // 0x00332211 becomes 0xFF112233. The result reaches the window only where a later draw list has
  // rectangles.
  const uint32_t pixel = 0xFF000000u | (colour & 0xFF) << 16 | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
  std::fill(m_background.begin(), m_background.end(), pixel);
  return static_cast<int>(m_background.size());
}

// The surface borrows the background's memory, so its pointer is no longer valid after SetViewSize
// rebuilds the buffers or Uninit releases them.
void PaintModuleGDI::GetBackgroundSurface(SURFACE* out) {
  if (!out) return;
  *out = SURFACE{reinterpret_cast<uint8_t*>(m_background.data()), m_nViewWidth, m_nViewHeight, m_nScreenDepth,
                 kNoColorKey};
}

// The free function takes the source first, so the arguments swap. It frees what out holds, so out
// must be an initialised record.
void PaintModuleGDI::CopyImage(PICIMAGE* out, const PICIMAGE* in) { Tarvex::CopyImage(in, out, true); }

void PaintModuleGDI::FreeImage(PICIMAGE* image) { Tarvex::FreeImage(image); }

}  // namespace Tarvex
