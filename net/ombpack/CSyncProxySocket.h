// The blocking tunnel of the connection: pumps the calling thread's messages (its socket
// notifications among them) until the tunnel is open, the handshake fails, or the time
// runs out. On success the caller takes the socket with Detach and owns it alone.
#pragma once

#include "net/ombpack/CAsyncProxySocket.h"

class CSyncProxySocket : public CAsyncProxySocket {
 public:
  CSyncProxySocket();
  ~CSyncProxySocket() override;

  // Nonzero when the tunnel to host:port is open within `timeoutSec` (an absolute limit,
  // whatever messages arrive meanwhile); a refusal ends it at once. An empty user name
  // means no credentials. A WM_QUIT met while pumping closes the socket and fails.
  // Type 0 connects directly under the same limit.
  BOOL ConnectThroughProxy(const char* host, int port, int type, const char* proxyHost, int proxyPort,
                           const char* user, const char* password, int timeoutSec, int unused = 0);

 protected:
  void OnSend(int error) override;
  void OnConnect(int error) override;
  void OnProxyFailed(int mode) override;
  void OnProxyOpened() override;

 private:
  HANDLE m_hConnectEvent = nullptr;  // the tunnel is open
  HANDLE m_hFailedEvent = nullptr;   // the handshake or the connection failed
  int m_nSendNotifications = 0;
  bool m_bOpened = false;
  bool m_bDirect = false;
};
