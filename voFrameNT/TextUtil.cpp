/*
 * Works on GBK text in plain char buffers and on its conversion to numbers, colours and UTF-8.
 * Fitting a text into a buffer rests on one forward walk from the first byte, because a byte seen
 * alone does not tell whether it is the second half of a character. The trimming and splitting
 * helpers change the caller's buffer and return pointers into it, so it must be writable and
 * outlive them. URL encoding first converts the whole text, then escapes the UTF-8 bytes one by
 * one.
 */
#include "voFrameNT/TextUtil.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

bool IsGbkLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

bool IsAsciiAlnum(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

int GbkFitLength(const char* text, int maxBytes) {
  int fit = 0;
  while (fit < maxBytes && text[fit] != '\0') {
    // A lead byte directly before the terminator counts as one byte, so the walk cannot step over
    // the end. With maxBytes 3 and two double-byte characters, fit becomes 2, the next step would
    // make 4, and the result is 2.
    const int width = IsGbkLead(static_cast<unsigned char>(text[fit])) && text[fit + 1] != '\0' ? 2 : 1;
    if (fit + width > maxBytes) break;
    fit += width;
  }
  return fit;
}

char* TrimSpaces(char* text) {
  if (!text) return text;
  const char* start = text;
  while (*start == ' ') ++start;
  size_t length = std::strlen(start);
  while (length > 0 && start[length - 1] == ' ') --length;
  // The source lies inside the same buffer, so the ranges can overlap and memcpy would not do.
  // Second bytes in GBK start at 0x40, so a trimmed ' ' is never half a character.
  std::memmove(text, start, length);
  text[length] = '\0';
  return text;
}

CString IntToString(int n) {
  CString text;
  text.Format("%d", n);
  return text;
}

void SafeStrCopy(char* dest, const char* src, int length) {
  if (!dest || !src || length == 0) return;
  if (length == -1) {
    std::memmove(dest, src, std::strlen(src) + 1);
    return;
  }
  if (length < 0) return;
  // One byte is kept for the terminator: length 1 yields an empty string, and length 6 with three
  // double-byte characters copies 4 bytes.
  const int copied = GbkFitLength(src, length - 1);
  std::memmove(dest, src, copied);
  dest[copied] = '\0';
}

int SplitByPipe(char* text, char** fields, int maximum, char** rest) {
  if (rest) *rest = nullptr;
  if (!text || maximum <= 0) return 0;
  int count = 0;
  char* piece = text;
  for (;;) {
    fields[count++] = piece;
    char* bar = std::strchr(piece, '|');
    if (!bar) return count;
    *bar = '\0';
    // The '|' is already overwritten here, so the last field is terminated too: "a|b|c" with
    // maximum 2 gives "a", "b" and rest "c".
    if (count == maximum) {
      if (rest) *rest = bar + 1;
      return count;
    }
    piece = bar + 1;
  }
}

COLORREF ParseRGBString(const char* text, COLORREF defaultColor) {
  if (!text || *text == '\0') return defaultColor;
  const char* p = text;
  auto next = [&p]() {
    while (*p == ' ') ++p;
    const int value = static_cast<int>(std::strtol(p, nullptr, 10)) & 0xFF;
    // Without a blank behind the number p stays where it is and the next call reads the same
    // number again: "10 20" gives red 10, green 20, blue 20.
    if (const char* blank = std::strchr(p, ' ')) {
      p = blank;
      while (*p == ' ') ++p;
      if (*p == '\0') p = blank;  // only blanks follow: keep the number for the rest
    }
    return value;
  };
  // Each call moves p, so the three need separate statements; as arguments of RGB their order
  // would be unspecified.
  const int red = next();
  const int green = next();
  const int blue = next();
  return RGB(red, green, blue);
}

CString AnsiToUtf8(const char* text) {
  if (!text || *text == '\0') return CString();
  // Length -1 makes the conversion include the terminator, so both buffer sizes count it and the
  // final CString finds its end.
  const int wideLength = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (wideLength <= 0) return CString();
  std::vector<WCHAR> wide(wideLength);
  MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), wideLength);
  const int utf8Length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), -1, nullptr, 0, nullptr, nullptr);
  if (utf8Length <= 0) return CString();
  std::vector<char> utf8(utf8Length);
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), -1, utf8.data(), utf8Length, nullptr, nullptr);
  return CString(utf8.data());
}

CString UrlEncodeUtf8(const char* text) {
  const CString utf8 = AnsiToUtf8(text);
  static const char kHex[] = "0123456789ABCDEF";
  CString encoded;
  for (int i = 0; i < utf8.GetLength(); ++i) {
    // Unsigned, because a negative char would index outside kHex. 0xE4 gives digits 14 and 4, so
    // "%E4".
    const auto c = static_cast<unsigned char>(utf8.GetAt(i));
    if (IsAsciiAlnum(c)) {
      encoded += static_cast<char>(c);
    } else if (c == ' ') {
      encoded += '+';
    } else {
      encoded += '%';
      encoded += kHex[c >> 4];
      encoded += kHex[c & 0x0F];
    }
  }
  return encoded;
}
