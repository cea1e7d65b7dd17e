/*
 * Runs one framed TCP connection: a worker thread with a message loop reads the socket, while
 * callers send from their own threads. SendRequest packs a message, cuts it into chunks and sends
 * each as a frame, then waits on the context's reply event if an answer is wanted. The worker
 * checks and joins incoming frames; replies are matched by serial and handed to the waiting
 * sender, pushes and connection loss are posted to a window or thread. m_csSend is taken before
 * csJoin, and csJoin before csReply. Close stops and joins the worker and drains senders before
 * contexts are freed.
 */
#include "net/ombpack/CSocketClient.h"

#include <cstring>
#include <memory>

#include "net/ombpack/CCrc32.h"
#include "net/ombpack/CPackager.h"
#include "net/ombpack/OMBLog.h"
#include "net/ombpack/ombpack.h"

namespace {

// Shared by all clients in the process, so each Start gets a token of its own.
volatile LONG g_nTokenCounter = 0;

constexpr int kHeadOffset = OMB_FRAME_LENGTH_SIZE;  // the head follows the length word
constexpr int kDataOffset = OMB_FRAME_LENGTH_SIZE + OMB_FRAME_HEAD_SIZE;

// Copied out with memcpy because the frame pointer has no guaranteed alignment for the structure.
OMB_FRAME_HEAD ReadHead(const BYTE* frame) {
  OMB_FRAME_HEAD head;
  std::memcpy(&head, frame + kHeadOffset, sizeof head);
  return head;
}

// Counts a sender in for the length of a call.
class SenderScope {
 public:
  explicit SenderScope(volatile LONG* count) : m_count(count) { InterlockedIncrement(m_count); }
  ~SenderScope() { InterlockedDecrement(m_count); }

 private:
  volatile LONG* m_count;
};

// Leaves an empty slot with serial 0, which no valid reply carries, since OnFrame refuses serials
// below 1. While the context is in use the caller must hold csReply.
void FreeReplySlot(PEER_CONTEXT* c) {
  OMB_FreeRequestData(&c->reply);
  c->reply = REQUEST{};
  c->nReplySerial = 0;
}

}  // namespace

// The key is kept as a pointer, so its bytes must outlive the client or the next SetKey. A
// maxChunk that is zero, negative or above OMB_MAX_CHUNK becomes OMB_MAX_CHUNK. The value also
// limits the frames accepted from the peer, so both ends need matching limits.
CSocketClient::CSocketClient(const BYTE* key, int keyBits, DWORD encryptFlags, DWORD compressFlags, BOOL checksum,
                             int maxChunk)
    : m_pKey(key),
      m_nKeyBits(keyBits),
      m_dwEncryptFlags(encryptFlags),
      m_dwCompressFlags(compressFlags),
      m_bChecksum(checksum),
      m_nMaxChunk(maxChunk > 0 && maxChunk <= OMB_MAX_CHUNK ? maxChunk : OMB_MAX_CHUNK) {}

// Only the contexts are released here. The worker, the socket and the events are released by
// Close, which has to run first.
CSocketClient::~CSocketClient() { FreeContexts(); }

// Exchanging 0 for 0 never changes the value; it serves as an atomic read.
LONG CSocketClient::GetToken() const { return InterlockedCompareExchange(const_cast<volatile LONG*>(&m_nToken), 0, 0); }

void CSocketClient::SetToken(LONG token) { InterlockedExchange(&m_nToken, token); }

BOOL CSocketClient::IsConnected() const { return OMB_IsSocketConnected(m_hSocket); }

// These are plain assignments to fields that SendRequest and the worker read, so the key may
// change only while neither is using them.
BOOL CSocketClient::SetKey(const BYTE* key, int keyBits, DWORD encryptFlags, DWORD compressFlags) {
  m_pKey = key;
  m_nKeyBits = keyBits;
  m_dwEncryptFlags = encryptFlags;
  m_dwCompressFlags = compressFlags;
  return TRUE;
}

BOOL CSocketClient::Connect(const char* host, int port, int timeoutSec, HWND notifyWnd, DWORD notifyThread,
                            BOOL greetingWait, const char* greeting, int greetingLength, DWORD greetingWaitMs, DWORD) {
  const SOCKET s = CreateSocket();
  if (s == INVALID_SOCKET) return FALSE;
  return Start(s, notifyWnd, notifyThread, greetingWait, greeting, greetingLength, greetingWaitMs, host, port,
               timeoutSec, FALSE);
}

BOOL CSocketClient::Attach(SOCKET socket, HWND notifyWnd, DWORD notifyThread, BOOL greetingWait, const char* greeting,
                           int greetingLength, DWORD greetingWaitMs, const char* host, int port, int timeoutSec) {
  return Start(socket, notifyWnd, notifyThread, greetingWait, greeting, greetingLength, greetingWaitMs, host, port,
               timeoutSec, TRUE);
}

// Common path of Connect and Attach. It takes over the socket in either case: on failure Close
// also closes a socket that was attached. With greetingWait set, the call waits for the peer's
// greeting; otherwise it sends its own.
BOOL CSocketClient::Start(SOCKET socket, HWND notifyWnd, DWORD notifyThread, BOOL greetingWait, const char* greeting,
                          int greetingLength, DWORD greetingWaitMs, const char* host, int port, int timeoutSec,
                          BOOL connected) {
  m_hNotifyWnd = notifyWnd;
  m_dwNotifyThread = notifyThread;
  m_bGreetingWait = greetingWait;
  // Manual reset: once set, the stop event releases every waiter and stays set until Close
  // destroys it. The write event below resets itself, so one signal allows one retry.
  m_hStopEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  m_hWriteEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  m_hStartedEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  m_hSocket = socket;
  InterlockedExchange(&m_bLost, 0);
  // A notification still queued from an earlier connection carries the older token, so the
  // receiver can tell it apart.
  SetToken(InterlockedIncrement(&g_nTokenCounter));

  // The context must exist before the worker starts, because ReadAll throws received bytes away
  // when there is none.
  bool ok = ConnectSocket(host, port, timeoutSec, connected) && AddContext(host, port) != nullptr;
  // Sent before the worker switches the socket to non-blocking mode.
  if (ok && !greetingWait) ok = SendRaw(greeting, greetingLength);
  if (ok) {
    m_hThread = CreateThread(nullptr, 0, ThreadProc, this, 0, &m_dwThreadId);
    ok = m_hThread != nullptr && WaitThreadReady();
  }
  if (ok && greetingWait) ok = WaitGreeting(greetingWaitMs);
  if (!ok) Close();
  return ok ? TRUE : FALSE;
}

SOCKET CSocketClient::CreateSocket() { return socket(AF_INET, SOCK_STREAM, IPPROTO_TCP); }

BOOL CSocketClient::ConnectSocket(const char* host, int port, int timeoutSec, BOOL connected) {
  if (connected) return TRUE;
  sockaddr_in address;
  if (!OMB_ResolveAddress(host, port, &address)) return FALSE;
  // Non-blocking, so that the time limit holds whatever the system's own limit is.
  ULONG on = 1, off = 0;
  ioctlsocket(m_hSocket, FIONBIO, &on);
  if (connect(m_hSocket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    if (WSAGetLastError() != WSAEWOULDBLOCK) return FALSE;
    WSAPOLLFD item{m_hSocket, POLLOUT, 0};
    // The limit is passed in milliseconds, so 5 seconds becomes 5000. A result of 0 means the time
    // ran out and a negative one means the poll failed; both give up.
    if (WSAPoll(&item, 1, timeoutSec * 1000) != 1) return FALSE;
    // A refused connect is writable too: only the pending error tells.
    int error = 0, length = sizeof error;
    if (getsockopt(m_hSocket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) != 0 || error != 0)
      return FALSE;
  }
  // Back to blocking mode for the greeting; WSAAsyncSelect makes the socket non-blocking again in
  // the worker.
  ioctlsocket(m_hSocket, FIONBIO, &off);
  return TRUE;
}

BOOL CSocketClient::BindSocket(const char* host, int port) {
  sockaddr_in address;
  if (!OMB_ResolveAddress(host, port, &address)) return FALSE;
  return bind(m_hSocket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

// Registers a context under "host:port" and returns it; the map owns it. An existing context with
// the same key is freed and replaced. The host is cut to 31 characters, so the key needs at most
// 31 + 1 + 11 characters plus the terminator and fits in 64 bytes. FindContext must build the key
// in the same way.
PEER_CONTEXT* CSocketClient::AddContext(const char* host, int port) {
  char key[64];
  std::snprintf(key, sizeof key, "%.31s:%d", host != nullptr ? host : "", port);
  auto context = std::make_unique<PEER_CONTEXT>();
  context->hReplyEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  EnterCriticalSection(&m_csClient);
  auto& slot = m_contexts[key];
  if (slot != nullptr) {
    CloseHandle(slot->hReplyEvent);
    FreeReplySlot(slot);
    delete slot;
  }
  slot = context.release();
  PEER_CONTEXT* added = slot;
  LeaveCriticalSection(&m_csClient);
  return added;
}

PEER_CONTEXT* CSocketClient::FindContext(const char* host, int port) {
  char key[64];
  std::snprintf(key, sizeof key, "%.31s:%d", host != nullptr ? host : "", port);
  EnterCriticalSection(&m_csClient);
  const auto found = m_contexts.find(key);
  PEER_CONTEXT* context = found != m_contexts.end() ? found->second : nullptr;
  LeaveCriticalSection(&m_csClient);
  // An unknown address falls back to the first context, so callers need not name the peer.
  return context != nullptr ? context : GetFirstContext();
}

PEER_CONTEXT* CSocketClient::GetFirstContext() {
  EnterCriticalSection(&m_csClient);
  PEER_CONTEXT* context = m_contexts.empty() ? nullptr : m_contexts.begin()->second;
  LeaveCriticalSection(&m_csClient);
  return context;
}

// Makes SendRequest and SendPacket refuse new work. Close calls it before it waits for the sender
// count to reach zero; otherwise new senders could keep arriving.
void CSocketClient::BlockContexts() {
  EnterCriticalSection(&m_csClient);
  for (auto& [key, context] : m_contexts) InterlockedIncrement(&context->nBlocked);
  LeaveCriticalSection(&m_csClient);
}

// Nobody may still hold a context pointer here: Close has joined the worker and drained the
// senders by then.
void CSocketClient::FreeContexts() {
  EnterCriticalSection(&m_csClient);
  for (auto& [key, context] : m_contexts) {
    CloseHandle(context->hReplyEvent);
    FreeReplySlot(context);
    delete context;
  }
  m_contexts.clear();
  LeaveCriticalSection(&m_csClient);
}

DWORD WINAPI CSocketClient::ThreadProc(LPVOID self) { return static_cast<CSocketClient*>(self)->Run(); }

BOOL CSocketClient::WaitThreadReady() {
  // The worker answers WM_OMB_THREAD_READY, which it posts to itself once its window and
  // socket selection exist; a worker that cannot start ends, which ends the wait too.
  const HANDLE handles[] = {m_hStopEvent, m_hStartedEvent, m_hThread};
  return WaitForMultipleObjects(3, handles, FALSE, INFINITE) == WAIT_OBJECT_0 + 1;
}

HWND CSocketClient::CreateSocketWindow() {
  return CreateWindowEx(0, OMB_SOCKET_WND_CLASS, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, GetModuleHandle(nullptr),
                        nullptr);
}

// Worker body. The window exists to receive socket notifications, but the loop handles them itself
// and dispatches only other messages. WM_QUIT, or a GetMessage error, ends the loop.
DWORD CSocketClient::Run() {
  m_hSocketWnd = CreateSocketWindow();
  if (m_hSocketWnd == nullptr) return 1;
  if (WSAAsyncSelect(m_hSocket, m_hSocketWnd, WM_OMB_SOCKET, FD_READ | FD_WRITE | FD_CLOSE) != 0) {
    DestroyWindow(m_hSocketWnd);
    m_hSocketWnd = nullptr;
    return 1;
  }
  InterlockedExchange(&m_bWindowUp, 1);
  // Going through the thread's own queue shows that the queue works before Start continues, so the
  // WM_QUIT that Close posts later can be delivered.
  PostThreadMessage(GetCurrentThreadId(), WM_OMB_THREAD_READY, 0, 0);
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == WM_OMB_THREAD_READY && msg.hwnd == nullptr) {
      SetEvent(m_hStartedEvent);
    } else if (msg.message == WM_OMB_SOCKET && msg.hwnd == m_hSocketWnd) {
      const int error = WSAGETSELECTERROR(msg.lParam);
      const int event = WSAGETSELECTEVENT(msg.lParam);
      // Tested before the error code, so a close that carries an error is still reported as closed
      // and not as failed.
      if (event == FD_CLOSE) {
        OnSocketClose(error);
      } else if (error != 0) {
        OnSocketError(error);
      } else if (event == FD_READ) {
        if (!OnSocketRead()) OnSocketError(0);
      } else if (event == FD_WRITE) {
        OnSocketWrite();
      }
      continue;
    }
    DispatchMessage(&msg);
  }
  InterlockedExchange(&m_bWindowUp, 0);
  // Notifications are cancelled before their target window is destroyed. The socket itself stays
  // open until Close.
  WSAAsyncSelect(m_hSocket, m_hSocketWnd, 0, 0);
  DestroyWindow(m_hSocketWnd);
  m_hSocketWnd = nullptr;
  return 0;
}

// Must not be called on the worker thread, which would then wait for its own end. Calling it again
// is harmless to the handles, as each is cleared once released.
void CSocketClient::Close() {
  // Stop first, so that no sender stays blocked; then join the worker before anything it
  // uses goes away.
  if (m_hStopEvent != nullptr) SetEvent(m_hStopEvent);
  if (m_hThread != nullptr) {
    if (m_dwThreadId != 0) PostThreadMessage(m_dwThreadId, WM_QUIT, 0, 0);
    WaitForSingleObject(m_hThread, INFINITE);
    CloseHandle(m_hThread);
    m_hThread = nullptr;
    m_dwThreadId = 0;
  }
  BlockContexts();
  // Senders see the stop event at once; none may still hold a context when it is freed.
  while (InterlockedCompareExchange(&m_nSenders, 0, 0) > 0) Sleep(1);
  if (m_hSocket != INVALID_SOCKET) {
    closesocket(m_hSocket);
    m_hSocket = INVALID_SOCKET;
  }
  // Done after the worker has ended, so no notification it posts carries token 0 because of this
  // reset.
  SetToken(0);
  for (HANDLE* event : {&m_hWriteEvent, &m_hStopEvent, &m_hStartedEvent}) {
    if (*event != nullptr) CloseHandle(*event);
    *event = nullptr;
  }
  m_nBytesRead = 0;
  m_nReadEvents = 0;
  FreeContexts();
  m_nSenders = 0;
}

void CSocketClient::CloseAndWait() { Close(); }

// Sends a four-byte length and the bytes without a frame head; a 5-byte greeting goes out as 9
// bytes.
BOOL CSocketClient::SendRaw(const void* bytes, int length) {
  CBuffer raw;
  const int32_t n = length;
  raw.Append(&n, 4);
  raw.Append(bytes, length);
  return SendAll(raw.GetData(), raw.GetLength()) == raw.GetLength();
}

int CSocketClient::RecvBytes(BYTE* buffer, int length) { return recv(m_hSocket, reinterpret_cast<char*>(buffer), length, 0); }

int CSocketClient::SendBytes(const BYTE* buffer, int length) {
  return send(m_hSocket, reinterpret_cast<const char*>(buffer), length, 0);
}

// Returns the number of bytes that went out, which may be short, so SendFrame can tell an
// untouched stream from a cut frame. A full socket buffer makes it wait up to one second for each
// retry; a stop, a timeout or another socket error ends the loop.
int CSocketClient::SendAll(const BYTE* buffer, int length) {
  int sent = 0;
  while (sent < length) {
    const int n = SendBytes(buffer + sent, length - sent);
    if (n > 0) {
      sent += n;
      continue;
    }
    if (n < 0 && WSAGetLastError() == WSAEWOULDBLOCK) {
      // The write event is set by the worker's message loop, so a send made on that thread could
      // not be woken by it.
      const HANDLE handles[] = {m_hStopEvent, m_hWriteEvent};
      if (WaitForMultipleObjects(2, handles, FALSE, 1000) == WAIT_OBJECT_0 + 1) continue;
    }
    break;
  }
  return sent;
}

void CSocketClient::ComposeChunks(const CBuffer& packed, CBuffer& pieces) { OMB_ComposeChunks(packed, m_nMaxChunk, pieces); }

BOOL CSocketClient::DecomposeChunks(const CBuffer& pieces, int offset, CBuffer& out) {
  return OMB_DecomposeChunks(pieces, offset, m_nMaxChunk, out);
}

// A non-zero serial arms the context for one reply; 0 cancels the wait. A context tracks a single
// pending serial, so arming a new one replaces the previous one. SendPacket arms it before the
// first frame leaves, so even an immediate answer finds its serial expected.
void CSocketClient::SetPendingSerial(PEER_CONTEXT* context, LONG serial) {
  // One step under the join lock: a reply to an earlier request that completes now can
  // no longer be handed to the request that starts waiting here.
  EnterCriticalSection(&context->csJoin);
  context->replyJoin.Clear();
  context->nPendingSerial = serial;
  context->nReplyFragments = 0;
  if (serial != 0) {
    // The event is manual reset and would otherwise still be set from an earlier reply.
    ResetEvent(context->hReplyEvent);
    EnterCriticalSection(&context->csReply);
    FreeReplySlot(context);
    LeaveCriticalSection(&context->csReply);
  }
  LeaveCriticalSection(&context->csJoin);
}

void CSocketClient::GetPendingSerial(PEER_CONTEXT* context, LONG* serial, int* fragments) {
  EnterCriticalSection(&context->csJoin);
  *serial = context->nPendingSerial;
  *fragments = context->nReplyFragments;
  LeaveCriticalSection(&context->csJoin);
}

// Sends one request and, if in->bNeedReply is set, waits for its reply. Without that flag TRUE
// means only that the frames were handed to the socket. On success reply->pDataPtr is a new BYTE
// array that belongs to the caller, or null when there is no data. After a timeout the serial
// stays pending, so a late reply is still taken in by the worker and is released when the next
// request arms the context.
BOOL CSocketClient::SendRequest(const SOCKET_CONTEXT* in, const REQUEST* request, REQUEST* reply, BOOL* timedOut,
                                DWORD waitMs, DWORD encryptFlags, DWORD compressFlags, BOOL checksum,
                                const char* host, int port) {
  // Counted before the context is looked up, so Close cannot free the context while this call uses
  // it.
  SenderScope sender(&m_nSenders);
  if (timedOut != nullptr) *timedOut = FALSE;
  if (in == nullptr || request == nullptr || request->nDataLen < 0 ||
      (request->nDataLen > 0 && request->pDataPtr == nullptr))
    return FALSE;
  // FindContext enters the same critical section again, which is allowed on one thread. Lookup and
  // blocked check thus form one step against BlockContexts.
  EnterCriticalSection(&m_csClient);
  PEER_CONTEXT* context = FindContext(host, port);
  const bool blocked = context == nullptr || InterlockedCompareExchange(&context->nBlocked, 0, 0) > 0;
  LeaveCriticalSection(&m_csClient);
  if (blocked) return FALSE;

  CBuffer message;
  message.Append(&request->head, sizeof request->head);
  message.Append(&request->nDataLen, 4);
  message.Append(request->pDataPtr, request->nDataLen);
  // Zero flags select the connection's defaults, so passing 0 does not switch encryption or
  // compression off.
  const DWORD enc = encryptFlags != 0 ? encryptFlags : m_dwEncryptFlags;
  const DWORD comp = compressFlags != 0 ? compressFlags : m_dwCompressFlags;
  if ((enc & OMB_ENCRYPT_AES) != 0 && m_pKey == nullptr) return FALSE;  // no key: nothing could read it
  CPackager packager(m_pKey, m_nKeyBits, enc, comp);
  if (!packager.Process(message, OMB_MODE_PACK)) return FALSE;
  CBuffer pieces;
  ComposeChunks(message, pieces);

  const BOOL needReply = in->bNeedReply != 0;
  LONG serial = 0;
  const DWORD started = GetTickCount();  // the wait counts from the send
  if (!SendPacket(context, pieces, needReply, checksum, &serial)) return FALSE;
  if (!needReply) return TRUE;

  const HANDLE handles[] = {m_hStopEvent, context->hReplyEvent};
  for (;;) {
    const DWORD elapsed = GetTickCount() - started;
    // With waitMs 3000 and 1200 ms gone, 1800 ms are left. The unsigned subtraction stays right
    // when the tick counter wraps.
    const DWORD left = waitMs == INFINITE ? INFINITE : (elapsed >= waitMs ? 0 : waitMs - elapsed);
    if (WaitForMultipleObjects(2, handles, FALSE, left) != WAIT_OBJECT_0 + 1) break;
    EnterCriticalSection(&context->csReply);
    // The event only says that some reply arrived; the serial decides whether it belongs to this
    // call.
    const bool mine = context->nReplySerial == serial;
    if (mine && reply != nullptr) {
      *reply = context->reply;
      reply->pDataPtr = nullptr;
      if (reply->nDataLen > 0) {
        reply->pDataPtr = new BYTE[reply->nDataLen];
        std::memcpy(reply->pDataPtr, context->reply.pDataPtr, static_cast<size_t>(reply->nDataLen));
      }
    }
    if (mine) FreeReplySlot(context);
    LeaveCriticalSection(&context->csReply);
    if (mine) return TRUE;
    ResetEvent(context->hReplyEvent);  // someone else's reply: keep waiting for ours
  }
  if (timedOut != nullptr) *timedOut = TRUE;
  return FALSE;
}

// Sends the chunks as consecutive frames of one message. Three chunks share one nMsgSerial and get
// nFragIndex 1, 2 and 3, with bLastFrag on the third.
BOOL CSocketClient::SendPacket(PEER_CONTEXT* context, const CBuffer& pieces, BOOL needReply, BOOL checksum,
                               LONG* serial) {
  if (context == nullptr || InterlockedCompareExchange(&context->nBlocked, 0, 0) > 0) return FALSE;
  if (m_hSocket == INVALID_SOCKET || !IsConnected() || m_bLost) return FALSE;
  OMB_FRAME_HEAD head{};
  head.nKind = OMB_KIND_MESSAGE;
  head.bNeedReply = needReply ? 1 : 0;
  // Held across all frames, so fragments of two messages never mix on the wire.
  EnterCriticalSection(&m_csSend);
  head.nMsgSerial = InterlockedIncrement(&context->nMsgSerial);
  if (serial != nullptr) *serial = head.nMsgSerial;
  if (needReply) SetPendingSerial(context, head.nMsgSerial);
  const int total = pieces.GetLength();
  int at = 0, index = 0;
  BOOL ok = TRUE;
  while (ok && total - at > 4) {
    int32_t n;
    std::memcpy(&n, pieces.GetData(at), 4);
    // A chunk length must stay within the buffer before its bytes are read.
    if (n < 0 || n > total - at - 4) {
      ok = FALSE;
      break;
    }
    head.nFrameSerial = InterlockedIncrement(&context->nFrameSerial);
    head.nFragIndex = ++index;
    // Four bytes or fewer cannot hold a length word and data, so the chunk before them is the
    // last: with 18 bytes in total and a first chunk of 10, 4 remain and the flag is set.
    head.bLastFrag = total - (at + 4 + n) <= 4 ? 1 : 0;
    ok = SendFrame(pieces.GetData(at + 4), n, head, checksum);
    at += 4 + n;
  }
  LeaveCriticalSection(&m_csSend);
  return ok;
}

BOOL CSocketClient::SendFrame(const BYTE* chunk, int length, OMB_FRAME_HEAD& head, BOOL checksum) {
  if (m_hSocket == INVALID_SOCKET || !IsConnected()) return FALSE;
  // The length word counts the head and the chunk, not its own four bytes.
  const int32_t frameLen = OMB_FRAME_HEAD_SIZE + length;
  head.nDataLen = length;
  // The head is reused for each fragment, so the previous frame's checksum has to go before the
  // new one is computed.
  head.bCRC = 0;
  head.dwCRC = 0;
  CBuffer frame;
  frame.Append(&frameLen, 4);
  frame.Append(&head, sizeof head);
  frame.Append(chunk, length);
  if (checksum == 1 || m_bChecksum) {
    // Covers the length word, head and chunk with both checksum fields zero. CheckFrame clears the
    // same fields before it compares.
    const DWORD crc = CCrc32::Compute(frame.GetData(), frame.GetLength());
    head.bCRC = 1;
    head.dwCRC = crc;
    std::memcpy(frame.GetData(kHeadOffset + offsetof(OMB_FRAME_HEAD, bCRC)), &head.bCRC, 4);
    std::memcpy(frame.GetData(kHeadOffset + offsetof(OMB_FRAME_HEAD, dwCRC)), &head.dwCRC, 4);
  }
  const int sent = SendAll(frame.GetData(), frame.GetLength());
  if (sent == frame.GetLength()) return TRUE;
  if (sent > 0) {
    // Part of a frame went out: every later byte would be misread by the peer.
    shutdown(m_hSocket, SD_BOTH);
    PostLoss(OMB_NOTIFY_FAILED);
  }
  return FALSE;
}

// Hook for raw input. A result above 0 means the bytes were consumed; 0 passes them on to the
// frame parser.
int CSocketClient::OnRawData(const BYTE*, int) { return 0; }

PEER_CONTEXT* CSocketClient::ReadAll() {
  PEER_CONTEXT* context = GetFirstContext();
  std::unique_ptr<BYTE[]> block(new BYTE[GetReadSize()]);
  for (;;) {
    const int n = RecvBytes(block.get(), GetReadSize());
    // The socket is non-blocking here, so the loop drains it until recv has nothing more. A close
    // is not handled here but through FD_CLOSE.
    if (n <= 0) break;
    m_nBytesRead += n;
    if (OnRawData(block.get(), n) > 0 || context == nullptr) continue;
    context->recvStream.Append(block.get(), n);
  }
  return context;
}

// Uses the reply event as the greeting signal, which works because no request can be waiting
// before Start has returned. The bytes are dropped unread, so frame parsing begins on an empty
// stream.
void CSocketClient::OnGreeting(PEER_CONTEXT* context) {
  if (!m_bGreetingWait) return;
  SetEvent(context->hReplyEvent);
  context->recvStream.Clear();
}

BOOL CSocketClient::WaitGreeting(DWORD waitMs) {
  PEER_CONTEXT* context = GetFirstContext();
  if (context == nullptr) return FALSE;
  if (WaitForSingleObject(context->hReplyEvent, waitMs) != WAIT_OBJECT_0) return FALSE;
  ResetEvent(context->hReplyEvent);
  return TRUE;
}

// Cuts the received stream into frames. FALSE means the stream can no longer be trusted to line
// up, and the worker then reports the connection as failed.
BOOL CSocketClient::OnSocketRead() {
  const bool first = ++m_nReadEvents == 1;
  PEER_CONTEXT* context = ReadAll();
  if (context == nullptr) return TRUE;
  if (m_bLost) {
    context->recvStream.Clear();  // the connection is being given up: read nothing more
    return TRUE;
  }
  if (first) OnGreeting(context);
  CBuffer& stream = context->recvStream;
  while (stream.GetLength() > 4) {
    int32_t frameLen;
    std::memcpy(&frameLen, stream.GetData(), 4);
    // Refused as soon as the length word is in: a hostile length must not make us buffer.
    if (frameLen < OMB_MIN_FRAME_LEN || frameLen > OMB_FRAME_HEAD_SIZE + m_nMaxChunk) {
      stream.Clear();
      return FALSE;
    }
    // An incomplete frame stays buffered for the next read. With a frameLen of 200 a frame takes
    // 204 bytes, so of 300 buffered bytes 96 remain after it.
    if (stream.GetLength() < frameLen + 4) break;
    const bool ok = CheckFrame(stream.GetData(), frameLen) && OnFrame(stream.GetData());
    stream.Remove(frameLen + 4);
    if (!ok) {
      stream.Clear();
      return FALSE;
    }
  }
  return TRUE;
}

BOOL CSocketClient::CheckFrame(BYTE* frame, int frameLen) {
  if (frameLen < OMB_MIN_FRAME_LEN || frameLen > OMB_FRAME_HEAD_SIZE + m_nMaxChunk) return FALSE;
  OMB_FRAME_HEAD head = ReadHead(frame);
  // Ensures that AppendFragment, which copies nDataLen bytes, stays inside the frame.
  if (head.nDataLen != frameLen - OMB_FRAME_HEAD_SIZE) return FALSE;
  if (head.bCRC) {
    const DWORD expected = head.dwCRC;
    const int32_t zero = 0;
    // The frame is changed in place, so its checksum fields read as zero afterwards.
    std::memcpy(frame + kHeadOffset + offsetof(OMB_FRAME_HEAD, bCRC), &zero, 4);
    std::memcpy(frame + kHeadOffset + offsetof(OMB_FRAME_HEAD, dwCRC), &zero, 4);
    if (CCrc32::Compute(frame, frameLen + 4) != expected) return FALSE;
  }
  return TRUE;
}

// Builds the buffer that OMB_UnpackMessage takes: one SOCKET_CONTEXT from the first fragment, then
// a length and data for each fragment. Fragments of 1000 and 200 bytes follow the context as 4 +
// 1000 + 4 + 200.
void CSocketClient::AppendFragment(CBuffer& join, const BYTE* frame) {
  const OMB_FRAME_HEAD head = ReadHead(frame);
  if (head.nFragIndex == 1) {
    join.Clear();
    SOCKET_CONTEXT context{};
    context.nSocket = m_hSocket;
    context.nMsgSerial = head.nMsgSerial;
    context.bNeedReply = head.bNeedReply;
    context.nToken = GetToken();
    join.Append(&context, sizeof context);
  }
  join.Append(&head.nDataLen, 4);
  join.Append(frame + kDataOffset, head.nDataLen);
}

// Routes a checked frame to the push or the reply path. TRUE also covers frames that are quietly
// dropped; FALSE makes the worker give the connection up.
BOOL CSocketClient::OnFrame(const BYTE* frame) {
  const OMB_FRAME_HEAD head = ReadHead(frame);
  if ((head.nKind != OMB_KIND_MESSAGE && head.nKind != OMB_KIND_REPLY) || head.nMsgSerial <= 0 || head.nFragIndex <= 0)
    return FALSE;
  PEER_CONTEXT* context = GetFirstContext();
  if (context == nullptr) return FALSE;

  if (head.nKind == OMB_KIND_MESSAGE) {
    if (context->nPushSerial == 0) {
      if (head.nFragIndex != 1) return TRUE;  // no start seen: dropped
      context->nPushSerial = head.nMsgSerial;
      context->nPushFragments = 1;
    } else if (head.nMsgSerial != context->nPushSerial || head.nFragIndex != context->nPushFragments + 1) {
      context->nPushSerial = 0;  // another push cut in: both are lost
      context->nPushFragments = 0;
      context->pushJoin.Clear();
      return TRUE;
    } else {
      ++context->nPushFragments;
    }
    AppendFragment(context->pushJoin, frame);
    if (head.bLastFrag) {
      context->nPushSerial = 0;
      context->nPushFragments = 0;
      PostPush(context->pushJoin);
      context->pushJoin.Clear();
    }
    return TRUE;
  }

  LONG pending;
  int fragments;
  GetPendingSerial(context, &pending, &fragments);
  // A reply while nothing is awaited counts as a protocol error.
  if (pending == 0) return FALSE;
  if (head.nMsgSerial < pending) return TRUE;  // late reply of an earlier request
  // With serial 12 pending, 11 is ignored above, while 13 was never asked for and is refused.
  if (head.nMsgSerial > pending) {
    SetPendingSerial(context, 0);
    return FALSE;
  }
  if (head.nFragIndex < fragments + 1) return TRUE;  // repeated fragment
  // With two fragments joined, the third must come next; a fourth means one is missing and the
  // reply cannot be completed.
  if (head.nFragIndex > fragments + 1) {
    SetPendingSerial(context, 0);
    return FALSE;
  }
  CBuffer joined;
  EnterCriticalSection(&context->csJoin);
  // Another thread may have armed a new request since GetPendingSerial released the lock, so the
  // serial is checked again.
  const bool stillPending = context->nPendingSerial == head.nMsgSerial;
  if (stillPending) {
    AppendFragment(context->replyJoin, frame);
    ++context->nReplyFragments;
    if (head.bLastFrag) {
      // Copied out so that unpacking runs without holding csJoin.
      joined.Append(context->replyJoin.GetData(), context->replyJoin.GetLength());
      context->replyJoin.Clear();
    }
  }
  LeaveCriticalSection(&context->csJoin);
  if (stillPending && head.bLastFrag) CompleteReply(context, head.nMsgSerial, joined);
  return TRUE;
}

// Unpacks a joined reply and stores it for the waiting sender. The serial is checked again under
// csJoin, since the wait may have moved on during unpacking. A reply that is no longer wanted is
// freed.
BOOL CSocketClient::CompleteReply(PEER_CONTEXT* context, LONG serial, CBuffer& joined) {
  SOCKET_CONTEXT* socketContext = nullptr;
  REQUEST* reply = nullptr;
  if (!OMB_UnpackMessage(joined, m_pKey, m_nKeyBits, m_nMaxChunk, &socketContext, &reply)) {
    const OMBLOGPOS pos = OMBLOG_HERE(OMBLOG_WARN);
    OMBLog_Printf(&pos, "reply %ld cannot be unpacked; dropped", static_cast<long>(serial));
    return FALSE;  // the pending serial stays: the request times out
  }
  delete socketContext;
  BOOL stored = FALSE;
  EnterCriticalSection(&context->csJoin);
  // Hand the reply over only to the request that still waits for this serial.
  if (context->nPendingSerial == serial) {
    EnterCriticalSection(&context->csReply);
    FreeReplySlot(context);
    context->reply = *reply;
    context->nReplySerial = serial;
    // The slot now owns the data; clearing the pointer keeps OMB_FreeNotify from releasing it.
    reply->pDataPtr = nullptr;
    LeaveCriticalSection(&context->csReply);
    context->nPendingSerial = 0;
    context->nReplyFragments = 0;
    // Set only after the slot is filled, so the woken sender finds the reply there.
    SetEvent(context->hReplyEvent);
    stored = TRUE;
  }
  LeaveCriticalSection(&context->csJoin);
  OMB_FreeNotify(nullptr, reply);
  return stored;
}

// Passes ownership of both objects to the receiver of the message. If there is no target or
// posting fails, they are freed here. The window takes precedence over the thread.
void CSocketClient::PostNotify(SOCKET_CONTEXT* context, REQUEST* request) {
  const WPARAM wParam = reinterpret_cast<WPARAM>(context);
  const LPARAM lParam = reinterpret_cast<LPARAM>(request);
  BOOL posted = FALSE;
  if (m_hNotifyWnd != nullptr) posted = PostMessage(m_hNotifyWnd, WM_OMB_NOTIFY, wParam, lParam);
  else if (m_dwNotifyThread != 0) posted = PostThreadMessage(m_dwNotifyThread, WM_OMB_NOTIFY, wParam, lParam);
  if (!posted) OMB_FreeNotify(context, request);
}

BOOL CSocketClient::PostPush(CBuffer& joined) {
  SOCKET_CONTEXT* context = nullptr;
  REQUEST* request = nullptr;
  if (!OMB_UnpackMessage(joined, m_pKey, m_nKeyBits, m_nMaxChunk, &context, &request)) {
    const OMBLOGPOS pos = OMBLOG_HERE(OMBLOG_WARN);
    OMBLog_Printf(&pos, "push cannot be unpacked; dropped");
    return FALSE;
  }
  PostNotify(context, request);
  return TRUE;
}

// Called from both sending threads and the worker; the exchange lets only the first caller report.
// The flag is set even without a receiver, because it also stops further sending and frame parsing
// until Start clears it.
void CSocketClient::PostLoss(int32_t id) {
  if (InterlockedExchange(&m_bLost, 1) != 0) return;  // one loss report per connection
  if (m_hNotifyWnd == nullptr && m_dwNotifyThread == 0) return;
  auto* context = new SOCKET_CONTEXT{};
  context->nSocket = m_hSocket;
  context->nToken = GetToken();
  auto* request = new REQUEST{};
  // A loss travels as an ordinary notification without data, marked by its request number.
  request->head.nRequest = id;
  PostNotify(context, request);
}

void CSocketClient::OnSocketError(int error) {
  const OMBLOGPOS pos = OMBLOG_HERE(OMBLOG_WARN);
  OMBLog_Printf(&pos, "connection failed (socket error %d)", error);
  PostLoss(OMB_NOTIFY_FAILED);
}

void CSocketClient::OnSocketClose(int) { PostLoss(OMB_NOTIFY_CLOSED); }

// Wakes a sender that SendAll holds on a full socket buffer.
void CSocketClient::OnSocketWrite() { SetEvent(m_hWriteEvent); }
