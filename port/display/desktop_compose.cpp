// The desktop as a picture: every shown top-level window over the desktop colour, in
// z-order (top-most windows last), at its screen position.
#include <algorithm>

#include "port/gdi/gdi_objects.h"
#include "port/user/user_state.h"

namespace port::detail {

std::shared_ptr<Surface> ComposeDesktop() {
  RECT screen = ScreenRect();
  auto desk = std::make_shared<Surface>();
  desk->Resize(screen.right - screen.left, screen.bottom - screen.top);
  const uint32_t background = 0x003A6EA5;  // a plain blue desktop
  std::fill(desk->pixels.begin(), desk->pixels.end(), background);
  struct Shown {
    RECT rect;
    bool topmost;
    uint64_t z;
    std::shared_ptr<Surface> surface;
  };
  std::vector<Shown> shown;
  {
    // The user lock covers only the gathering of the list. The shared pointers keep the surfaces
    // alive afterwards, and each is copied under its own mutex.
    std::lock_guard<std::mutex> lock(UserLock());
    for (auto& w : AllWindowsLocked())
      if (!w->parent && !w->messageOnly && (w->style & WS_VISIBLE) && !w->minimized && w->surface)
        shown.push_back(Shown{w->rect, (w->exStyle & WS_EX_TOPMOST) != 0, w->zOrder, w->surface});
  }
  std::stable_sort(shown.begin(), shown.end(), [](const Shown& a, const Shown& b) {
    // Ordinary windows come first, then top-most ones, each group by rising z: an ordinary window
    // with z 9 is still painted before, and so under, a top-most one with z 2.
    return a.topmost != b.topmost ? !a.topmost : a.z < b.z;
  });
  PixelView dst = SurfaceView(*desk);
  for (auto& s : shown) {
    std::lock_guard<std::mutex> lock(s.surface->mutex);
    PixelView src = SurfaceView(*s.surface);
    int dx = s.rect.left - screen.left, dy = s.rect.top - screen.top, sx = 0, sy = 0;
    int w = src.width, h = src.height;
    // A window 200 wide at x -30 is read from column 30 and drawn 170 wide at x 0.
    if (dx < 0) { sx = -dx; w += dx; dx = 0; }
    if (dy < 0) { sy = -dy; h += dy; dy = 0; }
    // Cuts off what would pass the right and bottom edges.
    w = std::min(w, dst.width - dx);
    h = std::min(h, dst.height - dy);
    if (src.Valid()) CopyPixels(dst, dx, dy, src, sx, sy, w, h);
  }
  return desk;
}

}  // namespace port::detail
