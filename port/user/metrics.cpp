// Screen size, work area, system metrics and system colours.
//
// With the SDL display the screen is the first display's bounds and the work area its
// usable bounds. Headless, PORT_SCREEN="WIDTHxHEIGHT" sets the screen (1366x768 by
// default) and a 40-pixel task bar along the bottom is taken off the work area.
#include <cstdio>
#include <cstdlib>

#include "port/display/display_backend.h"
#include "port/user/user_state.h"

using namespace port::detail;

namespace {

constexpr int kTaskBarHeight = 40;
constexpr int kCaptionHeight = 23;

void HeadlessScreen(RECT& screen, RECT& work) {
  int w = 1366, h = 768;
  if (const char* s = std::getenv("PORT_SCREEN")) {
    int pw = 0, ph = 0;
    if (std::sscanf(s, "%dx%d", &pw, &ph) == 2 && pw > 0 && ph > kTaskBarHeight && pw <= 16384 && ph <= 16384) {
      w = pw;
      h = ph;
    }
  }
  screen = RECT{0, 0, w, h};
  work = RECT{0, 0, w, h - kTaskBarHeight};
}

void Screens(RECT& screen, RECT& work) {
  if (!Backend().ScreenAndWorkArea(screen, work)) HeadlessScreen(screen, work);
}

}  // namespace

namespace port::detail {

RECT ScreenRect() {
  RECT s, w;
  Screens(s, w);
  return s;
}

RECT WorkArea() {
  RECT s, w;
  Screens(s, w);
  return w;
}

}  // namespace port::detail

int WINAPI GetSystemMetrics(int index) {
  RECT s, w;
  Screens(s, w);
  switch (index) {
    case SM_CXSCREEN: return s.right - s.left;
    case SM_CYSCREEN: return s.bottom - s.top;
    case SM_CXFULLSCREEN: return w.right - w.left;
    case SM_CYFULLSCREEN: return w.bottom - w.top - kCaptionHeight;
    case SM_CXMAXIMIZED: return w.right - w.left;
    case SM_CYMAXIMIZED: return w.bottom - w.top;
    case SM_CYCAPTION: return kCaptionHeight;
    case SM_CXBORDER: case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME: case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME: case SM_CYFRAME: return 4;
    case SM_CXVSCROLL: case SM_CYHSCROLL: return 17;
    case SM_CXICON: case SM_CYICON: case SM_CXCURSOR: case SM_CYCURSOR: return 32;
    case SM_CYMENU: return 20;
    case SM_CXMIN: return 112;
    case SM_CYMIN: return 27;
    case SM_CXDOUBLECLK: case SM_CYDOUBLECLK: return 4;
    case SM_MOUSEPRESENT: return 1;
    case SM_CMONITORS: return 1;
    case SM_SERVERR2: return 0;
    default: return 0;
  }
}

BOOL WINAPI SystemParametersInfoA(UINT action, UINT, PVOID param, UINT) {
  if (action != SPI_GETWORKAREA || !param) return FALSE;
  *static_cast<RECT*>(param) = WorkArea();
  return TRUE;
}

DWORD WINAPI GetSysColor(int index) {
  switch (index) {
    case COLOR_SCROLLBAR: return RGB(200, 200, 200);
    case COLOR_BACKGROUND: return RGB(0, 0, 0);
    case COLOR_WINDOW: return RGB(255, 255, 255);
    case COLOR_WINDOWTEXT: return RGB(0, 0, 0);
    case COLOR_BTNFACE: return RGB(240, 240, 240);
    case COLOR_BTNSHADOW: return RGB(160, 160, 160);
    case COLOR_GRAYTEXT: return RGB(109, 109, 109);
    case COLOR_BTNTEXT: return RGB(0, 0, 0);
    case COLOR_BTNHIGHLIGHT: return RGB(255, 255, 255);
    default: return RGB(192, 192, 192);
  }
}

// The system-colour brush values that FillRect and class backgrounds understand.
HBRUSH WINAPI GetSysColorBrush(int index) {
  return reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(index + 1));
}
