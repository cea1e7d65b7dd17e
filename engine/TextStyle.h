// The style of the engine's text painter, as plane objects keep and pass it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Tarvex {

struct TEXTSTYLE {
  char szFace[32];       // face name, zero-terminated
  uint32_t dwColor;      // COLORREF 0x00BBGGRR
  int32_t nSize;         // character height in pixels
  int32_t nCellSize;     // width of a double-byte character (the painter sets it to the size)
  int32_t nWeight;       // 400 normal, 700 bold
  int32_t nCharGap;      // pixels between characters
  int32_t nLineGap;      // pixels between lines
  int32_t nLeftMargin;
  int32_t nRightMargin;
  uint32_t dwWrap;       // 1: lines wrap at the right margin
  uint32_t dwUnderline;
  uint32_t dwItalic;
  uint32_t dwAlpha;      // 0-255
};
static_assert(sizeof(TEXTSTYLE) == 80);
static_assert(offsetof(TEXTSTYLE, dwColor) == 32 && offsetof(TEXTSTYLE, nSize) == 36);
static_assert(offsetof(TEXTSTYLE, nCellSize) == 40 && offsetof(TEXTSTYLE, nWeight) == 44);
static_assert(offsetof(TEXTSTYLE, nCharGap) == 48 && offsetof(TEXTSTYLE, nLineGap) == 52);
static_assert(offsetof(TEXTSTYLE, nLeftMargin) == 56 && offsetof(TEXTSTYLE, nRightMargin) == 60);
static_assert(offsetof(TEXTSTYLE, dwWrap) == 64 && offsetof(TEXTSTYLE, dwAlpha) == 76);

}  // namespace Tarvex
