// Device contexts: window, memory and desktop DCs, selection and DC attributes.
#include "port/gdi/gdi_objects.h"
#include "port/user/user_state.h"

using namespace port::detail;

namespace {

// The table is filled once, by whichever thread calls first, so an index keeps the same handle
// from then on. An index outside 0 to DEFAULT_GUI_FONT gives null.
HGDIOBJ StockObject(int index) {
  static HGDIOBJ stock[DEFAULT_GUI_FONT + 1] = {};
  static std::once_flag once;
  std::call_once(once, [] {
    const COLORREF greys[] = {RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128), RGB(64, 64, 64),
                              RGB(0, 0, 0)};
    for (int i = WHITE_BRUSH; i <= NULL_BRUSH; ++i) {
      auto b = std::make_shared<BrushObject>();
      b->type = OBJ_BRUSH;
      b->stock = true;
      b->hollow = i == NULL_BRUSH;
      // greys holds five entries, for indices 0 to 4. NULL_BRUSH is 5, so it takes colour 0
      // instead of reading past the array and is told apart by hollow.
      b->color = i < NULL_BRUSH ? greys[i] : 0;
      stock[i] = AddGdiObject(b);
    }
    // Pens and fonts here are plain GdiObjects that carry only a type. A cast to FontObject fails
    // for them, which is how SpecOfDc comes to use its default face.
    for (int i = WHITE_PEN; i <= DEFAULT_GUI_FONT; ++i) {
      auto o = std::make_shared<GdiObject>();
      o->type = i <= NULL_PEN ? OBJ_PEN : OBJ_FONT;
      o->stock = true;
      stock[i] = AddGdiObject(o);
    }
  });
  return index >= 0 && index <= DEFAULT_GUI_FONT ? stock[index] : nullptr;
}

// The DC comes back without a handle. Callers fill in the rest before AddGdiObject, so no other
// thread can look up a half-built DC.
std::shared_ptr<DcObject> NewDc(DcObject::Kind kind) {
  auto d = std::make_shared<DcObject>();
  d->type = kind == DcObject::Kind::Memory ? OBJ_MEMDC : OBJ_DC;
  d->kind = kind;
  d->brush = StockObject(WHITE_BRUSH);
  d->pen = StockObject(BLACK_PEN);
  d->font = StockObject(SYSTEM_FONT);
  return d;
}

}  // namespace

HGDIOBJ WINAPI GetStockObject(int index) { return StockObject(index); }

HDC WINAPI GetDC(HWND hwnd) {
  if (!hwnd || hwnd == DesktopHandle()) {
    // presentHwnd stays null for a desktop DC, so MarkDrawn returns at once for anything drawn on
    // it.
    auto d = NewDc(DcObject::Kind::Desktop);
    d->surface = ComposeDesktop();
    d->clipWidth = d->surface->width;
    d->clipHeight = d->surface->height;
    return static_cast<HDC>(AddGdiObject(d));
  }
  auto d = NewDc(DcObject::Kind::Window);
  {
    // One lock spans the lookup, the walk to the top-level window and the geometry, so they agree
    // with each other. Origin and clip are copies: a later move or resize does not reach this DC.
    std::lock_guard<std::mutex> lock(UserLock());
    auto w = FindWindowLocked(hwnd);
    if (!w) return nullptr;
    auto top = TopLevelLocked(w);
    d->hwnd = hwnd;
    d->presentHwnd = top->Handle();
    // A child window has no pixels of its own here; it draws into the surface of its top-level
    // window, shifted by origin.
    d->surface = top->surface;
    if (!d->surface) d->surface = std::make_shared<Surface>();  // message-only: nothing to show
    d->origin = OffsetInTopLevelLocked(w);
    // A minimized window gets an empty clip rather than a failed call.
    d->clipWidth = w->minimized ? 0 : w->Width();
    d->clipHeight = w->minimized ? 0 : w->Height();
  }
  return static_cast<HDC>(AddGdiObject(d));
}

HDC WINAPI GetWindowDC(HWND hwnd) { return GetDC(hwnd); }

int WINAPI ReleaseDC(HWND, HDC dc) {
  auto d = FindGdiAs<DcObject>(dc);
  // Memory DCs are refused because they own a default bitmap and mark the selected one, and it is
  // DeleteDC that undoes both.
  if (!d || d->kind == DcObject::Kind::Memory) return 0;
  RemoveGdiObject(dc);
  return 1;
}

HDC WINAPI CreateCompatibleDC(HDC) {
  auto d = NewDc(DcObject::Kind::Memory);
  // The 1x1 bitmap gives ResolveTarget something to find before the caller selects a bitmap.
  d->defaultBitmap = CreateBitmap(1, 1, 1, 32, nullptr);
  d->bitmap = d->defaultBitmap;
  HDC h = static_cast<HDC>(AddGdiObject(d));
  // The mark needs the DC's handle, so it can only be set after AddGdiObject.
  if (auto b = FindGdiAs<BitmapObject>(d->bitmap)) b->selectedIn = h;
  return h;
}

BOOL WINAPI DeleteDC(HDC dc) {
  auto d = FindGdiAs<DcObject>(dc);
  if (!d) return FALSE;
  // The selected bitmap is only unmarked, so the caller can select it elsewhere; the default
  // bitmap belongs to the DC and is deleted with it. Window and desktop DCs have neither, and both
  // steps pass over them.
  if (auto b = FindGdiAs<BitmapObject>(d->bitmap)) b->selectedIn = nullptr;
  if (d->defaultBitmap) DeleteObject(d->defaultBitmap);
  RemoveGdiObject(dc);
  return TRUE;
}

HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object) {
  auto d = FindGdiAs<DcObject>(dc);
  auto o = FindGdiObject(object);
  if (!d || !o) return nullptr;
  HGDIOBJ previous = nullptr;
  switch (o->type) {
    case OBJ_BITMAP: {
      if (d->kind != DcObject::Kind::Memory) return nullptr;
      auto b = std::static_pointer_cast<BitmapObject>(o);
      if (b->selectedIn && b->selectedIn != dc) return nullptr;  // one DC at a time
      // The old mark is cleared before the new one is set. When the same bitmap is selected again,
      // old and b are one object, and the reverse order would leave it unmarked.
      if (auto old = FindGdiAs<BitmapObject>(d->bitmap)) old->selectedIn = nullptr;
      previous = d->bitmap;
      d->bitmap = static_cast<HBITMAP>(object);
      b->selectedIn = dc;
      return previous;
    }
    // Brushes, pens and fonts carry no mark, so one object may be selected in several DCs at once.
    case OBJ_BRUSH: previous = d->brush; d->brush = object; return previous;
    case OBJ_PEN: previous = d->pen; d->pen = object; return previous;
    case OBJ_FONT: previous = d->font; d->font = object; return previous;
    default: return nullptr;
  }
}

HGDIOBJ WINAPI GetCurrentObject(HDC dc, UINT type) {
  auto d = FindGdiAs<DcObject>(dc);
  if (!d) return nullptr;
  switch (type) {
    case OBJ_BITMAP: return d->bitmap;
    case OBJ_BRUSH: return d->brush;
    case OBJ_PEN: return d->pen;
    case OBJ_FONT: return d->font;
    default: return nullptr;
  }
}

int WINAPI GetDeviceCaps(HDC dc, int index) {
  if (!FindGdiAs<DcObject>(dc)) return 0;
  RECT screen = ScreenRect();
  switch (index) {
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case HORZRES: return screen.right - screen.left;
    case VERTRES: return screen.bottom - screen.top;
    case LOGPIXELSX: case LOGPIXELSY: return 96;
    // Millimetres at 96 dots per inch: 254 / 960 is 25.4 / 96, so 1920 pixels give 508.
    case HORZSIZE: return (screen.right - screen.left) * 254 / 960;
    case VERTSIZE: return (screen.bottom - screen.top) * 254 / 960;
    case NUMCOLORS: return -1;
    case RASTERCAPS: return 0x0001 | 0x0008 | 0x0800;  // blits, bitmaps, stretch
    default: return 0;
  }
}

// Defines a setter and getter pair over one DcObject field. The setter returns the old value so
// that a caller can put it back later.
#define MJ_DC_ATTRIBUTE(Setter, Getter, Type, field, failure)         \
  Type WINAPI Setter(HDC dc, Type value) {                            \
    auto d = FindGdiAs<DcObject>(dc);                                 \
    if (!d) return failure;                                           \
    Type old = d->field;                                              \
    d->field = value;                                                 \
    return old;                                                       \
  }                                                                   \
  Type WINAPI Getter(HDC dc) {                                        \
    auto d = FindGdiAs<DcObject>(dc);                                 \
    return d ? d->field : failure;                                    \
  }

// The colours fail with CLR_INVALID because 0 is black, a valid colour.
MJ_DC_ATTRIBUTE(SetBkMode, GetBkMode, int, bkMode, 0)
MJ_DC_ATTRIBUTE(SetTextColor, GetTextColor, COLORREF, textColor, CLR_INVALID)
MJ_DC_ATTRIBUTE(SetBkColor, GetBkColor, COLORREF, bkColor, CLR_INVALID)
#undef MJ_DC_ATTRIBUTE

int WINAPI SetGraphicsMode(HDC dc, int mode) {
  auto d = FindGdiAs<DcObject>(dc);
  // An unknown mode leaves the DC unchanged. 0 can signal failure because neither accepted mode
  // has that value.
  if (!d || (mode != GM_COMPATIBLE && mode != GM_ADVANCED)) return 0;
  int old = d->graphicsMode;
  d->graphicsMode = mode;
  return old;
}

int WINAPI SetStretchBltMode(HDC dc, int mode) {
  auto d = FindGdiAs<DcObject>(dc);
  if (!d) return 0;
  int old = d->stretchMode;
  d->stretchMode = mode;
  return old;
}

BOOL WINAPI SetViewportOrgEx(HDC dc, int x, int y, LPPOINT previous) {
  auto d = FindGdiAs<DcObject>(dc);
  if (!d) return FALSE;
  if (previous) *previous = d->viewportOrg;
  // Takes effect at the next ResolveTarget, which adds it to the drawing offset but leaves the
  // clip where it was.
  d->viewportOrg = POINT{x, y};
  return TRUE;
}

BOOL WINAPI GetViewportOrgEx(HDC dc, LPPOINT origin) {
  auto d = FindGdiAs<DcObject>(dc);
  if (!d || !origin) return FALSE;
  *origin = d->viewportOrg;
  return TRUE;
}
