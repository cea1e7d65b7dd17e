// The Microsoft C run-time functions that code written for Windows calls, on glibc.
// Every formatting and copying function here is bounded: nothing writes past the size
// it is given. min and max are deliberately not macros (they break the standard
// library); use std::min and std::max.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstring>

#define __stdcall
#define __cdecl
#define __fastcall

typedef int errno_t;

// Passed as the count of the _s functions: copy what fits, terminate, report STRUNCATE.
#define _TRUNCATE (static_cast<size_t>(-1))
#ifndef STRUNCATE
#define STRUNCATE 80
#endif

template <typename T, size_t N>
constexpr size_t _countof(T (&)[N]) {
  return N;
}

#define ZeroMemory(dest, len) std::memset((dest), 0, (len))
#define FillMemory(dest, len, fill) std::memset((dest), (fill), (len))
#define CopyMemory(dest, src, len) std::memcpy((dest), (src), (len))
#define MoveMemory(dest, src, len) std::memmove((dest), (src), (len))

// Formats into buf (size bytes, terminator included). Always terminates; returns the
// length written, or -1 when the text was cut (buf then holds what fits).
int sprintf_s(char* buf, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
int vsprintf_s(char* buf, size_t size, const char* format, va_list args);
template <size_t N>
int sprintf_s(char (&buf)[N], const char* format, ...) __attribute__((format(printf, 2, 3)));
template <size_t N>
int sprintf_s(char (&buf)[N], const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = vsprintf_s(buf, N, format, args);
  va_end(args);
  return n;
}

// Windows' _snprintf: writes at most count bytes. When the text fits with room to spare it
// is terminated and its length returned; when it does not, count bytes are written WITHOUT
// a terminator and -1 is returned (callers terminate themselves, as on Windows).
// A null buf with count 0 returns the length the text needs.
int _snprintf(char* buf, size_t count, const char* format, ...) __attribute__((format(printf, 3, 4)));
int _vsnprintf(char* buf, size_t count, const char* format, va_list args);

// Writes at most min(count, size - 1) bytes and always terminates. count == _TRUNCATE
// cuts to the buffer. Returns the length, or -1 when the text was cut.
int _snprintf_s(char* buf, size_t size, size_t count, const char* format, ...) __attribute__((format(printf, 4, 5)));
int _vsnprintf_s(char* buf, size_t size, size_t count, const char* format, va_list args);

// Copy and append within size bytes (terminator included). When src does not fit, dst
// becomes "" and ERANGE is returned (with _TRUNCATE: the fitting part, STRUNCATE).
// Invalid arguments (null, size 0) return EINVAL and write nothing beyond dst[0].
errno_t strcpy_s(char* dst, size_t size, const char* src);
errno_t strncpy_s(char* dst, size_t size, const char* src, size_t count);
errno_t strcat_s(char* dst, size_t size, const char* src);
template <size_t N>
errno_t strcpy_s(char (&dst)[N], const char* src) {
  return strcpy_s(dst, N, src);
}
template <size_t N>
errno_t strncpy_s(char (&dst)[N], const char* src, size_t count) {
  return strncpy_s(dst, N, src, count);
}
template <size_t N>
errno_t strcat_s(char (&dst)[N], const char* src) {
  return strcat_s(dst, N, src);
}

// Case-insensitive comparison with ASCII folding; GBK double-byte characters are
// compared as bytes (their trail bytes are never folded). Locale-independent.
int _stricmp(const char* a, const char* b);
int _strnicmp(const char* a, const char* b, size_t count);
// In-place ASCII case change that leaves GBK double-byte characters untouched; returns s.
char* _strlwr(char* s);
char* _strupr(char* s);

// Integer to text in radix 2..36 (negative values signed only in radix 10), as on
// Windows; buf must hold 33 bytes (65 for the 64-bit form). Returns buf.
char* _itoa(int value, char* buf, int radix);
char* _ltoa(long value, char* buf, int radix);
char* _i64toa(int64_t value, char* buf, int radix);
// Leading optionally signed decimal number; 0 when there is none.
int64_t _atoi64(const char* text);

// Existence (mode 0), write (2), read (4) or both (6) check of a path ('\' accepted).
// Returns 0 or -1 with errno set.
int _access(const char* path, int mode);
// Creates one folder level ('\' accepted); 0, or -1 with errno (EEXIST, ENOENT).
int _mkdir(const char* path);

// Splits a path at '\' or '/': drive (always "" here), folder ending in its separator,
// name, extension with its dot. Any output may be null; each is cut to the Windows
// sizes below and terminated.
#define _MAX_DRIVE 3
#define _MAX_DIR 256
#define _MAX_FNAME 256
#define _MAX_EXT 256
void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext);

// Unix seconds on the port clock (so a test's manual clock moves them too).
int32_t _time32(int32_t* out);
int64_t _time64(int64_t* out);
