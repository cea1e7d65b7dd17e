// Internal to port/: where the window functions of port/user reach other processes.
// A handle names its process (see port/user/user_state.cpp), so any function given a
// handle that is not of this process comes here; FindWindow looks here after its own
// registry. None of these may be called with the user lock held, except the
// On* registration hooks, which never take it.
#pragma once

#include <string>

#include "port/user/user_state.h"

namespace port::detail {

// True when the handle names a window of another process (it may have ended).
bool IsForeignWindow(HWND hwnd);

// IsWindow of another process's window: FALSE once that process has ended.
BOOL RemoteIsWindow(HWND hwnd);

// The first live registered top-level window of another process that matches (NULL
// matches any; the class without regard to case, the title exactly). Registrations of
// ended processes are removed on the way.
HWND RemoteFindWindow(LPCSTR className, LPCSTR windowName);

// Queues the message in the other process; FALSE when the window or process is gone or
// the receiver refuses us. WM_COPYDATA cannot be posted.
BOOL RemotePostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Runs the message on the other process's owner thread and returns its result; for
// WM_COPYDATA the block is copied across. Waits at most `timeoutMs` of the port clock
// (INFINITE: no limit) and meanwhile handles messages sent to the calling thread, unless
// `flags` holds SMTO_BLOCK. `answered` is false on a time-out or a gone window.
LRESULT RemoteSendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT flags, DWORD timeoutMs,
                          bool& answered);

// Registration hooks, called with the user lock held when a window is added, retitled or
// removed. Top-level windows are registered by class and title; any window makes sure
// the process listens, so foreign messages can reach it.
void OnWindowAdded(const Window& w);
void OnWindowRetitled(const Window& w);
void OnWindowRemoved(const Window& w);

}  // namespace port::detail
