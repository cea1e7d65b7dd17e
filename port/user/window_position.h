// Internal to port/: moving, sizing and showing windows, shared by the window functions,
// the default procedure and the display.
#pragma once

#include "port/win32.h"

namespace port::detail {

// Tells the procedure that the window's state (minimised, maximised, restored) changed,
// so WM_SIZE follows even when the rectangle stays.
constexpr UINT kSwpStateChanged = 0x8000;

// The answer WM_GETMINMAXINFO starts from: the work area as the maximised rectangle.
MINMAXINFO DefaultMinMaxInfo();

// Owner thread: WM_WINDOWPOSCHANGING, the change itself, WM_WINDOWPOSCHANGED.
BOOL PositionWindow(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);

// The default handling of WM_WINDOWPOSCHANGED: WM_MOVE and WM_SIZE for what changed.
void SendMoveAndSize(HWND hwnd, const WINDOWPOS* pos);

}  // namespace port::detail
