// Text helpers of the engine. Texts are bytes in the ANSI code page (GBK): a byte of
// 0x80 or above begins a double-byte character, which these helpers never split.
#pragma once

#include <string>
#include <vector>

#include "port/win32_types.h"

namespace Tarvex {

// One piece of a split text, with its kind (always 5 for SplitToTokens).
struct TEXT_TOKEN {
  std::string text;
  int kind = 5;
};

// Appends the pieces between ',' to `list` and returns how many: an empty piece between
// two commas is kept, an empty last piece is not; "" gives 0.
int SplitString(const char* text, std::vector<std::string>& list);
int SplitToTokens(const char* text, std::vector<TEXT_TOKEN>& list);

// "TRUE" -> 1, "FALSE" -> 0 (exact case), anything else as atoi.
int ParseBoolText(const char* text);
int CStringToInt(const char* text);
int TextToInt(const char* text);

// The characters between the first and the last double quote, when the text has two
// quotes at different places; otherwise the text itself.
std::string StripQuotes(const char* text);

// Lower-cases 'A'-'Z' in place, leaving double-byte characters as they are.
void ToLowerAscii(char* text);

// Copies `text` into `buffer` of `size` bytes, always zero-terminated when size > 0.
// A text that does not fit is cut at a whole character and ends in ".." (or "." after a
// double-byte character that reaches the last free place); when not even that fits
// (size < 4, or a text shorter than 5 bytes) the buffer holds an empty text.
void CopyTextEllipsis(const char* text, char* buffer, int size);

// "mm:ss" up to one hour (3600000 ms gives "60:00"), "hh:mm:ss" above.
std::string FormatElapsedTime(DWORD milliseconds);

// The red, green and blue bytes inverted; the top byte 0.
COLORREF InvertColor(COLORREF colour);

}  // namespace Tarvex
