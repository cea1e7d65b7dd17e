// The client's one connection to the game server: connecting directly or through the hall's
// proxy with the greeting, the cipher key, and the synchronous request routine through which
// every request of the client passes, with its time-outs, reply texts and reply-time
// statistics; the version check, the activity configuration and the pulse.
//
// UI thread only (ProcessRequest blocks it with the wait cursor until the reply or the
// time-out); the socket client's own worker only completes replies and posts pushes.
#pragma once

#include <cstdint>

#include "net/ReplyCodes.h"
#include "net/ombpack/CDefSocketClient.h"
#include "net/ombpack/CSyncProxySocket.h"
#include "port/mfc.h"

class CGameWinApp;

// Section PROXY of the hall's GameHall.ini. The password is a secret: never logged or shown.
struct PROXY_SETTINGS {
  int32_t nNeed;
  int32_t nPort;
  int32_t nType;  // 0 none, 1 SOCKS4, 2 SOCKS4A, 3 SOCKS5, 4 HTTP CONNECT
  char szHost[32];
  char szUser[32];
  char szPassword[32];
};

// The error out-value of ConnectServer (it is left alone on other failures).
constexpr int CONNECT_ERROR_PROXY = 1;     // the proxy could not be reached or refused the tunnel
constexpr int CONNECT_ERROR_BAD_HOST = 2;  // the host name does not fit (31 characters at most)

// Request ids this class sends itself.
constexpr int32_t GR_CHECK_VERSION = 201001;
constexpr int32_t GR_PULSE = 201020;
constexpr int32_t GR_GET_ACTIVITY_CONFIG = 201308;

// The activity configuration reply: switch, count, ten indices, then the entries' text.
struct ACTIVITY_CONFIG {
  int32_t nEnabled;
  int32_t nCount;
  int32_t nIndices[10];
  char szEntries[1056];
};
static_assert(sizeof(ACTIVITY_CONFIG) == 1104);
static_assert(offsetof(ACTIVITY_CONFIG, nCount) == 4 && offsetof(ACTIVITY_CONFIG, nIndices) == 8);
static_assert(offsetof(ACTIVITY_CONFIG, szEntries) == 48);

// One entry of the activity text, "<width>x<height>!<page>": without '!' all stay 0 and
// empty; the size needs an 'x' after at least one character before the '!'.
void ParseActivityEntry(const char* piece, int& width, int& height, CString& page);

class CGameConnect : public CDefSocketClient {
 public:
  CGameConnect();
  // Closes the connection.
  ~CGameConnect() override;

  // Key block 2 of the deployment key table, the AES layer on, compression off.
  virtual void InitKey();
  // Closes the proxy socket, then the connection.
  virtual void Disconnect();
  // Closes an older connection and connects (through the proxy when [PROXY] Need is set),
  // within 10 s, then sends the greeting. On success stores port, name and host. On failure
  // FALSE, with *error = CONNECT_ERROR_PROXY for the proxy, CONNECT_ERROR_BAD_HOST for a host
  // or name longer than 31 characters (nothing is connected), else unchanged.
  virtual BOOL ConnectServer(const char* name, const char* host, int port, int* error);
  virtual CString GetProxyHost();
  // Takes effect at the next ConnectServer: the thread that receives WM_OMB_NOTIFY.
  virtual void SetNotifyThread(DWORD threadId);
  // Reads section PROXY of the ini: Need (0), Port (1080), Sock (3), Host, User, pwd.
  virtual void LoadProxySettings(const char* iniPath);

  // Sends one request and, with needReply, waits for its reply up to GetRequestTimeout(id).
  // TRUE when a reply came (or, without waiting, the request was sent): replyCode is then the
  // reply's code (0 without waiting), length and replyData its body (new[]; the caller frees
  // it with delete[]; null and 0 when none) and text the code's text from GetResponseText.
  // FALSE with a text and a definite code: RC_DISCONNECTED (not connected, nothing sent),
  // RC_TIMEOUT (no reply in time), RC_REQUEST_FAILED (not sent), or RC_SERVER_TEXT with the
  // server's own text (no data is handed back). `length` is the body's length on entry.
  virtual BOOL ProcessRequest(CString& text, int requestId, int& length, const void* body, int& replyCode,
                              void*& replyData, BOOL needReply);
  // Seconds: 30 for entering, match log-on and the low guarantee, 15 for the version check,
  // 5 for 201130, 10 for every other id.
  virtual int GetRequestTimeout(int requestId);
  // The three text tables; codes they do not list leave the text as it was (the first two)
  // or give "操作失败！" (the hall table).
  virtual void GetResponseText(CString& text, int code);
  virtual void GetHallResponseText(CString& text, int code);
  virtual void GetHallResponseTextEx(CString& text, int code);
  // The application whose getters fill request bodies; null before it exists.
  virtual CGameWinApp* GetGameApp();

  // Request 201001. TRUE for the same version; else FALSE with the text, and the server's
  // major (client too old) or minor (update needed) stored through the out arguments. A
  // missing or short reply is the "server busy" failure.
  virtual BOOL GC_CheckVersion(CString& text, int& serverMajor, int& serverMinor);
  // Request 201308: sets the application's activity switch and list from the reply. FALSE
  // (nothing changed) when no reply or one shorter than its fixed head came.
  virtual BOOL GC_GetActivityConfig();
  // Request 201020 without waiting: the user, the average and maximum reply times since the
  // last pulse (each at most 60000 ms; 0 without a measured reply); the statistics restart.
  virtual void GC_Pulse();

  const PROXY_SETTINGS& GetProxySettings() const { return m_Proxy; }
  const char* GetServerHost() const { return m_szServerHost; }
  int GetServerPort() const { return m_nServerPort; }
  // Reply-time statistics since the last pulse (ms, count, ms).
  DWORD GetReplyTimeSum() const { return m_dwReplyTimeSum; }
  DWORD GetReplyCount() const { return m_dwReplyCount; }
  DWORD GetReplyTimeMax() const { return m_dwReplyTimeMax; }

 protected:
  int m_nServerPort = 0;
  char m_szServerName[32] = {};
  char m_szServerHost[32] = {};
  PROXY_SETTINGS m_Proxy = {};
  DWORD m_dwPushThread = 0;
  CSyncProxySocket m_ProxySocket;
  DWORD m_dwReplyTimeSum = 0;
  DWORD m_dwReplyCount = 0;
  DWORD m_dwReplyTimeMax = 0;
};
