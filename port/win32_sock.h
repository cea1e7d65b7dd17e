// Windows Sockets over POSIX sockets. A SOCKET is the POSIX descriptor (0 is a valid
// handle; INVALID_SOCKET is -1). Functions set the calling thread's WSAGetLastError with
// WSAE* codes; a non-blocking connect in progress fails with WSAEWOULDBLOCK, as on Windows.
// send never raises SIGPIPE. WSAAsyncSelect posts socket events to a window with the
// Windows rules (see there).
//
// Port sources that include POSIX socket headers must not include this header (nor
// win32.h): the record names clash. They talk to the system through port/sock/sys_socket.h.
#pragma once

#if defined(_SYS_SOCKET_H) || defined(_NETINET_IN_H) || defined(_SYS_POLL_H)
#error "port/win32_sock.h and the POSIX socket headers cannot share a source file"
#endif

#include "port/win32_types.h"

typedef int SOCKET;
#define INVALID_SOCKET (-1)
#define SOCKET_ERROR (-1)

#define AF_UNSPEC 0
#define AF_INET 2
#define PF_INET AF_INET
#define SOCK_STREAM 1
#define SOCK_DGRAM 2
#define IPPROTO_TCP 6
#define IPPROTO_UDP 17

#define INADDR_ANY 0x00000000u
#define INADDR_LOOPBACK 0x7F000001u
#define INADDR_NONE 0xFFFFFFFFu
#define SOMAXCONN 0x7FFFFFFF

// Option levels and names (Windows values; mapped to the system's).
#define SOL_SOCKET 0xFFFF
#define SO_REUSEADDR 0x0004
#define SO_KEEPALIVE 0x0008
#define SO_LINGER 0x0080
#define SO_SNDBUF 0x1001
#define SO_RCVBUF 0x1002
#define SO_ERROR 0x1007
#define SO_TYPE 0x1008
#define SO_CONNECT_TIME 0x700C  // DWORD seconds since connected, 0xFFFFFFFF when not connected
#define TCP_NODELAY 0x0001

#define MSG_PEEK 0x2
#define SD_RECEIVE 0
#define SD_SEND 1
#define SD_BOTH 2
#define FIONBIO static_cast<LONG>(0x8004667Eu)
#define FIONREAD static_cast<LONG>(0x4004667Fu)

// Error codes (WSAGetLastError).
#define WSABASEERR 10000
#define WSAEINTR 10004
#define WSAEBADF 10009
#define WSAEACCES 10013
#define WSAEFAULT 10014
#define WSAEINVAL 10022
#define WSAEMFILE 10024
#define WSAEWOULDBLOCK 10035
#define WSAEINPROGRESS 10036
#define WSAEALREADY 10037
#define WSAENOTSOCK 10038
#define WSAEMSGSIZE 10040
#define WSAEPROTONOSUPPORT 10043
#define WSAEAFNOSUPPORT 10047
#define WSAEADDRINUSE 10048
#define WSAEADDRNOTAVAIL 10049
#define WSAENETDOWN 10050
#define WSAENETUNREACH 10051
#define WSAECONNABORTED 10053
#define WSAECONNRESET 10054
#define WSAENOBUFS 10055
#define WSAEISCONN 10056
#define WSAENOTCONN 10057
#define WSAESHUTDOWN 10058
#define WSAETIMEDOUT 10060
#define WSAECONNREFUSED 10061
#define WSAEHOSTUNREACH 10065
#define WSANOTINITIALISED 10093
#define WSAHOST_NOT_FOUND 11001
#define WSANO_DATA 11004

struct in_addr {
  union {
    struct {
      BYTE s_b1, s_b2, s_b3, s_b4;
    } S_un_b;
    ULONG S_addr;
  } S_un;
};
#define s_addr S_un.S_addr
typedef in_addr IN_ADDR;

// Same layout as the system's: family, port and address in network order.
struct sockaddr {
  USHORT sa_family;
  char sa_data[14];
};
struct sockaddr_in {
  SHORT sin_family;
  USHORT sin_port;
  in_addr sin_addr;
  char sin_zero[8];
};
static_assert(sizeof(sockaddr_in) == 16);
static_assert(sizeof(sockaddr) == 16);
typedef sockaddr SOCKADDR;
typedef sockaddr* LPSOCKADDR;
typedef sockaddr_in SOCKADDR_IN;
typedef sockaddr_in* LPSOCKADDR_IN;

// One IPv4 host entry per thread, replaced by the thread's next lookup.
struct hostent {
  char* h_name;
  char** h_aliases;
  SHORT h_addrtype;
  SHORT h_length;
  char** h_addr_list;
};
#define h_addr h_addr_list[0]
typedef hostent HOSTENT;
typedef hostent* LPHOSTENT;

struct WSADATA {
  WORD wVersion;
  WORD wHighVersion;
  char szDescription[257];
  char szSystemStatus[129];
  USHORT iMaxSockets;
  USHORT iMaxUdpDg;
  char* lpVendorInfo;
};
typedef WSADATA* LPWSADATA;

struct linger {
  USHORT l_onoff;
  USHORT l_linger;
};

// Socket start-up needs nothing here; both always succeed.
int WSAStartup(WORD version, LPWSADATA data);
int WSACleanup();
int WSAGetLastError();
void WSASetLastError(int error);

// An IPv4 socket; INVALID_SOCKET on failure.
SOCKET socket(int af, int type, int protocol);
// Closes the socket. Its WSAAsyncSelect registration ends first: no message for it is
// posted once closesocket has returned (messages already queued stay queued).
int closesocket(SOCKET s);
int shutdown(SOCKET s, int how);
// A blocking socket connects (the system's own time limit applies); a non-blocking one
// returns SOCKET_ERROR with WSAEWOULDBLOCK while the connection is being made.
int connect(SOCKET s, const sockaddr* name, int nameLength);
int bind(SOCKET s, const sockaddr* name, int nameLength);
int listen(SOCKET s, int backlog);
SOCKET accept(SOCKET s, sockaddr* address, int* addressLength);
// Partial sends are possible; SOCKET_ERROR with WSAEWOULDBLOCK when nothing fits now.
int send(SOCKET s, const char* buffer, int length, int flags);
// 0 when the peer has closed; SOCKET_ERROR with WSAEWOULDBLOCK when nothing is there.
int recv(SOCKET s, char* buffer, int length, int flags);
int getsockopt(SOCKET s, int level, int name, char* value, int* valueLength);
int setsockopt(SOCKET s, int level, int name, const char* value, int valueLength);
int getpeername(SOCKET s, sockaddr* name, int* nameLength);
int getsockname(SOCKET s, sockaddr* name, int* nameLength);
// FIONBIO: *argument nonzero makes the socket non-blocking. FIONREAD: bytes readable.
int ioctlsocket(SOCKET s, LONG command, ULONG* argument);

USHORT htons(USHORT value);
USHORT ntohs(USHORT value);
ULONG htonl(ULONG value);
ULONG ntohl(ULONG value);
// A dotted IPv4 address in network order, or INADDR_NONE.
ULONG inet_addr(const char* text);
// The dotted form, in a per-thread buffer.
char* inet_ntoa(in_addr address);
// IPv4 addresses of a host name or dotted address; null (WSAHOST_NOT_FOUND) when none.
hostent* gethostbyname(const char* name);

// Readiness of several sockets (no fd_set/select here: the system's own names are taken).
#define POLLRDNORM 0x0100
#define POLLRDBAND 0x0200
#define POLLIN (POLLRDNORM | POLLRDBAND)
#define POLLPRI 0x0400
#define POLLWRNORM 0x0010
#define POLLOUT POLLWRNORM
#define POLLWRBAND 0x0020
#define POLLERR 0x0001
#define POLLHUP 0x0002
#define POLLNVAL 0x0004
struct WSAPOLLFD {
  SOCKET fd;
  SHORT events;
  SHORT revents;
};
typedef WSAPOLLFD* LPWSAPOLLFD;
// Waits at most `timeoutMs` (negative: no limit) of real time; returns the number of
// sockets with events, 0 on time-out, SOCKET_ERROR on failure.
int WSAPoll(LPWSAPOLLFD fds, ULONG count, INT timeoutMs);

// Socket events.
#define FD_READ 0x01
#define FD_WRITE 0x02
#define FD_OOB 0x04
#define FD_ACCEPT 0x08
#define FD_CONNECT 0x10
#define FD_CLOSE 0x20
#define FD_ALL_EVENTS 0x3F
#define WSAMAKESELECTREPLY(event, error) (static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(event, error))))
#define WSAGETSELECTEVENT(lParam) LOWORD(lParam)
#define WSAGETSELECTERROR(lParam) HIWORD(lParam)

// Makes `s` non-blocking and posts `message` (wParam the socket, lParam the event and
// error) to `window` for the events in `events`; replaces any earlier selection on the
// socket, and events 0 ends it. Rules, as on Windows:
// - FD_READ when data is there; posted again only after the next recv on the socket.
// - FD_WRITE when the selection is made on a connected socket or a connect completes,
//   then again only after a send failed with WSAEWOULDBLOCK and room came free.
// - FD_CONNECT once when a non-blocking connect ends (error word set on failure).
// - FD_ACCEPT when a connection waits; again only after the next accept.
// - FD_CLOSE once when the peer has closed and every byte before it was read.
int WSAAsyncSelect(SOCKET s, HWND window, UINT message, LONG events);
