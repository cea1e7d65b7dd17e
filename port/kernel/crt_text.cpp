// Case, number and path helpers of the Microsoft run-time library.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "port/kernel/ansi_text.h"
#include "port/kernel/path_map.h"
#include "port/win32_crt.h"

namespace {

// Changes the string in place and returns the same pointer; null is passed back unchanged.
template <typename Change>
char* ChangeCase(char* s, Change change) {
  if (s == nullptr) return s;
  for (char* p = s; *p != '\0'; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    // A lead byte at the very end has no partner. Skipping two bytes there would step over the
    // terminator and run on past the string.
    if (port::detail::IsGbkLead(c) && p[1] != '\0') {
      ++p;  // a double-byte character stays as it is
      continue;
    }
    *p = static_cast<char>(change(c));
  }
  return s;
}

// The caller must provide enough room, since no size is passed: radix 2 can need 64 digits and a
// terminator. A radix outside 2 to 36 gives an empty string.
char* UnsignedToText(uint64_t value, bool negative, char* buf, int radix) {
  if (buf == nullptr) return buf;
  if (radix < 2 || radix > 36) {
    buf[0] = '\0';
    return buf;
  }
  char digits[72];
  int n = 0;
  // Digits come out lowest first and are copied back in reverse: 26 in radix 16 yields 'a', '1',
  // then "1a". The test stands at the end so that zero still produces "0".
  do {
    int d = static_cast<int>(value % static_cast<uint64_t>(radix));
    digits[n++] = static_cast<char>(d < 10 ? '0' + d : 'a' + d - 10);
    value /= static_cast<uint64_t>(radix);
  } while (value != 0);
  char* out = buf;
  if (negative) *out++ = '-';
  while (n > 0) *out++ = digits[--n];
  *out = '\0';
  return buf;
}

// Signed only in radix 10; other radixes show the two's complement bits, as on Windows.
template <typename Signed, typename Unsigned>
char* SignedToText(Signed value, char* buf, int radix) {
  // Negating as unsigned also works for the lowest value, which has no positive counterpart in its
  // own type. -5 becomes 5 with a minus sign; in radix 16 a 32-bit -1 becomes "ffffffff".
  if (radix == 10 && value < 0) {
    return UnsignedToText(static_cast<uint64_t>(0) - static_cast<uint64_t>(static_cast<int64_t>(value)), true, buf, radix);
  }
  return UnsignedToText(static_cast<Unsigned>(value), false, buf, radix);
}

// A null target means the caller does not want this part. size must be at least 1, or size - 1
// would wrap.
void CopyPart(char* out, size_t size, const std::string& part) {
  if (out == nullptr) return;
  size_t n = part.size() < size - 1 ? part.size() : size - 1;
  std::memcpy(out, part.data(), n);
  out[n] = '\0';
}

}  // namespace

int _stricmp(const char* a, const char* b) { return port::detail::CompareAnsiNoCase(a, b); }

int _strnicmp(const char* a, const char* b, size_t count) { return port::detail::CompareAnsiNoCase(a, b, count); }

char* _strlwr(char* s) {
  return ChangeCase(s, [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; });
}

char* _strupr(char* s) {
  return ChangeCase(s, [](unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; });
}

// long is 32 bits in the code these helpers serve, so _ltoa formats 32-bit values.
char* _itoa(int value, char* buf, int radix) { return SignedToText<int32_t, uint32_t>(value, buf, radix); }

char* _ltoa(long value, char* buf, int radix) {
  return SignedToText<int32_t, uint32_t>(static_cast<int32_t>(value), buf, radix);
}

char* _i64toa(int64_t value, char* buf, int radix) { return SignedToText<int64_t, uint64_t>(value, buf, radix); }

// Skips leading white space, takes one optional sign and stops at the first byte that is not a
// digit; text without digits gives 0.
int64_t _atoi64(const char* text) {
  if (text == nullptr) return 0;
  const char* p = text;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  // Kept unsigned so that too many digits wrap around instead of overflowing a signed type.
  uint64_t value = 0;
  while (*p >= '0' && *p <= '9') value = value * 10 + static_cast<uint64_t>(*p++ - '0');
  return negative ? static_cast<int64_t>(0 - value) : static_cast<int64_t>(value);
}

// Bit 2 asks for writing and bit 4 for reading, so 6 asks for both and 0 only whether the path
// exists.
int _access(const char* path, int mode) {
  int how = F_OK;
  if (mode & 2) how |= W_OK;
  if (mode & 4) how |= R_OK;
  return access(port::detail::NativePath(path).c_str(), how);
}

int _mkdir(const char* path) { return mkdir(port::detail::NativePath(path).c_str(), 0755); }

// "data/a.tar.gz" gives dir "data/", fname "a.tar" and ext ".gz". The drive part is always set
// empty, and whatever precedes the last separator stays in dir.
void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext) {
  std::string whole = path ? path : "";
  size_t cut = whole.find_last_of("\\/");
  std::string folder = cut == std::string::npos ? "" : whole.substr(0, cut + 1);
  std::string file = cut == std::string::npos ? whole : whole.substr(cut + 1);
  // Searched in the file part only, so a dot in a folder name is not taken for an extension.
  size_t dot = file.find_last_of('.');
  std::string name = dot == std::string::npos ? file : file.substr(0, dot);
  std::string extension = dot == std::string::npos ? "" : file.substr(dot);
  CopyPart(drive, _MAX_DRIVE, "");
  CopyPart(dir, _MAX_DIR, folder);
  CopyPart(fname, _MAX_FNAME, name);
  CopyPart(ext, _MAX_EXT, extension);
}
