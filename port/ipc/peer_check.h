// Internal to port/: who is at the other end of a local socket, and whether we talk to it.
#pragma once

#include <sys/types.h>

#include <functional>

namespace port::detail {

struct PeerCredential {
  pid_t pid = 0;
  uid_t uid = 0;
};

// A receiver serves only processes of its own user: another user could otherwise drive
// the client's windows (the hall channel carries user ids, seats and signed addresses).
bool AcceptPeer(const PeerCredential& peer, uid_t self);

// The kernel's record of the process at the other end of `fd` (SO_PEERCRED); false when
// it cannot be read. Tests may replace the source (null restores the kernel's).
bool ReadPeerCredential(int fd, PeerCredential& out);
void SetPeerCredentialSourceForTest(std::function<bool(int fd, PeerCredential& out)> source);

}  // namespace port::detail
