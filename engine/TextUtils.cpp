/*
 * Splits, parses, trims and shortens byte texts, and formats elapsed times and colours. The
 * functions share no state, so a call depends only on its arguments. Both public splitters run the
 * same template and differ only in how they store a piece. Code that walks a text byte by byte has
 * to step over double-byte characters whole, because their second byte can look like an ASCII
 * letter.
 */
#include "engine/TextUtils.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Tarvex {

namespace {

// Passes each piece to `add` and returns the number passed. A plain byte search for ',' is enough,
// since a GBK trail byte is 0x40 or above and cannot equal 0x2C.
template <typename Add>
int SplitAtCommas(const char* text, Add add) {
  if (!text || !*text) return 0;
  int count = 0;
  const char* start = text;
  for (const char* p = text;; ++p) {
    if (*p == ',' || *p == '\0') {
      // A comma closes a piece even if it is empty, but the terminator closes one only if bytes
      // follow the last comma: "a,,b," gives "a", "" and "b".
      if (*p == ',' || p != start) {
        add(std::string(start, p));
        ++count;
      }
      if (*p == '\0') break;
      start = p + 1;
    }
  }
  return count;
}

}  // namespace

int SplitString(const char* text, std::vector<std::string>& list) {
  return SplitAtCommas(text, [&](std::string piece) { list.push_back(std::move(piece)); });
}

int SplitToTokens(const char* text, std::vector<TEXT_TOKEN>& list) {
  return SplitAtCommas(text, [&](std::string piece) { list.push_back({std::move(piece), 5}); });
}

int ParseBoolText(const char* text) {
  if (!text) return 0;
  if (strcmp(text, "TRUE") == 0) return 1;
  if (strcmp(text, "FALSE") == 0) return 0;
  return atoi(text);
}

int CStringToInt(const char* text) { return text ? atoi(text) : 0; }
int TextToInt(const char* text) { return text ? atoi(text) : 0; }

std::string StripQuotes(const char* text) {
  std::string t = text ? text : "";
  size_t first = t.find('"');
  size_t last = t.rfind('"');
  // Equal positions mean a single quote mark, which leaves the text whole; `x"ab"y` has quotes at
  // 1 and 4 and gives the two characters from 2.
  if (first == std::string::npos || first == last) return t;
  return t.substr(first + 1, last - first - 1);
}

void ToLowerAscii(char* text) {
  if (!text) return;
  for (unsigned char* p = reinterpret_cast<unsigned char*>(text); *p; ++p) {
    // The trail byte is skipped because it may lie in 'A'-'Z', and changing it would turn the
    // character into another one.
    if (*p >= 0x80) {
      if (p[1] == 0) break;  // a lead byte at the very end has no trail byte
      ++p;
    } else if (*p >= 'A' && *p <= 'Z') {
      *p = static_cast<unsigned char>(*p - 'A' + 'a');
    }
  }
}

void CopyTextEllipsis(const char* text, char* buffer, int size) {
  if (!buffer || size <= 0) return;
  const unsigned char* src = reinterpret_cast<const unsigned char*>(text ? text : "");
  const int length = static_cast<int>(strlen(text ? text : ""));
  if (length < size) {
    memcpy(buffer, src, length + 1);
    return;
  }
  // From here the text is at least `size` long, so the loop below cannot run past its end.
  if (length < 5 || size < 4) {
    buffer[0] = '\0';
    return;
  }
  // A character's width: 2 for a lead byte that has a trail byte, else 1.
  auto width = [&](int at) { return src[at] > 128 && src[at + 1] != 0 ? 2 : 1; };
  int pos = 0;
  // Stops at size - 4, or at size - 3 when a double-byte character straddles that place. With size
  // 8, "abcdefghij" stops at 4, takes 'e' as well and becomes "abcde..".
  while (pos < size - 4) {
    int w = width(pos);
    memcpy(buffer + pos, src + pos, w);
    pos += w;
  }
  if (pos == size - 4) {
    int w = width(pos);
    memcpy(buffer + pos, src + pos, w);
    pos += w;
    if (w == 2) {
      buffer[pos] = '.';
      buffer[pos + 1] = '\0';
    } else {
      buffer[pos] = '.';
      buffer[pos + 1] = '.';
      buffer[pos + 2] = '\0';
    }
    return;
  }
  buffer[size - 3] = '.';
  buffer[size - 2] = '.';
  buffer[size - 1] = '\0';
}

std::string FormatElapsedTime(DWORD milliseconds) {
  char text[32];
  DWORD seconds = milliseconds / 1000;
  // The limit compares milliseconds, not whole seconds: 3600000 gives "60:00", while 3600001
  // already gives "01:00:00".
  if (milliseconds <= 3600000u)
    snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(seconds / 60), static_cast<int>(seconds % 60));
  else
    snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(seconds / 3600),
             static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
  return text;
}

// The mask clears the top byte that ~ has set: 0x00112233 becomes 0x00EEDDCC.
COLORREF InvertColor(COLORREF colour) { return ~colour & 0x00ffffffu; }

}  // namespace Tarvex
