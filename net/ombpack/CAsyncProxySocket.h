// A socket that opens a tunnel through a SOCKS4, SOCKS4A, SOCKS5 (with RFC 1929 user and
// password) or HTTP CONNECT proxy, driven by the socket's notifications on the creating
// thread. The tunnel is reported open through OnSend(0); failures through OnProxyFailed.
// Credentials travel to the proxy as the protocols define them and are never logged.
#pragma once

#include <string>

#include "port/mfc.h"

class CAsyncProxySocket : public CAsyncSocket {
 public:
  enum ProxyType { PROXYTYPE_NOPROXY = 0, PROXYTYPE_SOCKS4 = 1, PROXYTYPE_SOCKS4A = 2, PROXYTYPE_SOCKS5 = 3, PROXYTYPE_HTTP11 = 4 };
  enum ProxyError {
    PROXYERROR_NOCONN = 1,         // the connection to the proxy could not be made
    PROXYERROR_REQUESTFAILED = 2,  // refused, or a handshake message could not be sent or read
    PROXYERROR_SOCKS5VERSION = 3,
    PROXYERROR_SOCKS5METHOD = 4,   // a method other than none and user/password
    PROXYERROR_AUTHFAILED = 5,
    PROXYERROR_AUTHREQUIRED = 6,   // the proxy asks for credentials and none are set
    PROXYERROR_NOHOSTNAME = 7,     // the name does not resolve and the proxy cannot take names
  };
  // Most bytes of an HTTP proxy's answer read before it is refused.
  static constexpr size_t kMaxHttpReply = 8192;

  CAsyncProxySocket() = default;
  ~CAsyncProxySocket() override;

  // Without credentials. An empty user name also means no credentials.
  void SetProxy(int type, const char* proxyHost, int proxyPort);
  void SetProxy(int type, const char* proxyHost, int proxyPort, const char* user, const char* password);

  // Starts the connection to host:port through the proxy (type 0: directly). FALSE with
  // WSAEWOULDBLOCK while it runs; FALSE with another error (and GetProxyError) on failure.
  BOOL Connect(LPCSTR host, UINT port) override;
  BOOL Connect(const SOCKADDR* address, int length) override;
  // While a handshake runs these move no data: -1 with WSAEWOULDBLOCK.
  int Send(const void* bytes, int length, int flags = 0) override;
  int Receive(void* bytes, int length, int flags = 0) override;
  void Close() override;

  int GetProxyError() const { return m_nProxyError; }
  bool IsHandshakeRunning() const { return m_nMode != 0; }

 protected:
  void OnConnect(int error) override;
  void OnReceive(int error) override;
  virtual void OnProxyFailed(int mode) = 0;
  // The tunnel is open: called once, before OnSend(0).
  virtual void OnProxyOpened() {}

 private:
  bool ConnectToProxy();
  bool SendAll(const std::string& bytes);
  // Reads until `want` bytes of the current reply are in; false while more must come.
  // On a failed read sets `failed` and the error code.
  bool Collect(size_t want, int errorCode, bool& failed);
  void Fail(int error);
  void Open();
  std::string Socks5ConnectRequest() const;
  std::string HttpRequest() const;
  void ReceiveSocks4();
  void ReceiveSocks5();
  void ReceiveHttp();

  std::string m_strTargetHost;
  std::string m_reply;  // bytes of the current reply
  std::string m_httpReply;
  size_t m_nSocks5Expected = 0;
  int m_nStep = 0;
  int m_nMode = 0;          // 0 none, 1 connecting through the proxy
  USHORT m_nTargetPort = 0;  // network order
  ULONG m_nTargetAddr = 0;   // network order; 0: the proxy resolves the name
  int m_nProxyError = 0;
  int m_nProxyType = 0;
  std::string m_strProxyHost;
  int m_nProxyPort = 0;
  std::string m_strUser;
  std::string m_strPassword;
  bool m_bCredentials = false;
};
