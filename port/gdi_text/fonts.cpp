// Font objects.
#include <cstring>

#include "port/gdi_text/font_library.h"

using port::text::FontObject;

// A caller may fill all of lfFaceName without a terminator, so the last byte of the object's own
// copy is forced to zero; the caller's structure stays untouched.
HFONT WINAPI CreateFontIndirectA(const LOGFONTA* font) {
  if (!font) return nullptr;
  auto f = std::make_shared<FontObject>();
  f->type = OBJ_FONT;
  f->logFont = *font;
  f->logFont.lfFaceName[LF_FACESIZE - 1] = '\0';
  return static_cast<HFONT>(port::detail::AddGdiObject(f));
}

HFONT WINAPI CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                         DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                         DWORD quality, DWORD pitchAndFamily, LPCSTR face) {
  LOGFONTA lf{};
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  // Compared with zero before narrowing, because a flag such as 256 cast straight to BYTE would
  // become 0 and be lost.
  lf.lfItalic = static_cast<BYTE>(italic != 0);
  lf.lfUnderline = static_cast<BYTE>(underline != 0);
  lf.lfStrikeOut = static_cast<BYTE>(strikeOut != 0);
  lf.lfCharSet = static_cast<BYTE>(charSet);
  lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
  lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
  lf.lfQuality = static_cast<BYTE>(quality);
  lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  // Over-long names are cut at a whole character.
  if (face) {
    size_t n = 0;
    while (face[n] && n < LF_FACESIZE - 1) {
      const bool lead = static_cast<unsigned char>(face[n]) >= 0x80;
      // A byte of 0x80 or above starts a two-byte character. With LF_FACESIZE at 32, one at n = 30
      // would need 32 bytes where 31 are free, so the name ends there; at n = 29 both bytes still
      // fit. The zeroed structure supplies the terminator.
      if (lead && (n + 2 > LF_FACESIZE - 1 || !face[n + 1])) break;
      n += lead ? 2 : 1;
    }
    std::memcpy(lf.lfFaceName, face, n);
  }
  return CreateFontIndirectA(&lf);
}
