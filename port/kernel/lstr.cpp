// The kernel's own string helpers; a null argument reads as "".
#include <cstring>

#include "port/kernel/ansi_text.h"
#include "port/win32_kernel.h"

namespace {
// Lets the callers below hand the result straight to the C string functions, which do not accept
// null.
const char* OrEmpty(const char* s) { return s ? s : ""; }
}  // namespace

int lstrlen(LPCSTR s) { return static_cast<int>(std::strlen(OrEmpty(s))); }
int lstrlenA(LPCSTR s) { return lstrlen(s); }

LPSTR lstrcpy(LPSTR dst, LPCSTR src) {
  if (dst == nullptr) return nullptr;
  return std::strcpy(dst, OrEmpty(src));
}
LPSTR lstrcpyA(LPSTR dst, LPCSTR src) { return lstrcpy(dst, src); }

LPSTR lstrcpyn(LPSTR dst, LPCSTR src, int size) {
  // Must come before the size arithmetic: a size of 0 would turn size - 1 into a huge unsigned
  // limit.
  if (dst == nullptr || size <= 0) return dst;
  const char* from = OrEmpty(src);
  size_t n = std::strlen(from);
  // Leaves room for the terminator: "abcdef" with a size of 4 is copied as "abc".
  if (n > static_cast<size_t>(size - 1)) n = static_cast<size_t>(size - 1);
  std::memcpy(dst, from, n);
  dst[n] = '\0';
  return dst;
}
LPSTR lstrcpynA(LPSTR dst, LPCSTR src, int size) { return lstrcpyn(dst, src, size); }

LPSTR lstrcat(LPSTR dst, LPCSTR src) {
  if (dst == nullptr) return nullptr;
  return std::strcat(dst, OrEmpty(src));
}
LPSTR lstrcatA(LPSTR dst, LPCSTR src) { return lstrcat(dst, src); }

int lstrcmp(LPCSTR a, LPCSTR b) {
  int r = std::strcmp(OrEmpty(a), OrEmpty(b));
  // strcmp promises only the sign of its result, so it is reduced to -1, 0 or 1.
  return r < 0 ? -1 : r > 0 ? 1 : 0;
}
int lstrcmpA(LPCSTR a, LPCSTR b) { return lstrcmp(a, b); }

int lstrcmpi(LPCSTR a, LPCSTR b) { return port::detail::CompareAnsiNoCase(OrEmpty(a), OrEmpty(b)); }
int lstrcmpiA(LPCSTR a, LPCSTR b) { return lstrcmpi(a, b); }
