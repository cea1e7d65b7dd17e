// MultiByteToWideChar and WideCharToMultiByte over iconv, for GBK (the ANSI code page) and
// UTF-8. WCHAR is UTF-16 in the machine's byte order.
#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "port/win32_kernel.h"

namespace {

// Null marks an unsupported code page, which both conversion functions report as an invalid
// parameter.
const char* CharsetOf(UINT codePage) {
  switch (codePage) {
    case CP_ACP:
    case CP_OEMCP:
    case 936: return "GBK";
    case CP_UTF8: return "UTF-8";
    default: return nullptr;
  }
}

// Converts all of `in` (from -> to). Invalid or incomplete input is replaced by
// `replacement` (in the target charset) unless `strict`, which fails instead.
bool Convert(const char* from, const char* to, const char* in, size_t inBytes, bool strict,
             const std::string& replacement, size_t unitSize, std::string* out) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  out->clear();
  char* src = const_cast<char*>(in);
  size_t left = inBytes;
  char chunk[1024];
  bool ok = true;
  while (left > 0) {
    char* dst = chunk;
    size_t room = sizeof chunk;
    size_t r = iconv(cd, &src, &left, &dst, &room);
    // Appended before the result is examined, since iconv may have converted part of the input
    // before it stopped.
    out->append(chunk, static_cast<size_t>(dst - chunk));
    if (r != static_cast<size_t>(-1)) continue;
    // Only the chunk was full: src and left have already moved on, so the next turn resumes there
    // with an empty chunk.
    if (errno == E2BIG) continue;
    if (strict) {
      ok = false;
      break;
    }
    // Skip one source unit of the bad sequence and mark it.
    out->append(replacement);
    // Limited to what is left, so an odd trailing byte of UTF-16 cannot make the count wrap. With
    // a unit of 1, the UTF-8 bytes 41 FF 42 become 'A', the replacement and 'B'.
    size_t skip = unitSize < left ? unitSize : left;
    src += skip;
    left -= skip;
  }
  iconv_close(cd);
  return ok;
}

}  // namespace

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int srcLength, LPWSTR dst, int dstSize) {
  const char* charset = CharsetOf(codePage);
  if (charset == nullptr || src == nullptr || srcLength == 0 || srcLength < -1 || dstSize < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // A length of -1 includes the terminator, so "ab" yields 3 units. With an explicit length no
  // terminator is added.
  size_t bytes = srcLength == -1 ? std::strlen(src) + 1 : static_cast<size_t>(srcLength);
  const char16_t replacement = u'\uFFFD';
  std::string utf16;
  // The byte order is named because plain "UTF-16" may make iconv write a byte order mark first.
  if (!Convert(charset, "UTF-16LE", src, bytes, flags & MB_ERR_INVALID_CHARS,
               std::string(reinterpret_cast<const char*>(&replacement), 2), 1, &utf16)) {
    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return 0;
  }
  int units = static_cast<int>(utf16.size() / 2);
  // A size of 0 asks for the length needed; dst is not used. The count is in UTF-16 units, so a
  // character stored as a surrogate pair counts as 2.
  if (dstSize == 0) return units;
  if (dst == nullptr || units > dstSize) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(dst, utf16.data(), utf16.size());
  return units;
}

int WideCharToMultiByte(UINT codePage, DWORD, LPCWSTR src, int srcLength, LPSTR dst, int dstSize, LPCSTR defaultChar,
                        LPBOOL usedDefaultChar) {
  const char* charset = CharsetOf(codePage);
  if (charset == nullptr || src == nullptr || srcLength == 0 || srcLength < -1 || dstSize < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  size_t units = 0;
  if (srcLength == -1) {
    while (src[units] != 0) ++units;
    ++units;
  } else {
    units = static_cast<size_t>(srcLength);
  }
  // Only the first byte of defaultChar is used, and UTF-8 output ignores it.
  std::string replacement = codePage == CP_UTF8 ? "\xEF\xBF\xBD" : (defaultChar ? std::string(defaultChar, 1) : "?");
  std::string bytes;
  std::string clean;
  // The strict pass shows whether every character can be converted, which usedDefaultChar has to
  // report. It fails at the first bad one, so the text is then converted again with replacements.
  // Its own replacement is empty because a strict pass never inserts one.
  bool exact = Convert("UTF-16LE", charset, reinterpret_cast<const char*>(src), units * 2, true, "", 2, &clean);
  if (exact) {
    bytes = std::move(clean);
  } else {
    Convert("UTF-16LE", charset, reinterpret_cast<const char*>(src), units * 2, false, replacement, 2, &bytes);
  }
  if (usedDefaultChar != nullptr) *usedDefaultChar = exact ? FALSE : TRUE;
  int count = static_cast<int>(bytes.size());
  if (dstSize == 0) return count;
  // A buffer that is too small receives nothing, not a cut text.
  if (dst == nullptr || count > dstSize) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(dst, bytes.data(), bytes.size());
  return count;
}
