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

  // ==== Request senders (bodies in GameConnectRequests.cpp; records in RequestRecords.h) ====
  // Each sender empties its text first and leaves there the failure text of ProcessRequest
  // or its own; FALSE without sending when the application is missing or a precondition of
  // the request fails (looker-on, safe box not allowed, negative amount, claim kind above 1,
  // own record missing). Replies are read only as far as they reach.
  // The application's operations; the process-wide one unless a layer above answers another.
  virtual class CGameAppServices* GetAppServices();
  // 201130: TRUE when a hand is in progress (reply 210030); its first word goes to the room's
  // option word.
  virtual BOOL GC_IsGamePlaying();
  // 201140: the running table into the table data.
  virtual BOOL GC_GetTableData();
  // 201220: each known log-on reply goes to its application operation (TRUE).
  virtual BOOL GC_LogonTable(CString& text);
  // 200110 with 108 bytes, or 244 (the packed own record behind) under room configuration bit
  // 6. The three accepted replies store their blocks and go to the application (TRUE); a
  // 210210 whose player list does not fit the reply or the chairs is refused.
  virtual BOOL GC_EnterGame(CString& text);
  // 201165 and 201302: TRUE on success (the view's idle timer stops); the carry-silver
  // prompts for 210541 and 210542.
  virtual BOOL GC_StartGameEx(CString& text);
  // 201303: silver from the reward into the game.
  virtual BOOL GC_TakeSilverReward(CString& text, int amount);
  virtual BOOL GC_StartGame(CString& text);      // 201160, no wait
  virtual BOOL GC_Request201161(CString& text);  // 201161, no wait
  virtual BOOL GC_LogoffGame(int userID, int chair);  // 201120, no wait
  // 201125: TRUE when the server refused the leave, with the text to show.
  virtual BOOL GC_LeaveGame(CString& text, int userID, int chair);
  // 201210 / 201211, no wait: the line cut to 61 bytes on a character boundary.
  virtual BOOL GC_Chat(const char* line);
  virtual BOOL GC_ChatEx(const char* line);
  virtual BOOL GC_CallPlayer(int calledUserID);  // 201200
  virtual BOOL GC_Request201180(int value);
  virtual BOOL GC_MatchBegin();  // 201221
  // 201162 (56 bytes here): the failing notification and the dispatcher's last record.
  virtual BOOL GC_ReportNotifyError(int notifyID, const BYTE* data, int length);
  virtual BOOL GC_QueryPlayerMatchInfo(int targetUserID);  // 201230
  virtual BOOL GC_MatchSignUp();    // 201231
  virtual BOOL GC_MatchWithdraw();  // 201232
  virtual BOOL GC_AskExit(const char* reason);  // 201212: the first 64 bytes of the reason
  virtual BOOL GC_AnswerExit(int askerUserID, BOOL agree);  // 201213
  virtual BOOL GC_AllowLookOn(int lookerUserID, BOOL allow);  // 229560
  // 214102, 214104, 214110: TRUE when sent (the answers come as notifications).
  virtual BOOL GC_LotteryDraw();
  virtual BOOL GC_Request214104();
  virtual BOOL GC_ClaimTaskReward(int value);
  // The enter and log-on bodies from the own record; FALSE when it is missing.
  virtual BOOL BuildEnterExtra(struct SERVER_PLAYER_INFO& out);
  virtual BOOL BuildEnterGame(struct ENTER_GAME& out);
  virtual BOOL BuildLogonTable(struct LOGON_TABLE& out);
  // Enter reply blocks into the table data, as far as the reply and the block reach. The
  // player-list form answers FALSE (nothing stored) for a list the reply cannot hold.
  virtual void StoreEnterData(const BYTE* data, int length);
  virtual BOOL StoreEnterDataWithPlayers(const BYTE* data, int length);
  virtual void StoreTableData(const BYTE* data, int length);
  // 201300: TRUE on success; 210550 puts the too-often line into the chat box and the text.
  virtual BOOL GC_ChangeTable(CString& text);
  virtual BOOL GC_ReadyToStart(CString& text);
  // Safe box: 200040 balance, 200042 save (the amount may be lowered, never below 0), 200041
  // take with the protection-password answer, 200043 the number the answer is made from.
  virtual BOOL GC_QuerySafeBox(CString& text, struct SAFEBOX_BALANCE& out);
  virtual BOOL GC_SaveToSafeBox(CString& text, int& amount, int& replyCode);
  virtual BOOL GC_TakeFromSafeBox(CString& text, int amount, int answer);
  virtual BOOL GC_GetSafeBoxRandom(CString& text, struct SAFEBOX_RANDOM& out, int& replyCode);
  // Low guarantee: 214010 configuration (124 bytes), 214000 / 214001 claims (amount granted).
  virtual BOOL GC_GetLowGuaranteeConfig(CString& text, int value, struct LOW_GUARANTEE_CONFIG& out);
  virtual BOOL GC_ClaimLowGuarantee(CString& text, int value, int kind, int& amount);
  virtual BOOL GC_ClaimLowGuaranteeEx(CString& text, int value, int kind, int& amount);

 protected:
  BOOL OnStartReply(const class CRequestReply& reply);
  BOOL SendTableUser(CString& text, int requestId);
  BOOL SendTableUserValues(int requestId, int length, int value1, int value2);
  BOOL SendChatLine(int requestId, const char* line);
  BOOL SendMatchSignUp(int requestId);
  BOOL SendLotteryDraw(int requestId);
  BOOL SendLowGuaranteeClaim(CString& text, int requestId, int size, int value, int kind, int& amount);
  BOOL BuildSafeBoxTransfer(struct SAFEBOX_TRANSFER& out, int amount, int answer, int direction);
  BOOL BuildNotifyError(struct NOTIFY_ERROR& out, int notifyID, int length);
  // ==== End of the request senders ====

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
