/*
 * Wraps a socket handle in an object and turns its network events into calls on that object.
 * Attach is the way in for created, adopted and accepted sockets: it records the object in the
 * calling thread's table and asks WSAAsyncSelect to post events to that thread's window.
 * NotifyProc maps a message back to its object and calls the matching handler, so the attaching
 * thread must pump messages. Close and Detach take the entry out again, and a message still queued
 * then finds nothing.
 */
#include <map>
#include <mutex>

#include "port/mfc_sock.h"

namespace {

constexpr UINT kSocketNotify = 0x0373;
constexpr char kNotifyClass[] = "PortSocketNotify";

// Per thread: the hidden window and the sockets whose events it delivers.
struct ThreadSockets {
  HWND window = nullptr;
  std::map<SOCKET, CAsyncSocket*> sockets;
};
thread_local ThreadSockets t_sockets;

// wParam carries the socket handle; lParam packs the event in its low word and the error in its
// high word. After the handler returns the object is not touched again, so a handler may close or
// delete it.
LRESULT CALLBACK NotifyProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != kSocketNotify) return DefWindowProc(hwnd, message, wParam, lParam);
  const auto found = t_sockets.sockets.find(static_cast<SOCKET>(wParam));
  if (found == t_sockets.sockets.end()) return 0;  // a socket given up since the event was queued
  CAsyncSocket* socket = found->second;
  const int error = WSAGETSELECTERROR(lParam);
  switch (WSAGETSELECTEVENT(lParam)) {
    case FD_READ: socket->OnReceive(error); break;
    case FD_WRITE: socket->OnSend(error); break;
    case FD_OOB: socket->OnOutOfBandData(error); break;
    case FD_ACCEPT: socket->OnAccept(error); break;
    case FD_CONNECT: socket->OnConnect(error); break;
    case FD_CLOSE: socket->OnClose(error); break;
  }
  return 0;
}

HWND ThreadWindow() {
  if (t_sockets.window != nullptr) return t_sockets.window;
  static std::once_flag registered;
  // The window class belongs to the process while the windows belong to threads, so the first
  // thread registers it for the others.
  std::call_once(registered, [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = NotifyProc;
    wc.hInstance = GetModuleHandle(nullptr);
    wc.lpszClassName = kNotifyClass;
    RegisterClass(&wc);
  });
  t_sockets.window = CreateWindowEx(0, kNotifyClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandle(nullptr), nullptr);
  return t_sockets.window;
}

}  // namespace

CAsyncSocket::~CAsyncSocket() {
  if (m_hSocket != INVALID_SOCKET) CAsyncSocket::Close();
}

void CAsyncSocket::Register() {
  m_dwThread = GetCurrentThreadId();
  t_sockets.sockets[m_hSocket] = this;
}

void CAsyncSocket::Unregister() {
  // Only the owner thread's table knows the socket; from elsewhere the entry stays until
  // that thread sees no object (events for it are then ignored).
  if (m_dwThread == GetCurrentThreadId()) {
    const auto found = t_sockets.sockets.find(m_hSocket);
    // The comparison with this spares an entry that a later object has taken over under the same
    // handle number.
    if (found != t_sockets.sockets.end() && found->second == this) t_sockets.sockets.erase(found);
  }
  m_dwThread = 0;
}

BOOL CAsyncSocket::Create(UINT port, int type, LONG events, LPCSTR address) {
  if (m_hSocket != INVALID_SOCKET) return FALSE;
  const SOCKET s = socket(AF_INET, type, 0);
  if (s == INVALID_SOCKET) return FALSE;
  if (port != 0 || address != nullptr) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<USHORT>(port));
    a.sin_addr.s_addr = address != nullptr ? inet_addr(address) : htonl(INADDR_ANY);
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
      closesocket(s);
      return FALSE;
    }
  }
  return Attach(s, events);
}

BOOL CAsyncSocket::Attach(SOCKET socket, LONG events) {
  if (socket == INVALID_SOCKET || ThreadWindow() == nullptr) return FALSE;
  // The handle is the table key, so it is set before Register, and the entry exists before the
  // first event can arrive.
  m_hSocket = socket;
  Register();
  return AsyncSelect(events);
}

SOCKET CAsyncSocket::Detach() {
  const SOCKET s = m_hSocket;
  if (s != INVALID_SOCKET) WSAAsyncSelect(s, t_sockets.window, 0, 0);
  Unregister();
  m_hSocket = INVALID_SOCKET;
  return s;
}

// A new call replaces the former event mask and makes current readiness be reported afresh.
BOOL CAsyncSocket::AsyncSelect(LONG events) {
  return WSAAsyncSelect(m_hSocket, ThreadWindow(), kSocketNotify, events) == 0;
}

BOOL CAsyncSocket::Connect(LPCSTR host, UINT port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<USHORT>(port));
  a.sin_addr.s_addr = inet_addr(host);
  if (a.sin_addr.s_addr == INADDR_NONE) {
    const hostent* entry = gethostbyname(host);
    if (entry == nullptr) {
      WSASetLastError(WSAEINVAL);
      return FALSE;
    }
    std::memcpy(&a.sin_addr.s_addr, entry->h_addr_list[0], 4);
  }
  // The plain socket form, never an override: a derived class may route its own form here.
  return CAsyncSocket::Connect(reinterpret_cast<const SOCKADDR*>(&a), sizeof a);
}

// On an attached socket, FALSE with WSAEWOULDBLOCK is the normal start of a connect; OnConnect
// brings the outcome.
BOOL CAsyncSocket::Connect(const SOCKADDR* address, int length) { return connect(m_hSocket, address, length) == 0; }

int CAsyncSocket::Send(const void* bytes, int length, int flags) {
  return send(m_hSocket, static_cast<const char*>(bytes), length, flags);
}

int CAsyncSocket::Receive(void* bytes, int length, int flags) {
  return recv(m_hSocket, static_cast<char*>(bytes), length, flags);
}

void CAsyncSocket::Close() {
  if (m_hSocket == INVALID_SOCKET) return;
  const SOCKET s = m_hSocket;
  // Unregister still needs the handle as key, and the entry must go before closesocket frees the
  // number for reuse.
  Unregister();
  m_hSocket = INVALID_SOCKET;
  closesocket(s);
}

BOOL CAsyncSocket::Listen(int backlog) { return listen(m_hSocket, backlog) == 0; }

BOOL CAsyncSocket::Accept(CAsyncSocket& connected, SOCKADDR* address, int* length) {
  const SOCKET s = accept(m_hSocket, address, length);
  if (s == INVALID_SOCKET) return FALSE;
  return connected.Attach(s);
}

BOOL CAsyncSocket::GetPeerName(SOCKADDR* address, int* length) { return getpeername(m_hSocket, address, length) == 0; }

BOOL CAsyncSocket::ShutDown(int how) { return shutdown(m_hSocket, how) == 0; }
