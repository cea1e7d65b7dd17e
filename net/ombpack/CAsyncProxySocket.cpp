/*
 * Runs a proxy handshake inside an asynchronous socket, so the user sees an ordinary connect that
 * takes longer. SetProxy comes first; Connect then records the target and dials the proxy,
 * OnConnect sends the opening message, and OnReceive hands arriving data to the parser of the
 * chosen protocol. m_nMode is nonzero during the handshake, and m_nStep tells which reply is
 * awaited, 0 meaning that nothing has been sent. Open and Fail end the handshake, and both reset
 * this state before they call the virtual hooks.
 */
#include "net/ombpack/CAsyncProxySocket.h"

#include <cstring>
#include <vector>

#include "net/ombpack/CBase64Coding.h"

namespace {
constexpr size_t kMaxSocks5Field = 255;  // one length byte
}

CAsyncProxySocket::~CAsyncProxySocket() {
  // Derived parts are already destroyed here, so this class's own Close is the one that can run.
  if (m_hSocket != INVALID_SOCKET) CAsyncProxySocket::Close();
}

void CAsyncProxySocket::SetProxy(int type, const char* proxyHost, int proxyPort) {
  m_nProxyType = type;
  m_strProxyHost = proxyHost != nullptr ? proxyHost : "";
  m_nProxyPort = proxyPort;
  m_strUser.clear();
  m_strPassword.clear();
  m_bCredentials = false;
}

void CAsyncProxySocket::SetProxy(int type, const char* proxyHost, int proxyPort, const char* user,
                                 const char* password) {
  // Must run first: it clears the user and password of an earlier call, and would wipe the new
  // ones if it came after them.
  SetProxy(type, proxyHost, proxyPort);
  // Empty credentials are no credentials: never offer "user name '' and password ''".
  if (user != nullptr && user[0] != '\0') {
    m_strUser = user;
    m_strPassword = password != nullptr ? password : "";
    m_bCredentials = true;
  }
}

bool CAsyncProxySocket::ConnectToProxy() {
  if (CAsyncSocket::Connect(m_strProxyHost.c_str(), static_cast<UINT>(m_nProxyPort))) return true;
  // A nonblocking connect normally reports WSAEWOULDBLOCK. That counts as started, and OnConnect
  // brings the outcome.
  if (WSAGetLastError() == WSAEWOULDBLOCK) return true;
  m_nProxyError = PROXYERROR_NOCONN;
  return false;
}

BOOL CAsyncProxySocket::Connect(LPCSTR host, UINT port) {
  m_nProxyError = 0;
  if (m_nProxyType == PROXYTYPE_NOPROXY) return CAsyncSocket::Connect(host, port);
  m_strTargetHost = host != nullptr ? host : "";
  // Kept in network order because the SOCKS requests copy its raw bytes: port 443 goes out as 01
  // BB.
  m_nTargetPort = htons(static_cast<USHORT>(port));
  m_nTargetAddr = inet_addr(m_strTargetHost.c_str());
  // INADDR_NONE means the text is not a dotted address, so a local lookup is tried. If that fails
  // too, only plain SOCKS4 has to give up, since its request has room for an address but not for a
  // name.
  if (m_nTargetAddr == INADDR_NONE) {
    const hostent* entry = gethostbyname(m_strTargetHost.c_str());
    if (entry != nullptr) {
      std::memcpy(&m_nTargetAddr, entry->h_addr_list[0], 4);
    } else if (m_nProxyType == PROXYTYPE_SOCKS4) {
      m_nProxyError = PROXYERROR_NOHOSTNAME;
      WSASetLastError(WSAEINVAL);
      return FALSE;
    } else {
      m_nTargetAddr = 0;  // the proxy resolves the name
    }
  }
  // Set before dialling, so that a notification from the new connection is treated as part of the
  // handshake. A failed start resets the mode, or Send and Receive would keep refusing.
  m_nMode = 1;
  m_nStep = 0;
  if (!ConnectToProxy()) {
    m_nMode = 0;
    return FALSE;
  }
  // Reported as pending even when the proxy accepted at once, because the tunnel to the target
  // does not exist yet.
  WSASetLastError(WSAEWOULDBLOCK);
  return FALSE;
}

BOOL CAsyncProxySocket::Connect(const SOCKADDR* address, int length) {
  m_nProxyError = 0;
  if (m_nProxyType == PROXYTYPE_NOPROXY) return CAsyncSocket::Connect(address, length);
  if (address == nullptr || length < static_cast<int>(sizeof(sockaddr_in))) {
    WSASetLastError(WSAEFAULT);
    return FALSE;
  }
  const auto* in = reinterpret_cast<const sockaddr_in*>(address);
  m_nTargetAddr = in->sin_addr.s_addr;
  m_nTargetPort = in->sin_port;
  // Forgets the name from an earlier Connect. HttpRequest prefers a name to the address and would
  // otherwise ask for the old host.
  m_strTargetHost.clear();
  m_nMode = 1;
  m_nStep = 0;
  if (!ConnectToProxy()) {
    m_nMode = 0;
    return FALSE;
  }
  WSASetLastError(WSAEWOULDBLOCK);
  return FALSE;
}

int CAsyncProxySocket::Send(const void* bytes, int length, int flags) {
  if (m_nMode != 0) {
    WSASetLastError(WSAEWOULDBLOCK);
    return SOCKET_ERROR;
  }
  return CAsyncSocket::Send(bytes, length, flags);
}

int CAsyncProxySocket::Receive(void* bytes, int length, int flags) {
  if (m_nMode != 0) {
    WSASetLastError(WSAEWOULDBLOCK);
    return SOCKET_ERROR;
  }
  return CAsyncSocket::Receive(bytes, length, flags);
}

// Also abandons a running handshake, without calling OnProxyFailed. m_nProxyError is left alone,
// so the reason can still be read after Fail has closed the socket.
void CAsyncProxySocket::Close() {
  m_httpReply.clear();
  m_reply.clear();
  m_nSocks5Expected = 0;
  m_nStep = 0;
  m_nMode = 0;
  CAsyncSocket::Close();
}

void CAsyncProxySocket::Fail(int error) {
  // Saved first, because Close sets m_nMode to 0 and OnProxyFailed is to receive the mode in which
  // the failure happened.
  const int mode = m_nMode;
  m_nProxyError = error;
  Close();
  OnProxyFailed(mode);
}

void CAsyncProxySocket::Open() {
  // The mode must be 0 before the hooks run: a Send made from OnProxyOpened or OnSend would
  // otherwise be refused with WSAEWOULDBLOCK.
  m_nStep = 0;
  m_nMode = 0;
  m_reply.clear();
  OnProxyOpened();
  OnSend(0);
}

bool CAsyncProxySocket::SendAll(const std::string& bytes) {
  // Handshake messages are small; the socket takes them whole or the handshake fails.
  return CAsyncSocket::Send(bytes.data(), static_cast<int>(bytes.size())) == static_cast<int>(bytes.size());
}

std::string CAsyncProxySocket::Socks5ConnectRequest() const {
  // Built from single characters because the request contains zero bytes, at which a C string
  // would end. For example.com and port 443 without a local address it is 05 01 00 03 0B, the 11
  // name bytes, then 01 BB: 18 bytes in all.
  std::string r{'\x05', '\x01', '\x00'};
  if (m_nTargetAddr != 0) {
    r.push_back('\x01');
    r.append(reinterpret_cast<const char*>(&m_nTargetAddr), 4);
  } else {
    r.push_back('\x03');
    // The cast loses nothing, since OnConnect has already refused names longer than 255 bytes.
    r.push_back(static_cast<char>(m_strTargetHost.size()));
    r += m_strTargetHost;
  }
  r.append(reinterpret_cast<const char*>(&m_nTargetPort), 2);
  return r;
}

std::string CAsyncProxySocket::HttpRequest() const {
  std::string host = m_strTargetHost;
  // A name given to Connect is sent even if it was resolved locally; the dotted address is used
  // only when Connect received a bare address.
  if (host.empty()) {
    in_addr a{};
    a.s_addr = m_nTargetAddr;
    host = inet_ntoa(a);
  }
  const std::string target = host + ":" + std::to_string(ntohs(m_nTargetPort));
  std::string r = "CONNECT " + target + " HTTP/1.1\r\nHost: " + target + "\r\n";
  if (m_bCredentials) {
    // Only the proxy's own header: origin servers must never see these credentials.
    const std::string pair = m_strUser + ":" + m_strPassword;
    std::vector<BYTE> encoded;
    CBase64Coding().Encode(std::vector<BYTE>(pair.begin(), pair.end()), encoded);
    r += "Proxy-Authorization: Basic " + std::string(encoded.begin(), encoded.end()) + "\r\n";
  }
  return r + "\r\n";
}

void CAsyncProxySocket::OnConnect(int error) {
  if (m_nMode == 0) {
    CAsyncSocket::OnConnect(error);
    return;
  }
  // A repeated notification must not send the opening message a second time.
  if (m_nStep != 0) return;
  if (error != 0) {
    Fail(PROXYERROR_NOCONN);  // the proxy cannot be reached: no point waiting
    return;
  }
  m_httpReply.clear();
  m_reply.clear();
  std::string first;
  switch (m_nProxyType) {
    case PROXYTYPE_SOCKS4:
    case PROXYTYPE_SOCKS4A: {
      first = {'\x04', '\x01'};
      first.append(reinterpret_cast<const char*>(&m_nTargetPort), 2);
      // SOCKS4A marks an unresolved name with an address of the form 0.0.0.x, x not zero; here
      // 0.0.0.1. The name then follows the empty user id, and the size() + 1 below includes its
      // terminating zero.
      const ULONG addr = m_nTargetAddr != 0 ? m_nTargetAddr : htonl(0x00000001u);
      first.append(reinterpret_cast<const char*>(&addr), 4);
      first.push_back('\0');  // empty user id
      if (m_nTargetAddr == 0) first.append(m_strTargetHost.c_str(), m_strTargetHost.size() + 1);
      break;
    }
    case PROXYTYPE_SOCKS5:
      // One-byte length fields: longer names or credentials cannot be sent faithfully.
      if ((m_nTargetAddr == 0 && m_strTargetHost.size() > kMaxSocks5Field) ||
          (m_bCredentials && (m_strUser.size() > kMaxSocks5Field || m_strPassword.size() > kMaxSocks5Field))) {
        Fail(PROXYERROR_REQUESTFAILED);
        return;
      }
      // Version, number of methods, then the methods: 2 is user and password, 0 is none. With
      // credentials both are offered and the proxy chooses; without them only 0 is.
      first = m_bCredentials ? std::string{'\x05', '\x02', '\x02', '\x00'} : std::string{'\x05', '\x01', '\x00'};
      break;
    case PROXYTYPE_HTTP11:
      first = HttpRequest();
      break;
    default:
      Fail(PROXYERROR_REQUESTFAILED);
      return;
  }
  if (!SendAll(first)) {
    Fail(PROXYERROR_REQUESTFAILED);
    return;
  }
  m_nStep = 1;
}

// Resumable: bytes read so far stay in m_reply, so when a reply arrives in pieces the next
// notification calls this again with the same `want` and continues. On failure it has already
// called Fail, so callers just return.
bool CAsyncProxySocket::Collect(size_t want, int errorCode, bool& failed) {
  failed = false;
  while (m_reply.size() < want) {
    char buffer[512];
    // Asks for no more than the reply still lacks. Anything beyond it belongs to the tunnel and
    // must stay in the socket for the user's Receive.
    const int n = CAsyncSocket::Receive(buffer, static_cast<int>(std::min(sizeof buffer, want - m_reply.size())));
    if (n > 0) {
      m_reply.append(buffer, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && WSAGetLastError() == WSAEWOULDBLOCK) return false;  // the rest comes later
    failed = true;
    Fail(errorCode);
    return false;
  }
  return true;
}

void CAsyncProxySocket::OnReceive(int error) {
  if (m_nMode == 0) {
    CAsyncSocket::OnReceive(error);
    return;
  }
  // At step 0 no request has been sent, so incoming data cannot be an answer to one.
  if (m_nStep == 0 || error != 0) {
    Fail(PROXYERROR_REQUESTFAILED);
    return;
  }
  switch (m_nProxyType) {
    case PROXYTYPE_SOCKS4:
    case PROXYTYPE_SOCKS4A: ReceiveSocks4(); break;
    case PROXYTYPE_SOCKS5: ReceiveSocks5(); break;
    case PROXYTYPE_HTTP11: ReceiveHttp(); break;
    default: Fail(PROXYERROR_REQUESTFAILED); break;
  }
}

void CAsyncProxySocket::ReceiveSocks4() {
  bool failed;
  if (!Collect(8, PROXYERROR_REQUESTFAILED, failed)) return;
  // The reply has 8 bytes: a zero, the result code, and six bytes ignored here. Code 90 means
  // granted.
  if (m_reply[0] != 0 || static_cast<BYTE>(m_reply[1]) != 90) {
    Fail(PROXYERROR_REQUESTFAILED);
    return;
  }
  Open();
}

void CAsyncProxySocket::ReceiveSocks5() {
  bool failed;
  // The steps run 1, 3 without a login or 1, 2, 3 with one. Steps 1 and 2 clear m_reply before the
  // next message goes out, so that the following reply is collected from its first byte.
  if (m_nStep == 1) {
    if (!Collect(2, PROXYERROR_REQUESTFAILED, failed)) return;
    const BYTE version = static_cast<BYTE>(m_reply[0]), method = static_cast<BYTE>(m_reply[1]);
    m_reply.clear();
    if (version != 5) return Fail(PROXYERROR_SOCKS5VERSION);
    if (method == 0) {
      if (!SendAll(Socks5ConnectRequest())) return Fail(PROXYERROR_REQUESTFAILED);
      m_nStep = 3;
    } else if (method == 2) {
      if (!m_bCredentials) return Fail(PROXYERROR_AUTHREQUIRED);
      // The login message is 01, user length, user, password length, password. OnConnect has
      // checked that both lengths fit in one byte.
      std::string auth{'\x01', static_cast<char>(m_strUser.size())};
      auth += m_strUser;
      auth.push_back(static_cast<char>(m_strPassword.size()));
      auth += m_strPassword;
      if (!SendAll(auth)) return Fail(PROXYERROR_REQUESTFAILED);
      m_nStep = 2;
    } else {
      return Fail(PROXYERROR_SOCKS5METHOD);
    }
    return;
  }
  if (m_nStep == 2) {
    if (!Collect(2, PROXYERROR_AUTHFAILED, failed)) return;
    const bool accepted = m_reply[1] == 0;
    m_reply.clear();
    if (!accepted) return Fail(PROXYERROR_AUTHFAILED);
    if (!SendAll(Socks5ConnectRequest())) return Fail(PROXYERROR_REQUESTFAILED);
    m_nStep = 3;
    return;
  }
  // Step 3: the connect reply; its length depends on the address type it carries.
  if (m_nSocks5Expected == 0) {
    if (!Collect(5, PROXYERROR_REQUESTFAILED, failed)) return;
    if (m_reply[0] != 5 || m_reply[1] != 0) return Fail(PROXYERROR_REQUESTFAILED);
    // Four header bytes, the address and a two-byte port. IPv4 gives 4 + 4 + 2 = 10; a name gives
    // 4 + 1 + n + 2 = n + 7, so a length byte of 11 means 18 bytes in all.
    m_nSocks5Expected = m_reply[3] == 1 ? 10 : static_cast<BYTE>(m_reply[4]) + 7u;
  }
  if (!Collect(m_nSocks5Expected, PROXYERROR_REQUESTFAILED, failed)) return;
  // Open does not reset this, and a leftover value would make the next handshake skip the checks
  // of the reply's head.
  m_nSocks5Expected = 0;
  Open();
}

void CAsyncProxySocket::ReceiveHttp() {
  static const std::string kStart = "HTTP/";
  // Reads one byte at a time because the end of the header is known only when it arrives; a larger
  // read could swallow the first bytes of the tunnel. The text stays in m_httpReply between
  // notifications.
  for (;;) {
    char c;
    const int n = CAsyncSocket::Receive(&c, 1);
    if (n < 0 && WSAGetLastError() == WSAEWOULDBLOCK) return;
    if (n <= 0) return Fail(PROXYERROR_REQUESTFAILED);
    m_httpReply.push_back(c);
    const std::string& r = m_httpReply;
    if (r.size() > kMaxHttpReply) return Fail(PROXYERROR_REQUESTFAILED);
    // Compares as much as has arrived, up to five characters, so a peer that does not speak HTTP
    // is refused at its first wrong byte.
    if (r.compare(0, std::min(r.size(), kStart.size()), kStart, 0, std::min(r.size(), kStart.size())) != 0)
      return Fail(PROXYERROR_REQUESTFAILED);
    const size_t lineEnd = r.find("\r\n");
    // True just once, at the byte that completes the first line. In "HTTP/1.1 200 OK" the space is
    // at index 8, so index 9 must hold '2'.
    if (lineEnd != std::string::npos && r.size() == lineEnd + 2) {
      // The status line is complete: "HTTP/x.y 2.." and nothing else opens the tunnel.
      const size_t space = r.find(' ');
      if (space == std::string::npos || space > lineEnd || space + 1 >= lineEnd || r[space + 1] != '2')
        return Fail(PROXYERROR_REQUESTFAILED);
    }
    // The blank line ends the header. The remaining header lines are read but not interpreted.
    if (r.size() >= 4 && r.compare(r.size() - 4, 4, "\r\n\r\n") == 0) {
      m_httpReply.clear();
      return Open();
    }
  }
}
