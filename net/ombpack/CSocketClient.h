// One TCP connection to one game server: the greeting, framed requests with CRC-32,
// reply matching by message serial, and pushes posted as WM_OMB_NOTIFY (2025) to a notify
// window or thread. Loss of the connection is posted once as pseudo-notification 1
// (closed by the peer) or 2 (error, including any malformed frame).
//
// Threads: Connect/Attach, SendRequest and Close are called by the owner's thread (the UI
// thread); one worker thread per connection owns a hidden window and reads the socket.
// Requests that wait for a reply are made one at a time.
#pragma once

#include <map>
#include <string>

#include "net/ombpack/PeerContext.h"
#include "port/win32.h"

class CSocketClient {
 public:
  // `key` is not copied (it must outlive the client); `keyBits` is read as bits.
  // `maxChunk` must not exceed OMB_MAX_CHUNK.
  CSocketClient(const BYTE* key, int keyBits, DWORD encryptFlags, DWORD compressFlags, BOOL checksum, int maxChunk);
  // Frees only the contexts and the lock: the owner closes the client first.
  virtual ~CSocketClient();
  CSocketClient(const CSocketClient&) = delete;
  CSocketClient& operator=(const CSocketClient&) = delete;

  // Connects to host:port within `timeoutSec` and starts the connection. Nonzero when the
  // connection is up, the greeting sent (or received, with greetingWait) and the worker runs.
  virtual BOOL Connect(const char* host, int port, int timeoutSec, HWND notifyWnd, DWORD notifyThread,
                       BOOL greetingWait, const char* greeting, int greetingLength, DWORD greetingWaitMs,
                       DWORD unused = 0);
  // Ends the connection: stops and joins the worker, waits for every sender to leave,
  // then closes the socket and frees the contexts. Safe on an idle client.
  virtual void Close();
  virtual void CloseAndWait();
  // Adopts a socket that is already connected (the proxy tunnel). The client owns it from
  // then on and closes it in Close, also when Attach fails.
  virtual BOOL Attach(SOCKET socket, HWND notifyWnd, DWORD notifyThread, BOOL greetingWait, const char* greeting,
                      int greetingLength, DWORD greetingWaitMs, const char* host, int port, int timeoutSec);

  // Sends one message and, when context->bNeedReply, waits up to `waitMs` for its reply.
  // Nonzero: sent completely, and `reply` holds a copy of the reply (new body, freed with
  // OMB_FreeRequestData). 0 with *timedOut 0: nothing useful was sent. 0 with *timedOut 1:
  // sent, but no reply in time or the client was closed meanwhile. Flags 0 mean the
  // client's own; checksum 1 forces a CRC on every frame; host null picks the only peer.
  virtual BOOL SendRequest(const SOCKET_CONTEXT* context, const REQUEST* request, REQUEST* reply, BOOL* timedOut,
                           DWORD waitMs, DWORD encryptFlags, DWORD compressFlags, BOOL checksum, const char* host,
                           int port);

  virtual SOCKET GetSocket() const { return m_hSocket; }
  virtual LONG GetToken() const;
  virtual void SetToken(LONG token);
  virtual BOOL IsConnected() const;
  // Stores the packager settings; returns 1.
  virtual BOOL SetKey(const BYTE* key, int keyBits, DWORD encryptFlags, DWORD compressFlags);

 protected:
  virtual BOOL Start(SOCKET socket, HWND notifyWnd, DWORD notifyThread, BOOL greetingWait, const char* greeting,
                     int greetingLength, DWORD greetingWaitMs, const char* host, int port, int timeoutSec,
                     BOOL connected);
  virtual void BlockContexts();
  virtual void FreeContexts();
  virtual PEER_CONTEXT* AddContext(const char* host, int port);
  // The context of host:port, else the first one (a receive names no peer); null when none.
  virtual PEER_CONTEXT* FindContext(const char* host, int port);
  virtual PEER_CONTEXT* GetFirstContext();
  virtual SOCKET CreateSocket();
  // A non-blocking connect that honours the time limit; the socket is blocking again after.
  virtual BOOL ConnectSocket(const char* host, int port, int timeoutSec, BOOL connected);
  virtual BOOL BindSocket(const char* host, int port);
  virtual HWND CreateSocketWindow();
  virtual BOOL WaitThreadReady();
  virtual DWORD Run();
  // Size (57..4056), nDataLen = nFrameLen - 56, and the CRC when bCRC is set.
  virtual BOOL CheckFrame(BYTE* frame, int frameLen);
  virtual BOOL OnFrame(const BYTE* frame);
  virtual BOOL PostPush(CBuffer& joined);
  virtual BOOL CompleteReply(PEER_CONTEXT* context, LONG serial, CBuffer& joined);
  virtual void OnSocketError(int error);
  virtual void OnSocketClose(int error);
  virtual BOOL OnSocketRead();
  virtual void OnSocketWrite();
  virtual BOOL SendPacket(PEER_CONTEXT* context, const CBuffer& pieces, BOOL needReply, BOOL checksum, LONG* serial);
  virtual BOOL SendFrame(const BYTE* chunk, int length, OMB_FRAME_HEAD& head, BOOL checksum);
  virtual BOOL SendRaw(const void* bytes, int length);
  virtual int RecvBytes(BYTE* buffer, int length);
  virtual int SendBytes(const BYTE* buffer, int length);
  virtual PEER_CONTEXT* ReadAll();
  virtual int SendAll(const BYTE* buffer, int length);
  virtual int GetReadSize() const { return 4096; }
  // Hook: bytes consumed before the frame reader sees them (none here).
  virtual int OnRawData(const BYTE* bytes, int length);
  virtual void SetPendingSerial(PEER_CONTEXT* context, LONG serial);
  virtual void GetPendingSerial(PEER_CONTEXT* context, LONG* serial, int* fragments);
  virtual void AppendFragment(CBuffer& join, const BYTE* frame);
  virtual BOOL WaitGreeting(DWORD waitMs);
  virtual void OnGreeting(PEER_CONTEXT* context);
  virtual void ComposeChunks(const CBuffer& packed, CBuffer& pieces);
  virtual BOOL DecomposeChunks(const CBuffer& pieces, int offset, CBuffer& out);

  // Posts a pseudo-notification, once per connection.
  void PostLoss(int32_t id);
  void PostNotify(SOCKET_CONTEXT* context, REQUEST* request);

  SOCKET m_hSocket = INVALID_SOCKET;
  volatile LONG m_nToken = 0;
  const BYTE* m_pKey = nullptr;
  int m_nKeyBits = 0;
  DWORD m_dwEncryptFlags = 0;
  DWORD m_dwCompressFlags = 0;
  BOOL m_bChecksum = FALSE;
  int m_nMaxChunk = OMB_MAX_CHUNK;
  BOOL m_bGreetingWait = FALSE;
  HWND m_hNotifyWnd = nullptr;
  DWORD m_dwNotifyThread = 0;
  HANDLE m_hThread = nullptr;
  DWORD m_dwThreadId = 0;
  HANDLE m_hStopEvent = nullptr;
  HANDLE m_hWriteEvent = nullptr;
  HWND m_hSocketWnd = nullptr;
  HANDLE m_hStartedEvent = nullptr;
  LONG m_nBytesRead = 0;
  LONG m_nReadEvents = 0;
  CRITICAL_SECTION m_csClient;
  std::map<std::string, PEER_CONTEXT*> m_contexts;
  volatile LONG m_nSenders = 0;

 private:
  static DWORD WINAPI ThreadProc(LPVOID self);
  CRITICAL_SECTION m_csSend;      // keeps the frames of one message together
  volatile LONG m_bLost = 0;      // a loss has been reported on this connection
  volatile LONG m_bWindowUp = 0;  // the worker's window exists (WM_QUIT goes to it)
};
