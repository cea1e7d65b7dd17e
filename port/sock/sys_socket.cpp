// The system side of port/sock: POSIX sockets, with errno turned into WSAE* codes.
#include "port/sock/sys_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace port::sock {

namespace {
// Written on failure or through SetLastError; a successful call leaves the previous code in place.
thread_local int t_lastError = 0;

// Codes without a case become 10022 (WSAEINVAL). EWOULDBLOCK needs no case of its own, since on
// Linux it has the value of EAGAIN.
int WsaFromErrno(int e) {
  switch (e) {
    case 0: return 0;
    case EINTR: return 10004;
    case EBADF: return 10038;  // WSAENOTSOCK: the handle is not a socket
    case EACCES: case EPERM: return 10013;
    case EFAULT: return 10014;
    case EINVAL: return 10022;
    case EMFILE: case ENFILE: return 10024;
    case EAGAIN: case EINPROGRESS: return 10035;  // Windows reports both as WSAEWOULDBLOCK
    case EALREADY: return 10037;
    case ENOTSOCK: return 10038;
    case EMSGSIZE: return 10040;
    case EPROTONOSUPPORT: return 10043;
    case EAFNOSUPPORT: return 10047;
    case EADDRINUSE: return 10048;
    case EADDRNOTAVAIL: return 10049;
    case ENETDOWN: return 10050;
    case ENETUNREACH: return 10051;
    case ECONNABORTED: return 10053;
    case ECONNRESET: case EPIPE: return 10054;
    case ENOBUFS: case ENOMEM: return 10055;
    case EISCONN: return 10056;
    case ENOTCONN: return 10057;
    case ESHUTDOWN: return 10058;
    case ETIMEDOUT: return 10060;
    case ECONNREFUSED: return 10061;
    case EHOSTUNREACH: return 10065;
    default: return 10022;
  }
}

// Must run directly after the failed call, before anything else can change errno.
int Fail() {
  t_lastError = WsaFromErrno(errno);
  return -1;
}

int Ok(int result) { return result < 0 ? Fail() : result; }

sockaddr_in ToSystem(const sys::Address& a) {
  sockaddr_in s{};
  s.sin_family = AF_INET;
  s.sin_port = a.port;
  s.sin_addr.s_addr = a.addr;
  return s;
}

bool FromSystem(const sockaddr_storage& s, sys::Address* out) {
  if (s.ss_family != AF_INET) return false;
  const auto& in = reinterpret_cast<const sockaddr_in&>(s);
  out->addr = in.sin_addr.s_addr;
  out->port = in.sin_port;
  return true;
}

// Windows and Linux number socket options differently, so just the pairs listed here get through:
// level 0xFFFF with name 0x1001 becomes SOL_SOCKET with SO_SNDBUF. A false return lets the caller
// fail before an unmapped number reaches the kernel as some other option.
bool MapOption(int level, int name, int* sysLevel, int* sysName) {
  if (level == 0xFFFF) {
    *sysLevel = SOL_SOCKET;
    switch (name) {
      case 0x0004: *sysName = SO_REUSEADDR; return true;
      case 0x0008: *sysName = SO_KEEPALIVE; return true;
      case 0x1001: *sysName = SO_SNDBUF; return true;
      case 0x1002: *sysName = SO_RCVBUF; return true;
      case 0x1008: *sysName = SO_TYPE; return true;
      default: return false;
    }
  }
  if (level == 6 && name == 0x0001) {
    *sysLevel = IPPROTO_TCP;
    *sysName = TCP_NODELAY;
    return true;
  }
  return false;
}

}  // namespace

int LastError() { return t_lastError; }
void SetLastError(int error) { t_lastError = error; }

namespace sys {

int Socket(int type) {
  // SOCK_CLOEXEC keeps the descriptor out of programs started with exec.
  return Ok(::socket(AF_INET, (type == 2 ? SOCK_DGRAM : SOCK_STREAM) | SOCK_CLOEXEC, 0));
}

int Close(int fd) { return Ok(::close(fd)); }

int Shutdown(int fd, int how) {
  return Ok(::shutdown(fd, how == 0 ? SHUT_RD : how == 1 ? SHUT_WR : SHUT_RDWR));
}

int Connect(int fd, const Address& to) {
  const sockaddr_in s = ToSystem(to);
  return Ok(::connect(fd, reinterpret_cast<const sockaddr*>(&s), sizeof s));
}

int Bind(int fd, const Address& at) {
  const sockaddr_in s = ToSystem(at);
  return Ok(::bind(fd, reinterpret_cast<const sockaddr*>(&s), sizeof s));
}

int Listen(int fd, int backlog) { return Ok(::listen(fd, backlog)); }

int Accept(int fd, Address* from) {
  sockaddr_storage s{};
  socklen_t len = sizeof s;
  // accept4 sets close-on-exec in the same step, as the listener's flag is not inherited. Neither
  // is O_NONBLOCK on Linux, so the new socket blocks until SetNonBlocking is called.
  const int accepted = ::accept4(fd, reinterpret_cast<sockaddr*>(&s), &len, SOCK_CLOEXEC);
  if (accepted < 0) return Fail();
  if (from != nullptr) FromSystem(s, from);
  return accepted;
}

// Without MSG_NOSIGNAL, sending to a closed connection would raise SIGPIPE, which by default ends
// the process; with it the call fails with EPIPE, reported as 10054.
int Send(int fd, const void* bytes, int length) { return Ok(static_cast<int>(::send(fd, bytes, length, MSG_NOSIGNAL))); }

// With peek the bytes stay queued; the poller uses a one-byte peek to tell data (1) from an
// orderly close (0) without taking anything from the reader.
int Recv(int fd, void* bytes, int length, bool peek) {
  return Ok(static_cast<int>(::recv(fd, bytes, length, peek ? MSG_PEEK : 0)));
}

int SetNonBlocking(int fd, bool on) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0) return Fail();
  return Ok(::fcntl(fd, F_SETFL, on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK)));
}

int ReadableBytes(int fd) {
  int n = 0;
  return ::ioctl(fd, FIONREAD, &n) < 0 ? Fail() : n;
}

int PeerName(int fd, Address* out) {
  sockaddr_storage s{};
  socklen_t len = sizeof s;
  if (::getpeername(fd, reinterpret_cast<sockaddr*>(&s), &len) < 0) return Fail();
  // getpeername succeeded here, so errno says nothing; a non-IPv4 peer gets 10047
  // (WSAEAFNOSUPPORT) directly.
  return FromSystem(s, out) ? 0 : (t_lastError = 10047, -1);
}

int SockName(int fd, Address* out) {
  sockaddr_storage s{};
  socklen_t len = sizeof s;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&s), &len) < 0) return Fail();
  return FromSystem(s, out) ? 0 : (t_lastError = 10047, -1);
}

// The result is the code itself, not -1, and t_lastError stays as it was. The kernel clears
// SO_ERROR when it is read, so a second call normally gives 0: whoever asks first gets the connect
// failure.
int PendingError(int fd) {
  int e = 0;
  socklen_t len = sizeof e;
  if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &e, &len) < 0) return WsaFromErrno(errno);
  return WsaFromErrno(e);
}

int GetIntOption(int fd, int level, int name, int* value) {
  int sysLevel, sysName;
  if (!MapOption(level, name, &sysLevel, &sysName)) return t_lastError = 10042, -1;  // WSAENOPROTOOPT
  socklen_t len = sizeof *value;
  return Ok(::getsockopt(fd, sysLevel, sysName, value, &len));
}

int SetIntOption(int fd, int level, int name, int value) {
  int sysLevel, sysName;
  if (!MapOption(level, name, &sysLevel, &sysName)) return t_lastError = 10042, -1;
  return Ok(::setsockopt(fd, sysLevel, sysName, &value, sizeof value));
}

bool ParseDotted(const std::string& text, uint32_t* addr) {
  in_addr a{};
  if (::inet_pton(AF_INET, text.c_str(), &a) != 1) return false;
  *addr = a.s_addr;
  return true;
}

std::string FormatDotted(uint32_t addr) {
  in_addr a{};
  a.s_addr = addr;
  char text[INET_ADDRSTRLEN] = {};
  ::inet_ntop(AF_INET, &a, text, sizeof text);
  return text;
}

std::vector<uint32_t> Lookup(const std::string& name) {
  std::vector<uint32_t> out;
  uint32_t dotted;
  if (ParseDotted(name, &dotted)) return {dotted};
  addrinfo hints{};
  hints.ai_family = AF_INET;
  // Fixing one socket type stops getaddrinfo from listing the same address once for each type.
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  if (::getaddrinfo(name.c_str(), nullptr, &hints, &list) != 0) return out;
  for (addrinfo* p = list; p != nullptr; p = p->ai_next)
    if (p->ai_family == AF_INET) out.push_back(reinterpret_cast<sockaddr_in*>(p->ai_addr)->sin_addr.s_addr);
  ::freeaddrinfo(list);
  return out;
}

int Poll(PollItem* items, int count, int timeoutMs) {
  std::vector<pollfd> fds(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    fds[i].fd = items[i].fd;
    fds[i].events = static_cast<short>(((items[i].want & kIn) ? POLLIN : 0) | ((items[i].want & kOut) ? POLLOUT : 0));
  }
  int n;
  // A signal does not count as a result: poll is repeated with the same timeout.
  do {
    n = ::poll(fds.data(), static_cast<nfds_t>(count), timeoutMs);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return Fail();
  // poll reports errors, hang-ups and invalid descriptors unasked, so got may hold bits that want
  // did not.
  for (int i = 0; i < count; ++i) {
    const short r = fds[i].revents;
    items[i].got = static_cast<short>(((r & POLLIN) ? kIn : 0) | ((r & POLLOUT) ? kOut : 0) | ((r & POLLERR) ? kErr : 0) |
                                      ((r & POLLHUP) ? kHup : 0) | ((r & POLLNVAL) ? kInvalid : 0));
  }
  return n;
}

// An eventfd is a counter: three signals before a drain add up to 3, and one read returns 3 and
// resets it to 0, so wake-ups merge. EFD_NONBLOCK keeps a drain at 0 from blocking.
int CreateWakeFd() { return Ok(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)); }

void SignalWakeFd(int fd) {
  // An eventfd takes a full eight-byte integer; a shorter write fails.
  const uint64_t one = 1;
  [[maybe_unused]] ssize_t n = ::write(fd, &one, sizeof one);
}

void DrainWakeFd(int fd) {
  uint64_t value;
  [[maybe_unused]] ssize_t n = ::read(fd, &value, sizeof value);
}

}  // namespace sys
}  // namespace port::sock
