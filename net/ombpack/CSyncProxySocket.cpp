/*
 * Makes an asynchronous proxy connection usable as one blocking call. ConnectThroughProxy
 * configures the proxy, starts the connection and pumps messages; the callbacks dispatched
 * meanwhile turn the outcome into one of two events, and that event ends the wait. Through a
 * proxy, a send notification counts as success only after OnProxyOpened has marked the tunnel
 * open.
 */
#include "net/ombpack/CSyncProxySocket.h"

CSyncProxySocket::CSyncProxySocket()
    : m_hConnectEvent(CreateEvent(nullptr, FALSE, FALSE, nullptr)), m_hFailedEvent(CreateEvent(nullptr, FALSE, FALSE, nullptr)) {}

CSyncProxySocket::~CSyncProxySocket() {
  CloseHandle(m_hConnectEvent);
  CloseHandle(m_hFailedEvent);
}

void CSyncProxySocket::OnSend(int error) {
  ++m_nSendNotifications;
  // The handshake's own OnSend(0) marks the open tunnel; the socket's first FD_WRITE
  // (connected to the proxy) does not.
  if (error == 0 && m_bOpened) SetEvent(m_hConnectEvent);
}

void CSyncProxySocket::OnConnect(int error) {
  // Without a proxy the TCP connection is the whole result; otherwise the base class must go on
  // with the handshake.
  if (m_bDirect) {
    SetEvent(error == 0 ? m_hConnectEvent : m_hFailedEvent);
    return;
  }
  CAsyncProxySocket::OnConnect(error);
}

void CSyncProxySocket::OnProxyFailed(int) { SetEvent(m_hFailedEvent); }

void CSyncProxySocket::OnProxyOpened() { m_bOpened = true; }

BOOL CSyncProxySocket::ConnectThroughProxy(const char* host, int port, int type, const char* proxyHost, int proxyPort,
                                           const char* user, const char* password, int timeoutSec, int) {
  switch (type) {
    case PROXYTYPE_NOPROXY:
    case PROXYTYPE_SOCKS4:
    case PROXYTYPE_SOCKS4A: SetProxy(type, proxyHost, proxyPort); break;
    case PROXYTYPE_SOCKS5:
    case PROXYTYPE_HTTP11: SetProxy(type, proxyHost, proxyPort, user, password); break;
    default: return FALSE;
  }
  if (m_hSocket == INVALID_SOCKET && !Create()) return FALSE;
  // A signal left by an earlier attempt on this object would otherwise end the new wait at once.
  ResetEvent(m_hConnectEvent);
  ResetEvent(m_hFailedEvent);
  m_nSendNotifications = 0;
  m_bOpened = false;
  m_bDirect = type == PROXYTYPE_NOPROXY;
  if (!Connect(host, static_cast<UINT>(port))) {
    if (WSAGetLastError() != WSAEWOULDBLOCK) {
      Close();
      return FALSE;
    }
  } else if (m_bDirect) {
    return TRUE;
  }

  const DWORD limit = static_cast<DWORD>(timeoutSec > 0 ? timeoutSec : 0) * 1000;
  const DWORD started = GetTickCount();
  const HANDLE handles[] = {m_hConnectEvent, m_hFailedEvent};
  for (;;) {
    MSG msg;
    // Empty the queue before each wait, because the wait wakes for new messages, not for ones
    // already seen and left there.
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        Close();
        return FALSE;
      }
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
    // Unsigned subtraction survives the wrap of the tick count: from 0xFFFFFF00 to 0x100 it gives
    // 512 ms.
    const DWORD elapsed = GetTickCount() - started;
    if (elapsed >= limit) break;
    const DWORD woke = MsgWaitForMultipleObjects(2, handles, FALSE, limit - elapsed, QS_ALLINPUT);
    if (woke == WAIT_OBJECT_0) return TRUE;
    if (woke == WAIT_OBJECT_0 + 1) break;
    if (woke == WAIT_TIMEOUT) break;
  }
  Close();
  return FALSE;
}
