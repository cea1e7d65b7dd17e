// Device contexts, bitmaps, DIB sections, blits and brushes.
//
// The screen is 32 bits per pixel, bytes B, G, R, X. A window DC draws into the pixels of
// the window's top-level ancestor (a child at its offset, clipped to it); drawing there
// marks the window for presentation by the display. GetDC(NULL) is the desktop: a
// snapshot of every shown top-level window, taken when the DC is made. GDI objects may
// be used from any thread, one thread per object at a time, as on Windows.
#pragma once

#include "port/win32_types.h"

// ---- Raster operations (BitBlt, StretchBlt) -------------------------------------------
#define SRCCOPY 0x00CC0020
#define SRCPAINT 0x00EE0086
#define SRCAND 0x008800C6
#define SRCINVERT 0x00660046
#define BLACKNESS 0x00000042
#define WHITENESS 0x00FF0062
#define PATCOPY 0x00F00021

// ---- GetDeviceCaps --------------------------------------------------------------------
#define HORZSIZE 4
#define VERTSIZE 6
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMCOLORS 24
#define RASTERCAPS 38
#define LOGPIXELSX 88
#define LOGPIXELSY 90

// ---- Modes ----------------------------------------------------------------------------
#define TRANSPARENT 1
#define OPAQUE 2
#define GM_COMPATIBLE 1
#define GM_ADVANCED 2
#define STRETCH_BLACKONWHITE 1
#define STRETCH_WHITEONBLACK 2
#define STRETCH_DELETESCANS 3
#define COLORONCOLOR STRETCH_DELETESCANS
#define HALFTONE 4
#define CLR_INVALID 0xFFFFFFFF
#define GDI_ERROR 0xFFFFFFFFL
#define HGDI_ERROR (reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(-1)))

// ---- Stock objects ---------------------------------------------------------------------
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define DEFAULT_PALETTE 15
#define SYSTEM_FIXED_FONT 16
#define DEFAULT_GUI_FONT 17

// GetObjectType answers
#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_MEMDC 10

// ---- Records ---------------------------------------------------------------------------
// GetObject of a DIB section with this size fills the section's header too.
struct DIBSECTION {
  BITMAP dsBm;
  BITMAPINFOHEADER dsBmih;
  DWORD dsBitfields[3];
  HANDLE dshSection;
  DWORD dsOffset;
};

// ---- Device contexts -------------------------------------------------------------------
// A DC on the window's client area (NULL: the desktop). Release it with ReleaseDC.
HDC WINAPI GetDC(HWND hwnd);
// The same DC as GetDC: windows have no non-client area here.
HDC WINAPI GetWindowDC(HWND hwnd);
int WINAPI ReleaseDC(HWND hwnd, HDC dc);
// A memory DC holding a 1 x 1 bitmap until a bitmap is selected into it.
HDC WINAPI CreateCompatibleDC(HDC dc);
// Deletes a memory DC; the objects selected into it stay alive and can be deleted.
BOOL WINAPI DeleteDC(HDC dc);
// Returns the object of the same kind selected before (NULL on failure). A bitmap can be
// selected into one memory DC at a time.
HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object);
// FALSE for a DC or a bitmap still selected into a DC, which stay as they are; TRUE
// (and nothing happens) for a stock object.
BOOL WINAPI DeleteObject(HGDIOBJ object);
// BITMAP (or DIBSECTION) of a bitmap; returns the bytes written, 0 on failure.
int WINAPI GetObjectA(HGDIOBJ object, int size, LPVOID out);
#define GetObject GetObjectA
DWORD WINAPI GetObjectType(HGDIOBJ object);
HGDIOBJ WINAPI GetCurrentObject(HDC dc, UINT type);
HGDIOBJ WINAPI GetStockObject(int index);
// BITSPIXEL 32, PLANES 1, HORZRES/VERTRES the screen (or the selected bitmap of a memory
// DC), LOGPIXELSX/Y 96.
int WINAPI GetDeviceCaps(HDC dc, int index);
// Stored on the DC and returned by the next call; drawing text comes with the fonts.
int WINAPI SetGraphicsMode(HDC dc, int mode);
int WINAPI SetBkMode(HDC dc, int mode);
int WINAPI GetBkMode(HDC dc);
COLORREF WINAPI SetTextColor(HDC dc, COLORREF color);
COLORREF WINAPI GetTextColor(HDC dc);
COLORREF WINAPI SetBkColor(HDC dc, COLORREF color);
COLORREF WINAPI GetBkColor(HDC dc);
int WINAPI SetStretchBltMode(HDC dc, int mode);
// Origin shift of the DC's drawing (logical = device - origin).
BOOL WINAPI SetViewportOrgEx(HDC dc, int x, int y, LPPOINT previous);
BOOL WINAPI GetViewportOrgEx(HDC dc, LPPOINT origin);
// Fonts and text (CreateFont, TextOut, GetTextExtentPoint32) are drawn over FreeType and
// declared beside these; the DC already keeps the text colour, background colour and mode.

// ---- Bitmaps ---------------------------------------------------------------------------
// A 32-bit device bitmap of the screen format, zeroed.
HBITMAP WINAPI CreateCompatibleBitmap(HDC dc, int width, int height);
// A device bitmap of 16, 24 or 32 bits per pixel (1 plane). Rows of `bits` are padded to
// 2 bytes, top row first; NULL leaves the pixels zero. NULL for other depths.
HBITMAP WINAPI CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
// A DIB section of 16, 24 or 32 bits (BI_RGB; 16 bits is 5-5-5): `*bits` receives real
// memory, rows padded to 4 bytes, bottom-up for a positive height and top-down for a
// negative one. The memory lives until DeleteObject. `section` must be NULL.
HBITMAP WINAPI CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                                DWORD offset);
// Device-bitmap rows: top row first, padded to 2 bytes. Return the bytes copied.
LONG WINAPI SetBitmapBits(HBITMAP bitmap, DWORD bytes, const void* bits);
LONG WINAPI GetBitmapBits(HBITMAP bitmap, LONG bytes, LPVOID bits);
// DIB rows padded to 4 bytes in the header's depth (24 or 32) and direction; with `bits`
// NULL GetDIBits fills the header (size, 32 bits, image size). Return the rows copied.
int WINAPI GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO info, UINT usage);
int WINAPI SetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info,
                     UINT usage);
int WINAPI StretchDIBits(HDC dc, int x, int y, int w, int h, int srcX, int srcY, int srcW, int srcH,
                         const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);

// ---- Blits and fills -------------------------------------------------------------------
// Copies between any two DCs (window, memory, desktop), clipped to both; SRCCOPY,
// BLACKNESS and WHITENESS. FALSE for other raster operations.
BOOL WINAPI BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop);
// Nearest-pixel stretch; a negative width or height mirrors.
BOOL WINAPI StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                       int srcHeight, DWORD rop);
HBRUSH WINAPI CreateSolidBrush(COLORREF color);
// Fills with the brush; a brush value COLOR_x + 1 is the system colour x. NULL_BRUSH
// draws nothing.
int WINAPI FillRect(HDC dc, const RECT* rect, HBRUSH brush);
COLORREF WINAPI SetPixel(HDC dc, int x, int y, COLORREF color);
COLORREF WINAPI GetPixel(HDC dc, int x, int y);

// ---- Images from files -----------------------------------------------------------------
#define IMAGE_BITMAP 0
#define LR_DEFAULTCOLOR 0x0000
#define LR_LOADFROMFILE 0x0010
#define LR_CREATEDIBSECTION 0x2000
// IMAGE_BITMAP with LR_LOADFROMFILE: `name` is the path of a BMP file of 24 or 32 bits
// (BI_RGB, bottom-up or top-down); the answer is a 32-bit bitmap of its size (cx, cy are
// ignored), which the caller deletes with DeleteObject. NULL for other kinds or flags, a
// missing file, or a file that is damaged or shorter than its headers say.
HANDLE WINAPI LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int cx, int cy, UINT flags);
// A function, not a macro: classes of this system have members named LoadImage.
inline HANDLE LoadImage(HINSTANCE instance, LPCSTR name, UINT type, int cx, int cy, UINT flags) {
  return LoadImageA(instance, name, type, cx, cy, flags);
}
