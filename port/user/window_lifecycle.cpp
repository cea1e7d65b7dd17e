// Creating and destroying windows, and the default window procedure.
#include <algorithm>
#include <cstring>

#include "port/display/display_backend.h"
#include "port/user/user_state.h"
#include "port/user/window_position.h"

using namespace port::detail;

// Builds window records, runs the creation and destruction message sequences, and supplies the
// default answers to messages. CreateWindowExA registers a record under UserLock, then lets the
// window's procedure accept or refuse it through WM_NCCREATE and WM_CREATE. DestroyWindow takes
// down owned windows first, then runs one pass of WM_DESTROY and a second of WM_NCDESTROY, which
// also unregisters each window. UserLock is a plain mutex that handlers take again through calls
// such as IsWindow, so it is released before a message is sent. Handlers can destroy windows, so
// records are looked up again afterwards.
#define ERROR_CANNOT_FIND_WND_CLASS_CODE 1407u
#define ERROR_TLW_WITH_WSCHILD_CODE 1406u
#define ERROR_INVALID_WINDOW_HANDLE_CODE 1400u

namespace {

const HWND kMessageParent = HWND_MESSAGE;

// WM_DESTROY to the window, then to its children, depth first.
void SendDestroy(HWND hwnd) {
  SendMessageA(hwnd, WM_DESTROY, 0, 0);
  // The list is copied after WM_DESTROY has run, so children the handler removed are already gone
  // from it, and later changes can't disturb the loop.
  std::vector<uint32_t> children;
  {
    std::lock_guard<std::mutex> lock(UserLock());
    if (auto w = FindWindowLocked(hwnd)) children = w->children;
  }
  for (uint32_t c : children) {
    {
      std::lock_guard<std::mutex> lock(UserLock());
      auto cw = FindWindowLocked(c);
      if (!cw) continue;
      // With the flag set, a child that calls DestroyWindow on itself from its WM_DESTROY handler
      // gets FALSE instead of starting a second teardown.
      cw->destroying = true;
    }
    SendDestroy(HandleOf(c));
  }
}

// Removes what the thread's queue still holds for a dying window: waiting messages, and its role
// as focus, active, capture, leave-tracking or last-clicked window. The caller holds UserLock.
void DropQueuedLocked(ThreadQueue& q, HWND hwnd) {
  auto gone = [&](const MSG& m) { return m.hwnd == hwnd; };
  q.posted.erase(std::remove_if(q.posted.begin(), q.posted.end(), gone), q.posted.end());
  q.input.erase(std::remove_if(q.input.begin(), q.input.end(), gone), q.input.end());
  if (q.focus == hwnd) q.focus = nullptr;
  if (q.active == hwnd) q.active = nullptr;
  if (q.capture == hwnd) q.capture = nullptr;
  if (q.trackLeave == hwnd) q.trackLeave = nullptr;
  if (q.lastClickHwnd == hwnd) q.lastClickHwnd = nullptr;
}

// WM_NCDESTROY to the children first, then to the window, which then leaves the registry.
void SendNcDestroy(HWND hwnd) {
  std::vector<uint32_t> children;
  {
    std::lock_guard<std::mutex> lock(UserLock());
    if (auto w = FindWindowLocked(hwnd)) children = w->children;
  }
  // Each recursive call erases its child from this window's own list, which is why the loop runs
  // over a copy.
  for (uint32_t c : children) SendNcDestroy(HandleOf(c));
  SendMessageA(hwnd, WM_NCDESTROY, 0, 0);
  bool topLevel = false;
  {
    std::lock_guard<std::mutex> lock(UserLock());
    auto w = FindWindowLocked(hwnd);
    // If the window left the registry during WM_NCDESTROY, stopping here keeps the class's window
    // count from dropping twice.
    if (!w) return;
    // Read while the record is still registered, because the backend is told only after the lock
    // is released.
    topLevel = !w->parent && !w->messageOnly;
    if (w->queue) {
      KillWindowTimersLocked(*w->queue, hwnd);
      DropQueuedLocked(*w->queue, hwnd);
    }
    if (w->parent)
      if (auto p = FindWindowLocked(w->parent)) {
        auto& ch = p->children;
        ch.erase(std::remove(ch.begin(), ch.end(), w->handleValue), ch.end());
      }
    w->destroyed = true;
    if (w->cls) w->cls->windowCount--;
    RemoveWindowLocked(w->handleValue);
  }
  if (topLevel) Backend().WindowDestroyed(hwnd);
}

}  // namespace

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                            int width, int height, HWND parent, HMENU menuOrId, HINSTANCE instance, LPVOID param) {
  auto queue = CurrentQueuePtr();
  auto w = std::make_shared<Window>();
  const bool messageOnly = parent == kMessageParent;
  // HWND_MESSAGE wins over WS_CHILD: such a window gets neither parent nor owner, and no surface.
  const bool child = (style & WS_CHILD) && !messageOnly;
  {
    std::lock_guard<std::mutex> lock(UserLock());
    if (!className || IS_INTRESOURCE(className)) {  // classes are found by name only
      SetLastError(ERROR_CANNOT_FIND_WND_CLASS_CODE);
      return nullptr;
    }
    w->cls = FindClassLocked(className);
    if (!w->cls) {
      SetLastError(ERROR_CANNOT_FIND_WND_CLASS_CODE);
      return nullptr;
    }
    std::shared_ptr<Window> p;
    if (parent && !messageOnly) {
      p = FindWindowLocked(parent);
      if (!p) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE_CODE);
        return nullptr;
      }
    } else if (child) {
      // Reached with WS_CHILD and a null parent; a child can't exist without one.
      SetLastError(ERROR_TLW_WITH_WSCHILD_CODE);
      return nullptr;
    }
    // A default x also discards the caller's y. Likewise, a default width discards the height,
    // giving 640 x 480, or 0 x 0 for a child.
    if (x == CW_USEDEFAULT) {
      RECT work = WorkArea();
      x = child ? 0 : work.left;
      y = child ? 0 : work.top;
    }
    if (width == CW_USEDEFAULT) {
      width = child ? 0 : 640;
      height = child ? 0 : 480;
    }
    w->proc = w->cls->proc;
    // The show bits are held back until creation has succeeded; the ShowWindow calls at the end
    // apply them from the caller's style.
    w->style = style & ~static_cast<DWORD>(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
    w->exStyle = exStyle;
    w->id = reinterpret_cast<LONG_PTR>(menuOrId);
    w->instance = instance;
    w->messageOnly = messageOnly;
    // The same argument becomes the parent of a child or the owner of any other window, so at most
    // one of the two fields is set.
    w->parent = child ? p->handleValue : 0;
    w->owner = (!child && p) ? p->handleValue : 0;
    // Negative sizes collapse to zero: x = 10 with width = -5 gives left = right = 10.
    w->rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
    w->restoreRect = w->rect;
    w->text = windowName ? windowName : "";
    w->threadId = queue->threadId;
    w->queue = queue;
    if (!child && !messageOnly) w->surface = std::make_shared<Surface>();
    AddWindowLocked(w);
    // A zero handle means registration failed. Returning before the count and the parent's list
    // are touched leaves nothing to undo.
    if (!w->handleValue) return nullptr;
    w->cls->windowCount++;
    // The end of the list is the top of the stacking order, so a new child starts above its
    // siblings.
    if (child) p->children.push_back(w->handleValue);
  }
  if (w->surface) w->surface->Resize(w->Width(), w->Height());
  HWND hwnd = w->Handle();

  CREATESTRUCTA cs{};
  cs.lpCreateParams = param;
  cs.hInstance = instance;
  cs.hMenu = menuOrId;
  cs.hwndParent = parent;
  cs.cx = w->Width();
  cs.cy = w->Height();
  cs.x = x;
  cs.y = y;
  cs.style = static_cast<LONG>(style);
  cs.lpszName = windowName;
  cs.lpszClass = className;
  cs.dwExStyle = exStyle;
  // This goes out before WM_NCCREATE, so a procedure must cope with it before it has seen its
  // creation parameters.
  if (!child && !messageOnly) {
    MINMAXINFO mmi = DefaultMinMaxInfo();
    SendMessageA(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
  }
  if (!SendMessageA(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    // A refusal here skips WM_DESTROY: the window gets only WM_NCDESTROY and is unregistered. A -1
    // from WM_CREATE goes through the whole of DestroyWindow instead.
    SendNcDestroy(hwnd);
    return nullptr;
  }
  if (SendMessageA(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  if (!IsWindow(hwnd)) return nullptr;  // destroyed by its own handlers
  SendMessageA(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(cs.cx, cs.cy));
  // The WORD casts keep the low 16 bits, so x = -10 travels as 0xFFF6 and must be read back as a
  // signed short.
  SendMessageA(hwnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
  if (style & WS_MAXIMIZE)
    ShowWindow(hwnd, (style & WS_VISIBLE) ? SW_SHOWMAXIMIZED : SW_MAXIMIZE);
  else if (style & WS_MINIMIZE)
    ShowWindow(hwnd, SW_SHOWMINIMIZED);
  else if (style & WS_VISIBLE)
    ShowWindow(hwnd, SW_SHOW);
  return IsWindow(hwnd) ? hwnd : nullptr;
}

BOOL WINAPI DestroyWindow(HWND hwnd) {
  auto& q = CurrentQueue();
  std::vector<HWND> owned;
  {
    std::lock_guard<std::mutex> lock(UserLock());
    auto w = FindWindowLocked(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE_CODE);
      return FALSE;
    }
    if (w->threadId != q.threadId) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    // A repeated call from a handler during teardown ends here.
    if (w->destroying) return FALSE;
    w->destroying = true;
    // Handles are only collected here, since DestroyWindow takes the same lock. Windows of other
    // threads are left out; the thread check above would refuse them.
    for (auto& o : AllWindowsLocked())
      if (o->owner == w->handleValue && o->threadId == q.threadId) owned.push_back(o->Handle());
  }
  for (HWND o : owned) DestroyWindow(o);
  if (IsWindowVisible(hwnd)) {
    std::lock_guard<std::mutex> lock(UserLock());
    if (auto w = FindWindowLocked(hwnd)) w->style &= ~static_cast<DWORD>(WS_VISIBLE);
  }
  Backend().WindowHidden(hwnd);
  // Capture and focus are given up while the parent links still exist, because IsChild needs them
  // to recognise a descendant.
  HWND capture = GetCapture();
  if (capture && (capture == hwnd || IsChild(hwnd, capture))) ReleaseCapture();
  HWND focus = GetFocus();
  if (focus && (focus == hwnd || IsChild(hwnd, focus))) SetFocus(nullptr);
  SendDestroy(hwnd);
  SendNcDestroy(hwnd);
  return TRUE;
}

// Lets a replacement procedure pass messages on to the one SetWindowLongPtrA returned; a null
// procedure answers 0.
LRESULT WINAPI CallWindowProcA(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

LRESULT WINAPI DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    // The default answer of 0 would make CreateWindowExA abandon the window.
    case WM_NCCREATE:
      return TRUE;
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND: {
      HBRUSH brush = nullptr;
      {
        std::lock_guard<std::mutex> lock(UserLock());
        auto w = FindWindowLocked(hwnd);
        if (w && w->cls) brush = w->cls->background;
      }
      // Zero reports that the background was not erased, as the class has no brush.
      if (!brush) return 0;
      RECT rc;
      GetClientRect(hwnd, &rc);
      FillRect(reinterpret_cast<HDC>(wParam), &rc, brush);
      return 1;
    }
    case WM_NCHITTEST:
      return HTCLIENT;
    case WM_MOUSEACTIVATE:
      return MA_ACTIVATE;
    case WM_SETCURSOR: {
      HWND parent = GetParent(hwnd);
      // The parent gets the first say, and a nonzero answer ends the matter. The WS_CHILD test is
      // needed because GetParent also returns a pop-up's owner.
      if (parent && (GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD) && SendMessageA(parent, WM_SETCURSOR, wParam, lParam))
        return TRUE;
      if (LOWORD(lParam) != HTCLIENT) return FALSE;
      HCURSOR cursor = nullptr;
      {
        std::lock_guard<std::mutex> lock(UserLock());
        auto w = FindWindowLocked(hwnd);
        if (w && w->cls) cursor = w->cls->cursor;
      }
      if (!cursor) return FALSE;
      SetCursor(cursor);
      return TRUE;
    }
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE && !IsIconic(hwnd)) {
        HWND focus = GetFocus();
        // Focus already on a descendant stays there, so activation doesn't pull it away from a
        // control.
        if (focus != hwnd && !IsChild(hwnd, focus)) SetFocus(hwnd);
      }
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits are not part of the command: 0xF063 & 0xFFF0 gives 0xF060, SC_CLOSE.
      switch (wParam & 0xFFF0) {
        // Going through WM_CLOSE lets the window's procedure decline to close.
        case SC_CLOSE: SendMessageA(hwnd, WM_CLOSE, 0, 0); break;
        case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
        case SC_MAXIMIZE: ShowWindow(hwnd, SW_MAXIMIZE); break;
        case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
        default: break;
      }
      return 0;
    case WM_WINDOWPOSCHANGED:
      SendMoveAndSize(hwnd, reinterpret_cast<const WINDOWPOS*>(lParam));
      return 0;
    case WM_GETTEXT:
      return GetWindowTextA(hwnd, reinterpret_cast<LPSTR>(lParam), static_cast<int>(wParam));
    case WM_GETTEXTLENGTH:
      return GetWindowTextLengthA(hwnd);
    case WM_SETTEXT:
      // SetWindowTextA stores the text directly and sends no WM_SETTEXT, so this doesn't loop.
      return SetWindowTextA(hwnd, reinterpret_cast<LPCSTR>(lParam));
    default:
      return 0;
  }
}
