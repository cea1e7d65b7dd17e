// Text helpers over GBK byte strings (the system's ANSI code page). Pure functions, any thread.
// Every helper that cuts a text cuts it between characters, never inside a double-byte one.
#pragma once

#include "port/mfc.h"
#include "port/win32.h"

// The longest prefix of `text`, at most maxBytes bytes, that ends on a character boundary
// (a GBK lead byte 0x81-0xFE takes the next byte with it). Stops at the terminator.
int GbkFitLength(const char* text, int maxBytes);

// Removes leading and trailing ' ' in place; returns text (null stays null).
char* TrimSpaces(char* text);
CString IntToString(int n);

// Copies src into dest, a buffer of `length` bytes: at most length - 1 bytes, cut on a
// character boundary, always terminated. length -1 means the caller vouches that dest is
// large enough (plain copy). Nothing happens when a pointer is null or length is 0.
void SafeStrCopy(char* dest, const char* src, int length);

// Splits text in place at '|' (each '|' becomes a terminator). fields receives the starts of
// at most `maximum` pieces. When the maximum is reached before the end, *rest points behind
// the '|' that ended the last field; else *rest is null (rest itself may be null). An empty
// text gives one empty field, a null text none. Returns the number of fields.
int SplitByPipe(char* text, char** fields, int maximum, char** rest);

// "r g b" (decimal, blank-separated, each masked to 8 bits) as COLORREF 0x00BBGGRR; a text
// without blanks repeats its one number; null or empty gives defaultColor.
COLORREF ParseRGBString(const char* text, COLORREF defaultColor);

// The GBK text as UTF-8.
CString AnsiToUtf8(const char* text);
// The UTF-8 form of the GBK text for a URL query: ASCII letters and digits kept, ' ' as '+',
// every other byte as "%XX" (upper-case hex).
CString UrlEncodeUtf8(const char* text);
