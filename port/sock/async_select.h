// Internal to port/sock: the state the Windows Sockets layer keeps per socket, and the
// poller thread that turns readiness into WSAAsyncSelect messages with the Windows
// re-enabling rules. The socket functions report what they did through these hooks.
#pragma once

#include <cstdint>

#include "port/win32_types.h"

namespace port::sock {

void OnSocketCreated(int fd, bool connected);
// Ends the socket's selection; when it returns the poller no longer looks at `fd`, so the
// descriptor can be closed without a message reaching a later socket of the same number.
void OnSocketClosing(int fd);
void OnConnectInProgress(int fd);
void OnConnected(int fd);
void OnRecvCalled(int fd);
void OnAcceptCalled(int fd);
void OnSendWouldBlock(int fd);
void OnListening(int fd);
// True while a window receives the socket's events.
bool IsSelected(int fd);
// Milliseconds of the port clock at which the socket was seen connected, or -1.
int64_t ConnectedAtMs(int fd);

// WSAAsyncSelect's registration; events 0 ends it. Returns false for an unknown socket.
bool Select(int fd, HWND window, UINT message, LONG events);

}  // namespace port::sock
