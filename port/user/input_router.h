// Internal to port/: the road of input from the display (or a test) to a thread's queue.
// The display thread calls the Deliver functions; the owner thread calls InputRetrieved
// when it takes an input message, which keeps GetKeyState and the cursor in step.
#pragma once

#include "port/user/user_state.h"

namespace port::detail {

// Mouse input over a top-level (or any) window at client point (x, y) of `hwnd`:
// routed to the capture window or the child under the point, double clicks made for
// CS_DBLCLKS classes, wheel turned into screen coordinates and sent to the focus window.
void DeliverMouse(HWND hwnd, UINT msg, int x, int y, WPARAM keys, int delta);
// A key to the owner thread's focus window (or `hwnd` when none has the focus).
void DeliverKey(HWND hwnd, UINT msg, UINT vk);
// Typed text (UTF-8) as WM_CHAR bytes in GBK, lead byte first.
void DeliverText(HWND hwnd, const char* utf8);
void DeliverMouseLeave(HWND hwnd);
// The window gained or lost the keyboard focus (run on its owner thread).
void DeliverFocus(HWND hwnd, bool gained);

// Owner thread, lock not held: the message `m` was just taken from the input queue.
void InputRetrieved(ThreadQueue& q, const MSG& m);

}  // namespace port::detail
