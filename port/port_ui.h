// The port's own extras for tests and tools: screenshots, message-box answers, injected
// input and the display in use. Not part of the Windows interface.
#pragma once

#include <string>
#include <vector>

#include "port/win32_types.h"

namespace port {

enum class Display { None, Sdl };

// The display chosen at start-up by PORT_DISPLAY ("sdl" or "none"; by default "sdl" when
// DISPLAY or WAYLAND_DISPLAY is set, else "none"). Fixed for the life of the process.
Display DisplayKind();

// Writes the window's client pixels (a child: its area of the top-level pixels) as an
// 8-bit RGB PNG. FALSE when the window is gone or the file cannot be written.
bool WriteWindowPng(HWND hwnd, const char* path);
// Writes the screen: the desktop colour with every shown top-level window, bottom first.
bool WriteDesktopPng(const char* path);

// Answers, in order, for the next message boxes shown headless (IDOK, IDYES, ...).
void QueueMessageBoxAnswer(int answer);

// A message box as it was shown: texts in the ANSI code page, as the caller gave them.
struct ShownMessageBox {
  std::string caption;
  std::string text;
  UINT type = 0;
  int answer = 0;
};
// Every box shown since the last call, oldest first; the record is then cleared.
std::vector<ShownMessageBox> TakeShownMessageBoxes();

// Input as the display delivers it: queued to the window's owner thread as input (behind
// posted messages), routed to the capture window, with double clicks made for CS_DBLCLKS
// classes and the key state kept. (x, y) are client coordinates of `hwnd`; for
// WM_MOUSEWHEEL `keys` carries MK_* and `delta` the wheel distance (WHEEL_DELTA a notch),
// and the message gets screen coordinates as on Windows.
void InjectMouse(HWND hwnd, UINT msg, int x, int y, WPARAM keys, int delta = 0);
// WM_KEYDOWN / WM_KEYUP (and the SYS forms) with a virtual key.
void InjectKey(HWND hwnd, UINT msg, UINT vk);
// Typed text in UTF-8, delivered as WM_CHAR bytes in the ANSI code page: a double-byte
// character as its lead byte, then its trail byte. Characters GBK lacks are dropped.
void InjectText(HWND hwnd, const char* utf8);
// The pointer leaves the window (WM_MOUSELEAVE for a tracked window).
void InjectMouseLeave(HWND hwnd);
// The window gains or loses the keyboard focus, as when the person switches windows.
void InjectFocus(HWND hwnd, bool gained);

// The last cursor set and the display count, as the display shows them.
HCURSOR CurrentCursor();

}  // namespace port
