/*
 * Opens the game server connection and sends requests over it one at a time, blocking the caller.
 * LoadProxySettings and SetNotifyThread only store values that ConnectServer uses, so they must
 * come before it. ConnectServer reaches the server directly or hands a finished proxy tunnel to
 * the base class. ProcessRequest then turns each outcome into a code, a text and a reply body, and
 * keeps the reply-time figures.
 */
#include "net/GameConnect.h"

#include <cstring>

#include "net/ombpack/CPackager.h"
#include "net/ombpack/OMBLog.h"
#include "net/ombpack/ombpack.h"
#include "voFrameNT/GameWinApp.h"
#include "voFrameNT/TextUtil.h"

namespace {

// The connect limit is in seconds and the greeting wait in milliseconds, as the base class calls
// take them.
constexpr int kConnectTimeoutSec = 10;
constexpr DWORD kGreetingWaitMs = 10000;
constexpr int kKeyIndex = 2;
// Must match the 32-byte arrays in PROXY_SETTINGS and the stored server name and host.
constexpr int kFieldSize = 32;  // host, name and proxy texts: 31 characters and the zero

void ReadProfileText(const char* key, char* out, const char* path) {
  char buffer[256] = {};
  GetPrivateProfileString("PROXY", key, "", buffer, sizeof buffer, path);
  SafeStrCopy(out, buffer, kFieldSize);
}

// 31 characters fit and 32 do not. Null counts as fitting because a null name is allowed;
// ConnectServer tests the host for null itself.
bool Fits(const char* text) { return text == nullptr || std::strlen(text) < kFieldSize; }

}  // namespace

CGameConnect::CGameConnect() : CDefSocketClient(nullptr, 128, OMB_ENCRYPT_AES, 0) {
  m_Proxy.nPort = 1080;
  m_Proxy.nType = 3;
}

// In a destructor the virtual call runs this class's Disconnect, even when the object was of a
// derived class.
CGameConnect::~CGameConnect() { Disconnect(); }

void CGameConnect::InitKey() { SelectKey(kKeyIndex, OMB_ENCRYPT_AES, 0); }

void CGameConnect::Disconnect() {
  m_ProxySocket.Close();
  Close();
}

CString CGameConnect::GetProxyHost() { return CString(m_Proxy.szHost); }

void CGameConnect::SetNotifyThread(DWORD threadId) { m_dwPushThread = threadId; }

void CGameConnect::LoadProxySettings(const char* iniPath) {
  // Resetting first keeps values of an earlier ini from surviving the early return below.
  m_Proxy = {};
  m_Proxy.nPort = 1080;
  m_Proxy.nType = 3;
  // Without a hall there is no hall ini: the defaults stand (no proxy).
  if (iniPath == nullptr || iniPath[0] == '\0') return;
  m_Proxy.nNeed = static_cast<int32_t>(GetPrivateProfileInt("PROXY", "Need", 0, iniPath));
  m_Proxy.nPort = static_cast<int32_t>(GetPrivateProfileInt("PROXY", "Port", 1080, iniPath));
  m_Proxy.nType = static_cast<int32_t>(GetPrivateProfileInt("PROXY", "Sock", 3, iniPath));
  ReadProfileText("Host", m_Proxy.szHost, iniPath);
  ReadProfileText("User", m_Proxy.szUser, iniPath);
  ReadProfileText("pwd", m_Proxy.szPassword, iniPath);
}

BOOL CGameConnect::ConnectServer(const char* name, const char* host, int port, int* error) {
  CWaitCursor wait;
  // The old connection is closed before the arguments are checked, so a refused host also leaves
  // the client disconnected.
  Disconnect();
  if (host == nullptr || !Fits(host) || !Fits(name)) {
    // A host cut to fit would name another machine: refuse it instead.
    const OMBLOGPOS pos = OMBLOG_HERE(OMBLOG_WARN);
    OMBLog_Printf(&pos, "server host or name longer than %d characters refused", kFieldSize - 1);
    if (error != nullptr) *error = CONNECT_ERROR_BAD_HOST;
    return FALSE;
  }
  BOOL connected = FALSE;
  if (m_Proxy.nNeed) {
    if (!m_ProxySocket.ConnectThroughProxy(host, port, m_Proxy.nType, m_Proxy.szHost, m_Proxy.nPort, m_Proxy.szUser,
                                           m_Proxy.szPassword, kConnectTimeoutSec, 1)) {
      m_ProxySocket.Close();
      if (error != nullptr) *error = CONNECT_ERROR_PROXY;
      return FALSE;
    }
    // Detach gives the tunnel's socket to the connection, which is responsible for closing it from
    // here on.
    connected = Attach(m_ProxySocket.Detach(), nullptr, m_dwPushThread, FALSE, OMB_GetGreeting(),
                       OMB_GetGreetingLength() + 1, kGreetingWaitMs, host, port, kConnectTimeoutSec);
  } else {
    connected = Connect(host, port, kConnectTimeoutSec, nullptr, m_dwPushThread, FALSE, OMB_GetGreeting(),
                        OMB_GetGreetingLength() + 1, kGreetingWaitMs);
  }
  if (!connected) return FALSE;
  // Stored only after success; a failed attempt leaves the previous port, name and host in place.
  m_nServerPort = port;
  SafeStrCopy(m_szServerName, name != nullptr ? name : "", kFieldSize);
  SafeStrCopy(m_szServerHost, host, kFieldSize);
  return TRUE;
}

BOOL CGameConnect::ProcessRequest(CString& text, int requestId, int& length, const void* body, int& replyCode,
                                  void*& replyData, BOOL needReply) {
  CWaitCursor wait;
  // Cleared before the first return, so a caller never sees a stale pointer on failure.
  replyData = nullptr;
  if (!IsConnected()) {
    replyCode = RC_DISCONNECTED;
    text = "与服务器连接断开。";
    return FALSE;
  }
  SOCKET_CONTEXT context = {static_cast<int32_t>(GetSocket()), 0, needReply ? 1 : 0, 0, 0, 0};
  REQUEST request = {};
  request.head.nRequest = requestId;
  request.nDataLen = length;
  // The cast only fits the field's type. The body remains the caller's and is not freed here.
  request.pDataPtr = static_cast<BYTE*>(const_cast<void*>(body));
  REQUEST reply = {};
  BOOL timedOut = FALSE;
  // Seconds to milliseconds: 201220 has 30, which gives 30000.
  const DWORD timeoutMs = static_cast<DWORD>(GetRequestTimeout(requestId)) * 1000;
  const DWORD start = GetTickCount();

  if (!SendRequest(&context, &request, &reply, &timedOut, timeoutMs, 0, 0, TRUE, nullptr, 0)) {
    // A failed send may have left data in the reply, so it is released before returning.
    OMB_FreeRequestData(&reply);
    if (timedOut) {
      replyCode = RC_TIMEOUT;
      text = "请求处理超时。";
    } else {
      replyCode = RC_REQUEST_FAILED;  // never the caller's leftover, which could read as success
      text = "请求发送失败。";
    }
    length = 0;
    return FALSE;
  }
  if (needReply) {
    // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 is 32
    // ms. Failed requests have already returned and are not counted. Replies of 40, 60 and 110 ms
    // give sum 210, count 3 and maximum 110.
    const DWORD elapsed = GetTickCount() - start;
    m_dwReplyTimeSum += elapsed;
    ++m_dwReplyCount;
    if (elapsed > m_dwReplyTimeMax) m_dwReplyTimeMax = elapsed;
  }
  length = reply.nDataLen;
  replyCode = reply.head.nRequest;
  replyData = reply.pDataPtr;
  if (replyCode == RC_SERVER_TEXT) {
    // The text is the server's: read no further than the data reaches.
    const char* data = static_cast<const char*>(replyData);
    // Stops at the first zero or at the end of the data: a 20-byte body with a zero at index 12
    // gives 12, one without a zero gives 20.
    const int size = data != nullptr && length > 0 ? static_cast<int>(strnlen(data, static_cast<size_t>(length))) : 0;
    text = CString(data != nullptr ? data : "", size);
    // The text has been copied, so the body is freed here and the caller gets null. The cast is
    // needed because delete[] on a void pointer is undefined.
    delete[] static_cast<BYTE*>(replyData);
    replyData = nullptr;
    length = 0;
    return FALSE;
  }
  GetResponseText(text, replyCode);
  // TRUE means only that the exchange worked. The reply code may still be a refusal, so callers
  // must check it.
  return TRUE;
}

// ProcessRequest blocks its thread for up to this long, so a larger value also means a longer
// freeze when the server is silent.
int CGameConnect::GetRequestTimeout(int requestId) {
  switch (requestId) {
    case 200110:
    case 201220:
    case 214000:
    case 214001:
    case 214010:
      return 30;
    case GR_CHECK_VERSION:
      return 15;
    case 201130:
      return 5;
    default:
      return 10;
  }
}

// The leading :: picks the global function; without it the method would call itself without end.
CGameWinApp* CGameConnect::GetGameApp() { return ::GetGameApp(); }
