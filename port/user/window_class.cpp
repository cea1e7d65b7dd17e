// Window classes of the process: RegisterClass, UnregisterClass, GetClassInfo.
#include <cstring>

#include "port/user/user_state.h"

using namespace port::detail;

namespace {

#define ERROR_CLASS_ALREADY_EXISTS_CODE 1410u
#define ERROR_CLASS_DOES_NOT_EXIST_CODE 1411u
#define ERROR_CLASS_HAS_WINDOWS_CODE 1412u

// Atoms only need to be non-zero and distinct.
ATOM NextAtom() {
  // The counter has no guard of its own; Register calls this with UserLock held.
  static ATOM next = 0xC000;
  return next == 0xFFFF ? 0xFFFF : next++;
}

ATOM Register(const std::shared_ptr<WindowClass>& cls) {
  if (cls->name.empty() || !cls->proc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::lock_guard<std::mutex> lock(UserLock());
  // The atom is drawn after the class has gone in, so a refused duplicate uses none up.
  if (!AddClassLocked(cls)) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS_CODE);
    return 0;
  }
  return NextAtom();
}

}  // namespace

// The fields both class records share.
template <class Record>
std::shared_ptr<WindowClass> ClassFromRecord(const Record& wc) {
  auto cls = std::make_shared<WindowClass>();
  // Building a std::string from null is undefined, so both callers check the pointer first. The
  // name is copied, and the caller's buffer may go away after registration.
  cls->name = wc.lpszClassName;
  cls->style = wc.style;
  cls->proc = wc.lpfnWndProc;
  cls->instance = wc.hInstance;
  cls->icon = wc.hIcon;
  cls->cursor = wc.hCursor;
  cls->background = wc.hbrBackground;
  return cls;
}

ATOM WINAPI RegisterClassA(const WNDCLASSA* wc) {
  if (!wc || !wc->lpszClassName) return 0;
  return Register(ClassFromRecord(*wc));
}

ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* wc) {
  if (!wc || !wc->lpszClassName) return 0;
  auto cls = ClassFromRecord(*wc);
  // The small icon is set here because WNDCLASSA has no such field and the shared template could
  // not read it.
  cls->iconSmall = wc->hIconSm;
  return Register(cls);
}

BOOL WINAPI UnregisterClassA(LPCSTR className, HINSTANCE) {
  if (!className) return FALSE;
  std::lock_guard<std::mutex> lock(UserLock());
  // RemoveClassLocked returns false for a missing class and for one in use alike. Looking the
  // class up first tells the two errors apart, and the lock held over both calls keeps the answer
  // from changing in between.
  auto cls = FindClassLocked(className);
  if (!cls) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST_CODE);
    return FALSE;
  }
  if (!RemoveClassLocked(className)) {
    SetLastError(ERROR_CLASS_HAS_WINDOWS_CODE);
    return FALSE;
  }
  return TRUE;
}

BOOL WINAPI GetClassInfoExA(HINSTANCE, LPCSTR className, WNDCLASSEXA* out) {
  if (!className || !out) return FALSE;
  std::lock_guard<std::mutex> lock(UserLock());
  auto cls = FindClassLocked(className);
  if (!cls) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST_CODE);
    return FALSE;
  }
  *out = WNDCLASSEXA{};
  out->cbSize = sizeof(WNDCLASSEXA);
  out->style = cls->style;
  out->lpfnWndProc = cls->proc;
  out->hInstance = cls->instance;
  out->hIcon = cls->icon;
  out->hIconSm = cls->iconSmall;
  out->hCursor = cls->cursor;
  out->hbrBackground = cls->background;
  out->lpszClassName = className;  // the caller's name: it outlives the answer
  return TRUE;
}

BOOL WINAPI GetClassInfoA(HINSTANCE instance, LPCSTR className, WNDCLASSA* out) {
  WNDCLASSEXA ex{};
  // Takes no lock itself, because GetClassInfoExA does and the mutex is not recursive. That call
  // also rejects a null className.
  if (!out || !GetClassInfoExA(instance, className, &ex)) return FALSE;
  *out = WNDCLASSA{};
  out->style = ex.style;
  out->lpfnWndProc = ex.lpfnWndProc;
  out->hInstance = ex.hInstance;
  out->hIcon = ex.hIcon;
  out->hCursor = ex.hCursor;
  out->hbrBackground = ex.hbrBackground;
  // Still valid after ex goes out of scope, since it points at the caller's className.
  out->lpszClassName = ex.lpszClassName;
  return TRUE;
}

int WINAPI GetClassNameA(HWND hwnd, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  std::lock_guard<std::mutex> lock(UserLock());
  auto w = FindWindowLocked(hwnd);
  if (!w || !w->cls) return 0;
  // Leaves room for the terminator: "Button" with size 5 copies "Butt" and returns 4. The size
  // check above keeps size - 1 from turning into a huge size_t. The text is the name as
  // registered, not the lower-case key.
  size_t n = std::min(w->cls->name.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, w->cls->name.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}
