// Internal to port/sock: the system's sockets behind plain types, so that the Windows
// Sockets layer never meets the POSIX headers. Every function that fails returns -1 and
// sets the thread's Windows Sockets error (WSAE* code).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace port::sock {

// The calling thread's WSAGetLastError value.
int LastError();
void SetLastError(int error);

namespace sys {

// IPv4 address and port, both in network order, as in sockaddr_in.
struct Address {
  uint32_t addr = 0;
  uint16_t port = 0;
};

int Socket(int type);  // IPv4; type 1 stream, 2 datagram
int Close(int fd);
int Shutdown(int fd, int how);  // 0 receive, 1 send, 2 both
int Connect(int fd, const Address& to);  // in progress: -1 with WSAEWOULDBLOCK
int Bind(int fd, const Address& at);
int Listen(int fd, int backlog);
int Accept(int fd, Address* from);
int Send(int fd, const void* bytes, int length);
int Recv(int fd, void* bytes, int length, bool peek);
int SetNonBlocking(int fd, bool on);
int ReadableBytes(int fd);
int PeerName(int fd, Address* out);
int SockName(int fd, Address* out);
// Pending error of the socket (SO_ERROR) as a WSAE* code, 0 for none.
int PendingError(int fd);
// Integer options by their Windows level and name (SOL_SOCKET / IPPROTO_TCP values).
int GetIntOption(int fd, int level, int name, int* value);
int SetIntOption(int fd, int level, int name, int value);

// IPv4 addresses of a name (dotted or looked up), in network order; empty when none.
std::vector<uint32_t> Lookup(const std::string& name);
bool ParseDotted(const std::string& text, uint32_t* addr);
std::string FormatDotted(uint32_t addr);

// poll() over descriptors with these event bits.
enum : short { kIn = 1, kOut = 2, kErr = 4, kHup = 8, kInvalid = 16 };
struct PollItem {
  int fd;
  short want;
  short got;
};
int Poll(PollItem* items, int count, int timeoutMs);

// A descriptor that polls readable once Signal is called, until Drain.
int CreateWakeFd();
void SignalWakeFd(int fd);
void DrainWakeFd(int fd);

}  // namespace sys
}  // namespace port::sock
