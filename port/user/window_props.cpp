// Window attributes, text, relations and look-ups.
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "port/display/display_backend.h"
#include "port/ipc/cross_process.h"
#include "port/user/user_state.h"

using namespace port::detail;

// Reads and changes the attributes, text and family links of registered windows, and finds windows
// by class, title or control id. Nearly all of it looks the handle up under UserLock and answers
// zero, null or FALSE when the lookup fails. Parent links and child lists mirror each other, and
// each list runs from bottom to top, so code that changes one side must change the other. Calls
// that send messages or reach the display or another process are made after the lock is released,
// since it can't be taken twice by one thread.
LONG_PTR WINAPI GetWindowLongPtrA(HWND hwnd, int index) {
  std::lock_guard<std::mutex> lock(UserLock());
  auto w = FindWindowLocked(hwnd);
  if (!w) {
    SetLastError(1400u);
    return 0;
  }
  switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_USERDATA: return w->userData;
    case GWLP_ID: return w->id;
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT: return static_cast<LONG_PTR>(w->parent ? w->parent : w->owner);
    case GWL_STYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->style));
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->exStyle));
    default: SetLastError(ERROR_INVALID_PARAMETER); return 0;
  }
}

// Returns the previous value, so 0 can mean either failure or an old value of zero.
// GWLP_HWNDPARENT can be read but not set: it ends in ERROR_INVALID_PARAMETER.
LONG_PTR WINAPI SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) {
  std::lock_guard<std::mutex> lock(UserLock());
  auto w = FindWindowLocked(hwnd);
  if (!w) {
    SetLastError(1400u);
    return 0;
  }
  LONG_PTR old = 0;
  switch (index) {
    case GWLP_WNDPROC:
      old = reinterpret_cast<LONG_PTR>(w->proc);
      w->proc = reinterpret_cast<WNDPROC>(value);
      break;
    case GWLP_USERDATA: old = w->userData; w->userData = value; break;
    case GWLP_ID: old = w->id; w->id = value; break;
    case GWLP_HINSTANCE:
      old = reinterpret_cast<LONG_PTR>(w->instance);
      w->instance = reinterpret_cast<HINSTANCE>(value);
      break;
    case GWL_STYLE: {
      old = static_cast<LONG>(w->style);
      // Visibility changes only through ShowWindow, so the display stays in step.
      const DWORD keep = w->style & WS_VISIBLE;
      // A hidden window given WS_CHILD | WS_VISIBLE stores just WS_CHILD, and a visible one stays
      // visible even if the new value lacks the bit.
      w->style = (static_cast<DWORD>(value) & ~static_cast<DWORD>(WS_VISIBLE)) | keep;
      break;
    }
    case GWL_EXSTYLE: old = static_cast<LONG>(w->exStyle); w->exStyle = static_cast<DWORD>(value); break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return 0;
  }
  return old;
}

// Narrowing to LONG keeps all 32 style bits, but a 64-bit pointer needs the Ptr form.
LONG WINAPI GetWindowLongA(HWND hwnd, int index) { return static_cast<LONG>(GetWindowLongPtrA(hwnd, index)); }
LONG WINAPI SetWindowLongA(HWND hwnd, int index, LONG value) {
  return static_cast<LONG>(SetWindowLongPtrA(hwnd, index, value));
}

BOOL WINAPI IsWindow(HWND hwnd) {
  if (!hwnd) return FALSE;
  // Windows of other processes are asked about before the lock is taken, so a remote call never
  // holds up local threads.
  if (IsForeignWindow(hwnd)) return RemoteIsWindow(hwnd);
  std::lock_guard<std::mutex> lock(UserLock());
  return FindWindowLocked(hwnd) || hwnd == DesktopHandle() ? TRUE : FALSE;
}

// Climbs the parent chain: one hidden ancestor makes the window invisible even if its own bit is
// set. Owners play no part.
BOOL WINAPI IsWindowVisible(HWND hwnd) {
  std::lock_guard<std::mutex> lock(UserLock());
  auto w = FindWindowLocked(hwnd);
  while (w) {
    if (!(w->style & WS_VISIBLE)) return FALSE;
    if (!w->parent) return TRUE;
    w = FindWindowLocked(w->parent);
  }
  return FALSE;
}

BOOL WINAPI IsChild(HWND parent, HWND hwnd) {
  // Accepting null lets callers pass the result of GetFocus unchecked.
  if (!parent || !hwnd) return FALSE;
  std::lock_guard<std::mutex> lock(UserLock());
  return IsDescendantLocked(HandleValue(parent), HandleValue(hwnd)) ? TRUE : FALSE;
}

// An owned window without WS_POPUP gets null here, although GWLP_HWNDPARENT reports its owner.
HWND WINAPI GetParent(HWND hwnd) {
  std::lock_guard<std::mutex> lock(UserLock());
  auto w = FindWindowLocked(hwnd);
  if (!w) return nullptr;
  if (w->parent) return HandleOf(w->parent);
  // A pop-up's parent is its owner, as on Windows.
  if ((w->style & WS_POPUP) && w->owner) return HandleOf(w->owner);
  return nullptr;
}

HWND WINAPI SetParent(HWND hwnd, HWND newParent) {
  std::lock_guard<std::mutex> lock(UserLock());
  auto w = FindWindowLocked(hwnd);
  if (!w || !w->parent) return nullptr;  // only children move between parents here
  auto p = newParent ? FindWindowLocked(newParent) : nullptr;
  // Moving a window under itself or its own descendant would close the parent chain into a loop,
  // and walks such as the one in IsWindowVisible would never end.
  if (!p || p == w || IsDescendantLocked(w->handleValue, p->handleValue)) return nullptr;
  HWND previous = HandleOf(w->parent);
  if (auto old = FindWindowLocked(w->parent)) {
    auto& ch = old->children;
    ch.erase(std::remove(ch.begin(), ch.end(), w->handleValue), ch.end());
  }
  w->parent = p->handleValue;
  // Appending puts the window on top of its new siblings. Naming the current parent again
  // therefore raises it: {1, 2, 3} becomes {2, 3, 1} for window 1.
  p->children.push_back(w->handleValue);
  return previous;
}

HWND WINAPI GetWindow(HWND hwnd, UINT relation) {
  std::lock_guard<std::mutex> lock(UserLock());
  auto w = FindWindowLocked(hwnd);
  if (!w) return nullptr;
  if (relation == GW_CHILD) return w->children.empty() ? nullptr : HandleOf(w->children.back());
  if (relation == GW_OWNER) return w->owner ? HandleOf(w->owner) : nullptr;
  // Sibling relations need a parent, so top-level windows get null for them.
  auto p = w->parent ? FindWindowLocked(w->parent) : nullptr;
  if (!p) return nullptr;
  // Children are kept bottom first; GetWindow walks from the top.
  const auto& ch = p->children;
  auto it = std::find(ch.begin(), ch.end(), w->handleValue);
  // With children {1, 2, 3}, window 3 is on top: FIRST gives 3 and LAST gives 1; from window 2,
  // NEXT goes down to 1 and PREV goes up to 3.
  switch (relation) {
    case GW_HWNDFIRST: return HandleOf(ch.back());
    case GW_HWNDLAST: return HandleOf(ch.front());
    case GW_HWNDNEXT: return it == ch.begin() ? nullptr : HandleOf(*(it - 1));
    case GW_HWNDPREV: return (it + 1 == ch.end()) ? nullptr : HandleOf(*(it + 1));
    default: return nullptr;
  }
}

HWND WINAPI GetDesktopWindow() { return DesktopHandle(); }

// Returns whether the window was disabled before the call, not whether the call succeeded.
BOOL WINAPI EnableWindow(HWND hwnd, BOOL enable) {
  bool wasDisabled;
  {
    std::lock_guard<std::mutex> lock(UserLock());
    auto w = FindWindowLocked(hwnd);
    if (!w) return FALSE;
    wasDisabled = (w->style & WS_DISABLED) != 0;
    if (enable)
      w->style &= ~static_cast<DWORD>(WS_DISABLED);
    else
      w->style |= WS_DISABLED;
  }
  // Equal means nothing changed: disabling a disabled window compares true with true and returns
  // TRUE without sending WM_ENABLE.
  if (wasDisabled == !enable) return wasDisabled ? TRUE : FALSE;
  if (!enable) {
    HWND focus = GetFocus();
    // A disabled window must not keep the keyboard, whether it holds the focus itself or through a
    // descendant.
    if (focus == hwnd || IsChild(hwnd, focus)) SetFocus(nullptr);
  }
  SendMessageA(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled ? TRUE : FALSE;
}

// Looks at the window's own bit only; a disabled parent doesn't change the answer.
BOOL WINAPI IsWindowEnabled(HWND hwnd) {
  std::lock_guard<std::mutex> lock(UserLock());
  auto w = FindWindowLocked(hwnd);
  return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL WINAPI SetWindowTextA(HWND hwnd, LPCSTR text) {
  bool shownTopLevel = false;
  // The private copy serves the backend call below, which runs without the lock, when the stored
  // text may already have changed. Null text counts as empty.
  std::string copy = text ? text : "";
  {
    std::lock_guard<std::mutex> lock(UserLock());
    auto w = FindWindowLocked(hwnd);
    if (!w) return FALSE;
    w->text = copy;
    OnWindowRetitled(*w);
    shownTopLevel = !w->parent && !w->messageOnly && (w->style & WS_VISIBLE);
  }
  // The backend hears of a new title only for a shown top-level window; for others the text is
  // just stored.
  if (shownTopLevel) Backend().WindowTitle(hwnd, copy);
  return TRUE;
}

int WINAPI GetWindowTextA(HWND hwnd, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  std::lock_guard<std::mutex> lock(UserLock());
  auto w = FindWindowLocked(hwnd);
  if (!w) {
    buffer[0] = '\0';
    return 0;
  }
  // One byte is kept for the terminator: "Hello" with size 4 yields "Hel" and returns 3, while
  // size 1 yields an empty string.
  size_t n = std::min(w->text.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, w->text.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

// Counts bytes without the terminator, so a buffer for GetWindowTextA needs one more.
int WINAPI GetWindowTextLengthA(HWND hwnd) {
  std::lock_guard<std::mutex> lock(UserLock());
  auto w = FindWindowLocked(hwnd);
  return w ? static_cast<int>(w->text.size()) : 0;
}

// A null class or title matches anything. Class names ignore case, titles must match exactly, and
// windows being destroyed are passed over. Other processes are searched only when no local
// top-level window fits.
HWND WINAPI FindWindowA(LPCSTR className, LPCSTR windowName) {
  {
    std::lock_guard<std::mutex> lock(UserLock());
    for (auto& w : AllWindowsLocked()) {
      if (w->parent || w->messageOnly || w->destroying) continue;
      if (className && (!w->cls || strcasecmp(w->cls->name.c_str(), className) != 0)) continue;
      if (windowName && w->text != windowName) continue;
      return w->Handle();
    }
  }
  return RemoteFindWindow(className, windowName);
}

DWORD WINAPI GetWindowThreadProcessId(HWND hwnd, LPDWORD processId) {
  std::lock_guard<std::mutex> lock(UserLock());
  auto w = FindWindowLocked(hwnd);
  if (!w) return 0;
  // Written only for a known window; on failure the caller's variable keeps its old value.
  if (processId) *processId = static_cast<DWORD>(getpid());
  return w->threadId;
}

HWND WINAPI GetDlgItem(HWND dialog, int id) {
  std::lock_guard<std::mutex> lock(UserLock());
  auto w = FindWindowLocked(dialog);
  if (!w) return nullptr;
  // Searches direct children only, bottom first, so with duplicate ids the lowest in the stacking
  // order wins.
  for (uint32_t c : w->children)
    if (auto cw = FindWindowLocked(c); cw && cw->id == id) return cw->Handle();
  return nullptr;
}

int WINAPI GetDlgCtrlID(HWND hwnd) {
  std::lock_guard<std::mutex> lock(UserLock());
  auto w = FindWindowLocked(hwnd);
  // For a window without a parent the id field holds the menu argument given at creation, so 0 is
  // returned instead.
  return w && w->parent ? static_cast<int>(w->id) : 0;
}

BOOL WINAPI SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
  HWND item = GetDlgItem(dialog, id);
  if (!item) return FALSE;
  // Sent as a message so the control's own procedure can react to the new text. Its answer is
  // ignored: TRUE means only that the item was found.
  SendMessageA(item, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
  return TRUE;
}
