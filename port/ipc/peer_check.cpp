/*
 * Fetches a socket peer's process and user ids, from the kernel or a replacement source, and
 * judges them separately.
 */
#include "port/ipc/peer_check.h"

#include <sys/socket.h>

#include <mutex>

namespace port::detail {

namespace {

std::mutex g_sourceLock;
std::function<bool(int, PeerCredential&)> g_source;

bool KernelCredential(int fd, PeerCredential& out) {
  struct ucred cred {};
  socklen_t len = sizeof cred;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred) return false;
  out.pid = cred.pid;
  out.uid = cred.uid;
  return true;
}

}  // namespace

// An unfilled PeerCredential has pid 0, so it is refused even when self is 0.
bool AcceptPeer(const PeerCredential& peer, uid_t self) { return peer.pid > 0 && peer.uid == self; }

bool ReadPeerCredential(int fd, PeerCredential& out) {
  {
    std::lock_guard<std::mutex> lock(g_sourceLock);
    // The source runs with g_sourceLock held, so it must not call the setter itself.
    if (g_source) return g_source(fd, out);
  }
  return KernelCredential(fd, out);
}

void SetPeerCredentialSourceForTest(std::function<bool(int, PeerCredential&)> source) {
  std::lock_guard<std::mutex> lock(g_sourceLock);
  g_source = std::move(source);
}

}  // namespace port::detail
