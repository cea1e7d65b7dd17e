// Internal to port/: the GDI object table (bitmaps, brushes, pens, fonts, DCs) and the
// pixel targets that drawing resolves a DC to. The font code adds its own objects of type
// OBJ_FONT through AddGdiObject and finds the one selected in a DC through DcObject::font.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "port/display/surface.h"
#include "port/gdi/pixel_view.h"
#include "port/win32.h"

namespace port::detail {

struct GdiObject {
  virtual ~GdiObject() = default;
  DWORD type = 0;  // OBJ_*
  bool stock = false;
};

struct BitmapObject : GdiObject {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 32;
  PixelFormat format = PixelFormat::Bgrx32;
  int stride = 0;  // bytes per row in memory
  bool bottomUp = false;
  bool dib = false;
  std::vector<uint8_t> storage;  // the pixels (a DIB section's bits point here)
  HDC selectedIn = nullptr;
  PixelView View() {
    PixelView v;
    v.width = width;
    v.height = height;
    v.format = format;
    if (storage.empty()) return v;
    v.row0 = bottomUp ? storage.data() + static_cast<size_t>(stride) * (height - 1) : storage.data();
    v.step = bottomUp ? -stride : stride;
    return v;
  }
};

struct BrushObject : GdiObject {
  COLORREF color = 0;
  bool hollow = false;
};

struct DcObject : GdiObject {
  enum class Kind { Window, Memory, Desktop } kind = Kind::Memory;
  HWND hwnd = nullptr;         // window DCs: the window
  HWND presentHwnd = nullptr;  // window DCs: the top-level window whose pixels change
  std::shared_ptr<Surface> surface;
  POINT origin{0, 0};  // window DCs: the window's client origin in the surface
  int clipWidth = 0;   // window DCs: the client size
  int clipHeight = 0;
  HBITMAP bitmap = nullptr;  // memory DCs: the selected bitmap
  HBITMAP defaultBitmap = nullptr;
  HGDIOBJ brush = nullptr;
  HGDIOBJ pen = nullptr;
  HGDIOBJ font = nullptr;
  int bkMode = OPAQUE;
  COLORREF textColor = RGB(0, 0, 0);
  COLORREF bkColor = RGB(255, 255, 255);
  int graphicsMode = GM_COMPATIBLE;
  int stretchMode = COLORONCOLOR;
  POINT viewportOrg{0, 0};
};

// Adds an object and returns its handle (never a value a system-colour brush uses).
HGDIOBJ AddGdiObject(std::shared_ptr<GdiObject> object);
std::shared_ptr<GdiObject> FindGdiObject(HGDIOBJ handle);
template <typename T>
std::shared_ptr<T> FindGdiAs(HGDIOBJ handle) {
  return std::dynamic_pointer_cast<T>(FindGdiObject(handle));
}
bool RemoveGdiObject(HGDIOBJ handle);

// What drawing on a DC touches: the pixels and the area that may be drawn (device
// coordinates of the view), plus the logical-to-view offset.
struct DrawTarget {
  PixelView view;
  RECT clip{};
  POINT offset{0, 0};  // view = logical + offset
  std::shared_ptr<Surface> surface;  // lock its mutex while drawing (window and desktop DCs)
  std::shared_ptr<BitmapObject> bitmap;
  HWND presentHwnd = nullptr;
};
// False for an unknown DC.
bool ResolveTarget(HDC dc, DrawTarget& out);
// After drawing on a window DC: the display presents the change.
void MarkDrawn(const DrawTarget& target);

// A 32-bit view of a surface (lock held by the caller).
PixelView SurfaceView(Surface& s);

// The desktop as shown: background with every shown top-level window, bottom first.
std::shared_ptr<Surface> ComposeDesktop();

}  // namespace port::detail
