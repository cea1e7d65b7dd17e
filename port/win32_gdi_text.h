// Fonts and text of GDI, drawn with FreeType. Texts are bytes in the ANSI code page (GBK)
// and are turned into Unicode only at the glyph. A font's face name is looked up in the
// port setting PORT_FONT_MAP ("宋体=/path/a.ttc;黑体=/path/b.ttf;*=/path/default.ttc",
// names in UTF-8); every name it does not list, and every name when it is unset, maps to
// WenQuanYi Micro Hei. A text is drawn with the top of its character cell at y. Fonts may
// be used from any thread.
#pragma once

#include "port/win32_types.h"

#define LF_FACESIZE 32

#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define FW_HEAVY 900

#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define GB2312_CHARSET 134
#define CHINESEBIG5_CHARSET 136

#define OUT_DEFAULT_PRECIS 0
#define OUT_STRING_PRECIS 1
#define OUT_CHARACTER_PRECIS 2
#define OUT_STROKE_PRECIS 3
#define OUT_TT_PRECIS 4
#define CLIP_DEFAULT_PRECIS 0
#define CLIP_CHARACTER_PRECIS 1
#define CLIP_STROKE_PRECIS 2
#define DEFAULT_QUALITY 0
#define DRAFT_QUALITY 1
#define PROOF_QUALITY 2
#define NONANTIALIASED_QUALITY 3
#define ANTIALIASED_QUALITY 4
#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE 0
#define FF_SWISS 0x20
#define FF_MODERN 0x30

// ExtTextOut options
#define ETO_OPAQUE 0x2
#define ETO_CLIPPED 0x4

struct LOGFONTA {
  LONG lfHeight;  // < 0: character height in pixels; > 0: cell height; 0: default (12)
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;  // 600 and above draw bold
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  char lfFaceName[LF_FACESIZE];
};
typedef LOGFONTA LOGFONT;
typedef LOGFONTA* LPLOGFONTA;

struct TEXTMETRICA {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  BYTE tmFirstChar;
  BYTE tmLastChar;
  BYTE tmDefaultChar;
  BYTE tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
};
typedef TEXTMETRICA TEXTMETRIC;

// A font object for SelectObject; the face name is cut to 31 bytes. NULL only when memory
// runs out (a face that cannot be loaded draws nothing and measures by the size).
HFONT WINAPI CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                         DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                         DWORD quality, DWORD pitchAndFamily, LPCSTR face);
HFONT WINAPI CreateFontIndirectA(const LOGFONTA* font);
#define CreateFont CreateFontA
#define CreateFontIndirect CreateFontIndirectA

// Draws `count` bytes with the DC's font (a DC without a font of ours uses 12-pixel
// "宋体") in the text colour; with OPAQUE background mode the cells are filled with the
// background colour first. A lead byte without its trail byte is drawn as '?'.
BOOL WINAPI TextOutA(HDC dc, int x, int y, LPCSTR text, int count);
#define TextOut TextOutA
// TextOut with ETO_OPAQUE (fill `rect` with the background colour) and ETO_CLIPPED
// (draw only inside `rect`); `dx`, when given, holds each character's advance.
BOOL WINAPI ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count,
                        const INT* dx);
#define ExtTextOut ExtTextOutA
// Width (sum of advances) and cell height of the text in the DC's font.
BOOL WINAPI GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, LPSIZE size);
#define GetTextExtentPoint32 GetTextExtentPoint32A
BOOL WINAPI GetTextMetricsA(HDC dc, TEXTMETRICA* metrics);
#define GetTextMetrics GetTextMetricsA

namespace port {
// Forgets every rendered glyph (the glyph cache is otherwise kept for the process).
void ClearGlyphCache();
// The font file a face name maps to (the name in GBK).
const char* FontFileForFace(const char* face);
}  // namespace port
