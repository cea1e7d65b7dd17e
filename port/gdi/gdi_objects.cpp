/*
 * Keeps the process-wide map from handles to GDI objects and turns a DC handle into the pixels,
 * offset and clip that drawing needs. An object is added to get its handle, found through it and
 * finally removed, each step under the table's mutex. Drawing starts with ResolveTarget and ends
 * with MarkDrawn, which raises the surface version and notifies the display backend.
 */
#include "port/gdi/gdi_objects.h"

#include <unordered_map>

#include "port/display/display_backend.h"

namespace port::detail {

namespace {

struct Table {
  std::mutex mutex;
  std::unordered_map<uintptr_t, std::shared_ptr<GdiObject>> objects;
  uintptr_t next = 0x10000;  // below it: system-colour brushes (COLOR_x + 1)
};
Table& Objects() {
  static Table* t = new Table();  // outlives static destruction
  return *t;
}

}  // namespace

HGDIOBJ AddGdiObject(std::shared_ptr<GdiObject> object) {
  auto& t = Objects();
  std::lock_guard<std::mutex> lock(t.mutex);
  uintptr_t h = t.next;
  // Handles climb by 4 (0x10000, 0x10004) and a removed one is not handed out again, so a stale
  // handle finds nothing.
  t.next += 4;
  t.objects[h] = std::move(object);
  return reinterpret_cast<HGDIOBJ>(h);
}

std::shared_ptr<GdiObject> FindGdiObject(HGDIOBJ handle) {
  auto& t = Objects();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
  // The shared pointer keeps the object alive after the mutex is released, even if another thread
  // removes the handle meanwhile.
  return it == t.objects.end() ? nullptr : it->second;
}

bool RemoveGdiObject(HGDIOBJ handle) {
  auto& t = Objects();
  std::lock_guard<std::mutex> lock(t.mutex);
  // Dropping the last reference runs the destructor with the mutex held, so a destructor must not
  // call back into the table.
  return t.objects.erase(reinterpret_cast<uintptr_t>(handle)) > 0;
}

PixelView SurfaceView(Surface& s) {
  PixelView v;
  v.width = s.width;
  v.height = s.height;
  v.format = PixelFormat::Bgrx32;
  v.row0 = s.pixels.empty() ? nullptr : reinterpret_cast<uint8_t*>(s.pixels.data());
  v.step = static_cast<ptrdiff_t>(s.width) * 4;
  return v;
}

bool ResolveTarget(HDC dc, DrawTarget& out) {
  auto d = FindGdiAs<DcObject>(dc);
  if (!d) return false;
  out = DrawTarget{};
  out.offset = d->viewportOrg;
  if (d->kind == DcObject::Kind::Memory) {
    auto bmp = FindGdiAs<BitmapObject>(d->bitmap);
    if (!bmp) return false;
    out.bitmap = bmp;
    out.view = bmp->View();
    out.clip = RECT{0, 0, bmp->width, bmp->height};
    return true;
  }
  if (!d->surface) return false;
  out.surface = d->surface;
  out.presentHwnd = d->presentHwnd;
  // The view is read under the surface lock by the drawing code (see LockedView).
  out.offset.x += d->origin.x;
  out.offset.y += d->origin.y;
  // With origin (20, 30), a 100 x 50 client area and viewport origin (5, 0), the offset is (25,
  // 30) and the clip is 20, 30, 120, 80.
  out.clip = RECT{d->origin.x, d->origin.y, d->origin.x + d->clipWidth, d->origin.y + d->clipHeight};
  return true;
}

void MarkDrawn(const DrawTarget& target) {
  if (!target.presentHwnd) return;
  if (target.surface) {
    // The mutex is not recursive, so the caller must have released it after drawing.
    std::lock_guard<std::mutex> lock(target.surface->mutex);
    ++target.surface->version;
  }
  Backend().PixelsChanged(target.presentHwnd);
}

}  // namespace port::detail
