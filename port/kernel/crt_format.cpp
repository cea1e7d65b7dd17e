// Bounded formatting and copying of the Microsoft run-time library.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "port/win32_crt.h"

// vsnprintf reports the full length even when it cuts the text, so a result equal to size is
// already too long: "abcd" with size 4 leaves "abc" in the buffer and returns -1.
int vsprintf_s(char* buf, size_t size, const char* format, va_list args) {
  if (buf == nullptr || size == 0 || format == nullptr) return -1;
  int n = std::vsnprintf(buf, size, format, args);
  if (n < 0) {
    buf[0] = '\0';
    return -1;
  }
  return static_cast<size_t>(n) < size ? n : -1;
}

int sprintf_s(char* buf, size_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = vsprintf_s(buf, size, format, args);
  va_end(args);
  return n;
}

int _vsnprintf(char* buf, size_t count, const char* format, va_list args) {
  if (format == nullptr || (buf == nullptr && count != 0)) return -1;
  // Measuring uses up an argument list, so it runs on a copy and leaves args for the real
  // formatting below.
  va_list copy;
  va_copy(copy, args);
  int needed = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (needed < 0) return -1;
  if (buf == nullptr) return needed;  // the size query form
  // With count 4, "abc" fits with its terminator and returns 3. "abcd" goes on to the code below,
  // which stores four bytes without a terminator and returns 4; "abcde" stores "abcd" and returns
  // -1.
  if (static_cast<size_t>(needed) < count) return std::vsnprintf(buf, count, format, args);
  // Too long: the first `count` bytes, no terminator, as callers of this form expect.
  std::string whole(static_cast<size_t>(needed) + 1, '\0');
  std::vsnprintf(whole.data(), whole.size(), format, args);
  std::memcpy(buf, whole.data(), count);
  return static_cast<size_t>(needed) == count ? needed : -1;
}

int _snprintf(char* buf, size_t count, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = _vsnprintf(buf, count, format, args);
  va_end(args);
  return n;
}

int _vsnprintf_s(char* buf, size_t size, size_t count, const char* format, va_list args) {
  if (buf == nullptr || size == 0 || format == nullptr) return -1;
  // The limit includes the terminator: size 8 and count 3 give 4, so at most three characters are
  // stored. count + 1 cannot overflow here, because count is below size.
  size_t limit = (count == _TRUNCATE || count >= size) ? size : count + 1;
  int n = std::vsnprintf(buf, limit, format, args);
  if (n < 0) {
    buf[0] = '\0';
    return -1;
  }
  return static_cast<size_t>(n) < limit ? n : -1;
}

int _snprintf_s(char* buf, size_t size, size_t count, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = _vsnprintf_s(buf, size, count, format, args);
  va_end(args);
  return n;
}

errno_t strncpy_s(char* dst, size_t size, const char* src, size_t count) {
  if (dst == nullptr || size == 0) return EINVAL;
  if (src == nullptr) {
    dst[0] = '\0';
    return EINVAL;
  }
  size_t n = 0;
  while (n < count && src[n] != '\0') ++n;  // count may be _TRUNCATE: strnlen stops at the end
  // There must be room for n bytes and the terminator. With size 4, "abcd" fails: _TRUNCATE stores
  // "abc" and returns STRUNCATE, while a count of 10 empties dst and returns ERANGE.
  if (n < size) {
    std::memcpy(dst, src, n);
    dst[n] = '\0';
    return 0;
  }
  if (count == _TRUNCATE) {
    std::memcpy(dst, src, size - 1);
    dst[size - 1] = '\0';
    return STRUNCATE;
  }
  dst[0] = '\0';
  return ERANGE;
}

errno_t strcpy_s(char* dst, size_t size, const char* src) {
  if (dst == nullptr || size == 0) return EINVAL;
  if (src == nullptr) {
    dst[0] = '\0';
    return EINVAL;
  }
  size_t n = std::strlen(src);
  // Text that does not fit leaves an empty string, not a partial copy.
  if (n >= size) {
    dst[0] = '\0';
    return ERANGE;
  }
  std::memcpy(dst, src, n + 1);
  return 0;
}

errno_t strcat_s(char* dst, size_t size, const char* src) {
  if (dst == nullptr || size == 0) return EINVAL;
  size_t used = 0;
  while (used < size && dst[used] != '\0') ++used;
  // The scan for the end of dst stops at size, so an unterminated buffer is detected without
  // reading past it.
  if (src == nullptr || used == size) {
    dst[0] = '\0';
    return EINVAL;  // no terminator within the buffer
  }
  size_t n = std::strlen(src);
  // With size 6, "abc" plus "de" fits, but "abc" plus "def" leaves no room for the terminator. On
  // failure the text already in dst is dropped too.
  if (used + n >= size) {
    dst[0] = '\0';
    return ERANGE;
  }
  std::memcpy(dst + used, src, n + 1);
  return 0;
}
