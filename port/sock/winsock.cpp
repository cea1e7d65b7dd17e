// The Windows Sockets functions, over port/sock's system layer and its per-socket state.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "port/port_clock.h"
#include "port/sock/async_select.h"
#include "port/sock/sys_socket.h"
#include "port/win32.h"

namespace ps = port::sock;
namespace sys = port::sock::sys;

namespace {

int Error(int code) {
  ps::SetLastError(code);
  return SOCKET_ERROR;
}

bool ReadAddress(const sockaddr* name, int length, sys::Address* out) {
  if (name == nullptr || length < static_cast<int>(sizeof(sockaddr_in))) return false;
  const auto* in = reinterpret_cast<const sockaddr_in*>(name);
  if (in->sin_family != AF_INET) return false;
  out->addr = in->sin_addr.s_addr;
  out->port = in->sin_port;
  return true;
}

// *length is the buffer's capacity on entry and the bytes written on return. Under 16, the size of
// sockaddr_in, nothing is written and the call fails with WSAEFAULT.
int WriteAddress(const sys::Address& a, sockaddr* name, int* length) {
  if (name == nullptr || length == nullptr || *length < static_cast<int>(sizeof(sockaddr_in))) return Error(WSAEFAULT);
  sockaddr_in in{};
  in.sin_family = AF_INET;
  in.sin_port = a.port;
  in.sin_addr.s_addr = a.addr;
  std::memcpy(name, &in, sizeof in);
  *length = sizeof in;
  return 0;
}

}  // namespace

int WSAStartup(WORD version, LPWSADATA data) {
  if (data != nullptr) {
    std::memset(data, 0, sizeof *data);
    data->wVersion = data->wHighVersion = version;
  }
  return 0;
}

int WSACleanup() { return 0; }
int WSAGetLastError() { return ps::LastError(); }
void WSASetLastError(int error) { ps::SetLastError(error); }

SOCKET socket(int af, int type, int protocol) {
  if (af != AF_INET) return Error(WSAEAFNOSUPPORT), INVALID_SOCKET;
  if (type != SOCK_STREAM && type != SOCK_DGRAM) return Error(WSAEPROTONOSUPPORT), INVALID_SOCKET;
  (void)protocol;
  const int fd = sys::Socket(type);
  // The state entry must exist for the later hooks: they ignore a descriptor they do not know, and
  // WSAAsyncSelect refuses it with WSAENOTSOCK.
  if (fd >= 0) ps::OnSocketCreated(fd, false);
  return fd;
}

int closesocket(SOCKET s) {
  ps::OnSocketClosing(s);
  return sys::Close(s) < 0 ? SOCKET_ERROR : 0;
}

int shutdown(SOCKET s, int how) { return sys::Shutdown(s, how) < 0 ? SOCKET_ERROR : 0; }

int connect(SOCKET s, const sockaddr* name, int nameLength) {
  sys::Address to;
  if (!ReadAddress(name, nameLength, &to)) return Error(WSAEFAULT);
  if (sys::Connect(s, to) == 0) {
    if (ps::IsSelected(s)) {
      // A selected socket always connects asynchronously on Windows: FD_CONNECT follows,
      // even when the system finished at once (as it may on loopback).
      ps::OnConnectInProgress(s);
      return Error(WSAEWOULDBLOCK);
    }
    ps::OnConnected(s);
    return 0;
  }
  // A connect under way is marked for the poller, which posts FD_CONNECT to a selecting window
  // once the socket turns writable; other failures change no state.
  if (ps::LastError() == WSAEWOULDBLOCK) ps::OnConnectInProgress(s);
  return SOCKET_ERROR;
}

int bind(SOCKET s, const sockaddr* name, int nameLength) {
  sys::Address at;
  if (!ReadAddress(name, nameLength, &at)) return Error(WSAEFAULT);
  return sys::Bind(s, at) < 0 ? SOCKET_ERROR : 0;
}

int listen(SOCKET s, int backlog) {
  // SOMAXCONN is a request for the largest queue, not a length, so 4096 stands in for it; the
  // kernel may cap it lower.
  if (sys::Listen(s, backlog == SOMAXCONN ? 4096 : backlog) < 0) return SOCKET_ERROR;
  ps::OnListening(s);
  return 0;
}

SOCKET accept(SOCKET s, sockaddr* address, int* addressLength) {
  sys::Address from;
  const int fd = sys::Accept(s, &from);
  // Re-enabling follows the accept, so that the poller does not announce the connection just being
  // taken. A failed accept re-enables too, since FD_ACCEPT stays off until this call.
  ps::OnAcceptCalled(s);
  if (fd < 0) return INVALID_SOCKET;
  ps::OnSocketCreated(fd, true);
  if (address != nullptr && addressLength != nullptr) WriteAddress(from, address, addressLength);
  return fd;
}

int send(SOCKET s, const char* buffer, int length, int flags) {
  (void)flags;
  if (length < 0 || (buffer == nullptr && length > 0)) return Error(WSAEFAULT);
  const int n = sys::Send(s, buffer, length);
  // Only a refused send arms FD_WRITE. A short count does not: if 4000 of 10000 bytes go out, the
  // caller sends on until WSAEWOULDBLOCK and then waits for FD_WRITE.
  if (n < 0 && ps::LastError() == WSAEWOULDBLOCK) ps::OnSendWouldBlock(s);
  return n < 0 ? SOCKET_ERROR : n;
}

int recv(SOCKET s, char* buffer, int length, int flags) {
  if (length < 0 || (buffer == nullptr && length > 0)) return Error(WSAEFAULT);
  const int n = sys::Recv(s, buffer, length, (flags & MSG_PEEK) != 0);
  // FD_READ is re-enabled even after a failed or peeking read. With 100 bytes queued and 40 read,
  // the poller finds the other 60 and posts FD_READ again.
  ps::OnRecvCalled(s);
  return n < 0 ? SOCKET_ERROR : n;
}

int getsockopt(SOCKET s, int level, int name, char* value, int* valueLength) {
  if (value == nullptr || valueLength == nullptr || *valueLength < 4) return Error(WSAEFAULT);
  int result = 0;
  if (level == SOL_SOCKET && name == SO_CONNECT_TIME) {
    // Whole seconds since the connect, rounded down: 2500 ms gives 2. A socket not yet connected
    // gives -1.
    const int64_t at = ps::ConnectedAtMs(s);
    // Never negative: a test may switch to the manual clock after the connect.
    result = at < 0 ? -1 : static_cast<int>(std::max<int64_t>(0, port::ClockNowMs() - at) / 1000);
  } else if (level == SOL_SOCKET && name == SO_ERROR) {
    result = sys::PendingError(s);
  } else if (sys::GetIntOption(s, level, name, &result) < 0) {
    return SOCKET_ERROR;
  }
  std::memcpy(value, &result, 4);
  *valueLength = 4;
  return 0;
}

int setsockopt(SOCKET s, int level, int name, const char* value, int valueLength) {
  if (value == nullptr || valueLength < 1) return Error(WSAEFAULT);
  // Starting from zero lets shorter values fill the low bytes: on a little-endian machine the two
  // bytes 00 20 give 0x2000, or 8192. Beyond four bytes the rest is ignored.
  int v = 0;
  std::memcpy(&v, value, static_cast<size_t>(std::min(valueLength, 4)));
  if (valueLength == 1) v = static_cast<unsigned char>(value[0]);
  return sys::SetIntOption(s, level, name, v) < 0 ? SOCKET_ERROR : 0;
}

int getpeername(SOCKET s, sockaddr* name, int* nameLength) {
  sys::Address a;
  if (sys::PeerName(s, &a) < 0) return SOCKET_ERROR;
  return WriteAddress(a, name, nameLength);
}

int getsockname(SOCKET s, sockaddr* name, int* nameLength) {
  sys::Address a;
  if (sys::SockName(s, &a) < 0) return SOCKET_ERROR;
  return WriteAddress(a, name, nameLength);
}

int ioctlsocket(SOCKET s, LONG command, ULONG* argument) {
  if (argument == nullptr) return Error(WSAEFAULT);
  if (command == FIONBIO) return sys::SetNonBlocking(s, *argument != 0) < 0 ? SOCKET_ERROR : 0;
  if (command == FIONREAD) {
    const int n = sys::ReadableBytes(s);
    if (n < 0) return SOCKET_ERROR;
    *argument = static_cast<ULONG>(n);
    return 0;
  }
  return Error(WSAEINVAL);
}

// Swaps unconditionally, which fits little-endian hosts: 8080 is 0x1F90 and becomes 0x901F. The
// cast drops the bits that v << 8 pushes above 16. The same swap undoes itself, hence ntohs.
USHORT htons(USHORT v) { return static_cast<USHORT>((v >> 8) | (v << 8)); }
USHORT ntohs(USHORT v) { return htons(v); }
ULONG htonl(ULONG v) { return __builtin_bswap32(v); }
ULONG ntohl(ULONG v) { return htonl(v); }

ULONG inet_addr(const char* text) {
  uint32_t addr;
  return text != nullptr && sys::ParseDotted(text, &addr) ? addr : INADDR_NONE;
}

char* inet_ntoa(in_addr address) {
  // Fifteen characters and the terminator fit the longest address. The next call on the same
  // thread overwrites the text.
  thread_local char text[16];
  std::snprintf(text, sizeof text, "%s", sys::FormatDotted(address.s_addr).c_str());
  return text;
}

hostent* gethostbyname(const char* name) {
  struct Entry {
    hostent host{};
    std::string name;
    std::vector<uint32_t> addresses;
    std::vector<char*> list;
  };
  // The returned hostent points into this per-thread entry, so the next lookup on the thread, even
  // a failing one, invalidates it.
  thread_local Entry entry;
  if (name == nullptr) return Error(WSAEFAULT), nullptr;
  entry.addresses = sys::Lookup(name);
  if (entry.addresses.empty()) return Error(WSAHOST_NOT_FOUND), nullptr;
  entry.name = name;
  entry.list.clear();
  // The list points at the elements of addresses, so that vector must not change after this. Two
  // addresses give three entries, the last null, which also serves as the empty alias list.
  for (auto& a : entry.addresses) entry.list.push_back(reinterpret_cast<char*>(&a));
  entry.list.push_back(nullptr);
  entry.host = hostent{entry.name.data(), &entry.list.back(), AF_INET, 4, entry.list.data()};
  return &entry.host;
}

int WSAPoll(LPWSAPOLLFD fds, ULONG count, INT timeoutMs) {
  if (fds == nullptr && count > 0) return Error(WSAEFAULT);
  std::vector<sys::PollItem> items(count);
  for (ULONG i = 0; i < count; ++i)
    items[i] = {fds[i].fd,
                static_cast<short>(((fds[i].events & POLLRDNORM) ? sys::kIn : 0) | ((fds[i].events & POLLWRNORM) ? sys::kOut : 0)),
                0};
  const int n = sys::Poll(items.data(), static_cast<int>(count), timeoutMs < 0 ? -1 : timeoutMs);
  if (n < 0) return SOCKET_ERROR;
  for (ULONG i = 0; i < count; ++i) {
    const short g = items[i].got;
    fds[i].revents = static_cast<SHORT>(((g & sys::kIn) ? POLLRDNORM : 0) | ((g & sys::kOut) ? POLLWRNORM : 0) |
                                        ((g & sys::kErr) ? POLLERR : 0) | ((g & sys::kHup) ? POLLHUP : 0) |
                                        ((g & sys::kInvalid) ? POLLNVAL : 0));
  }
  return n;
}

int WSAAsyncSelect(SOCKET s, HWND window, UINT message, LONG events) {
  // Ending a selection needs no window, so null is refused only when events are asked for.
  if (events != 0 && window == nullptr) return Error(WSAEINVAL);
  // The poller's peek and the handlers' calls must not block, so this comes before Select. Ending
  // the selection leaves the socket non-blocking until FIONBIO turns that off.
  if (sys::SetNonBlocking(s, true) < 0) return SOCKET_ERROR;
  if (!ps::Select(s, window, message, events)) return Error(WSAENOTSOCK);
  return 0;
}
