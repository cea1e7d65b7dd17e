// Update regions and painting: InvalidateRect, ValidateRect, BeginPaint and friends.
// The update region is kept as its bounding rectangle, which is all the client asks.
#include <algorithm>

#include "port/user/user_state.h"

using namespace port::detail;

namespace {

// Tracks which part of each window needs painting, as one rectangle in the window's own
// coordinates. InvalidateRect grows it, and ValidateRect and BeginPaint clear it. While
// `hasUpdate` is set on a visible window the message loop keeps producing WM_PAINT, so a paint
// handler has to clear it through one of those two. UpdateWindow skips the queue and sends
// WM_PAINT directly. The lock is released before anything is sent.
RECT ClientOf(const Window& w) { return w.minimized ? RECT{0, 0, 0, 0} : RECT{0, 0, w.Width(), w.Height()}; }

void AddToUpdateLocked(Window& w, const RECT* rect, bool erase) {
  RECT client = ClientOf(w);
  RECT r = rect ? *rect : client;
  RECT clipped;
  // A rectangle wholly outside, or any on a minimized window, changes nothing, not even the erase
  // flag. In a 100x80 window, {90,70,120,100} is cut to {90,70,100,80}.
  if (!IntersectRect(&clipped, &r, &client)) return;
  if (w.hasUpdate)
    UnionRect(&w.update, &w.update, &clipped);
  else
    w.update = clipped;
  w.hasUpdate = true;
  // One request to erase holds until the window is validated, even if later calls do not ask for
  // it.
  w.eraseUpdate = w.eraseUpdate || erase;
  UpdateRegionChangedLocked(w);
}

void ValidateLocked(Window& w, const RECT* rect) {
  if (!w.hasUpdate) return;
  if (!rect) {
    w.hasUpdate = false;
    w.eraseUpdate = false;
    w.update = RECT{};
    return;
  }
  // With a bounding rectangle only a cover of it can empty the region.
  RECT u = w.update;
  // Validating {0,0,100,50} of an update {0,0,100,100} leaves all of it pending; it is not shrunk
  // to the lower half.
  if (rect->left <= u.left && rect->top <= u.top && rect->right >= u.right && rect->bottom >= u.bottom) {
    w.hasUpdate = false;
    w.eraseUpdate = false;
    w.update = RECT{};
  }
}

}  // namespace

BOOL WINAPI InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  std::lock_guard<std::mutex> lock(UserLock());
  auto w = FindWindowLocked(hwnd);
  if (!w) return FALSE;
  AddToUpdateLocked(*w, rect, erase != FALSE);
  // Children share the parent's pixels, so they are painted again over the change.
  for (uint32_t c : w->children) {
    auto cw = FindWindowLocked(c);
    if (!cw || !(cw->style & WS_VISIBLE)) continue;
    if (!rect) {
      AddToUpdateLocked(*cw, nullptr, erase != FALSE);
      continue;
    }
    RECT local = *rect;
    // Moves the rectangle into the child's coordinates: a left edge of 50 becomes 10 for a child
    // placed at 40. Clipping then discards children the change does not touch.
    OffsetRect(&local, -cw->rect.left, -cw->rect.top);
    AddToUpdateLocked(*cw, &local, erase != FALSE);
  }
  return TRUE;
}

BOOL WINAPI ValidateRect(HWND hwnd, const RECT* rect) {
  std::lock_guard<std::mutex> lock(UserLock());
  auto w = FindWindowLocked(hwnd);
  if (!w) return FALSE;
  ValidateLocked(*w, rect);
  return TRUE;
}

BOOL WINAPI GetUpdateRect(HWND hwnd, LPRECT rect, BOOL) {
  std::lock_guard<std::mutex> lock(UserLock());
  auto w = FindWindowLocked(hwnd);
  if (!w || !w->hasUpdate) {
    if (rect) *rect = RECT{};
    return FALSE;
  }
  if (rect) *rect = w->update;
  return TRUE;
}

HDC WINAPI BeginPaint(HWND hwnd, LPPAINTSTRUCT ps) {
  if (!ps) return nullptr;
  *ps = PAINTSTRUCT{};
  bool erase = false;
  {
    std::lock_guard<std::mutex> lock(UserLock());
    auto w = FindWindowLocked(hwnd);
    if (!w) return nullptr;
    // Copied before ValidateLocked empties it.
    ps->rcPaint = w->hasUpdate ? w->update : RECT{};
    erase = w->eraseUpdate;
    // Cleared before the painting starts, so an area invalidated while painting brings another
    // WM_PAINT.
    ValidateLocked(*w, nullptr);
  }
  HDC dc = GetDC(hwnd);
  ps->hdc = dc;
  ps->fErase = TRUE;
  // Sent without the lock, which SendMessageA takes itself. A nonzero answer means the background
  // is done, so fErase becomes FALSE.
  if (erase && dc) ps->fErase = SendMessageA(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
  return dc;
}

BOOL WINAPI EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
  // Only releases the device context; BeginPaint has already validated the window.
  if (ps && ps->hdc) ReleaseDC(hwnd, ps->hdc);
  return TRUE;
}

BOOL WINAPI UpdateWindow(HWND hwnd) {
  bool pending = false;
  {
    std::lock_guard<std::mutex> lock(UserLock());
    auto w = FindWindowLocked(hwnd);
    if (!w) return FALSE;
    pending = w->hasUpdate && (w->style & WS_VISIBLE);
  }
  if (pending) SendMessageA(hwnd, WM_PAINT, 0, 0);
  return TRUE;
}

BOOL WINAPI RedrawWindow(HWND hwnd, const RECT* rect, HRGN, UINT flags) {
  if (!hwnd) return FALSE;
  // Order matters when flags are combined: the area is marked first, so RDW_UPDATENOW below paints
  // it within this call. The region argument is ignored.
  if (flags & RDW_INVALIDATE) InvalidateRect(hwnd, rect, (flags & RDW_ERASE) ? TRUE : FALSE);
  if (flags & RDW_VALIDATE) ValidateRect(hwnd, rect);
  if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) UpdateWindow(hwnd);
  return TRUE;
}
