/*
 * Connects to another process's Unix socket and moves fixed-size records over it. ConnectToProcess
 * derives the socket path from the process id, connects and checks who is listening; after that
 * the caller sends with WriteRequest, reads with ReadReply and closes the descriptor itself.
 * WriteReply is the answering counterpart. The transfers carry on after interrupted or partial
 * calls and treat a time-out like any other failure.
 */
#include "port/ipc/channel_client.h"

#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "port/ipc/message_channel.h"
#include "port/ipc/peer_check.h"
#include "port/ipc/window_directory.h"

namespace port::detail {

namespace {

// A live peer answers from its listener thread at once; this only bounds a stopped one.
constexpr int kSocketTimeoutMs = 2000;

// Splits milliseconds into seconds and microseconds, 2000 giving 2 and 0. The limit applies to
// each socket call, not to a whole exchange, so a peer that trickles bytes can take longer.
void SetTimeouts(int fd) {
  timeval tv{kSocketTimeoutMs / 1000, (kSocketTimeoutMs % 1000) * 1000};
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
}

bool WriteFull(int fd, const void* data, size_t size) {
  auto* p = static_cast<const uint8_t*>(data);
  while (size > 0) {
    // Without MSG_NOSIGNAL, writing to a peer that has closed would raise SIGPIPE, which by
    // default ends this process.
    ssize_t n = send(fd, p, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

ConnectOutcome ConnectToProcess(pid_t pid, int& fd) {
  fd = -1;
  const std::string folder = ChannelFolder();
  if (folder.empty() || pid <= 0) return ConnectOutcome::kUnreachable;
  const std::string path = ProcessSocketPath(folder, pid);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // Equal length is refused too, since the copy below includes the terminating zero.
  if (path.size() >= sizeof addr.sun_path) return ConnectOutcome::kUnreachable;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) return ConnectOutcome::kUnreachable;
  SetTimeouts(s);
  int rc;
  do {
    rc = connect(s, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    // Saved first because close may overwrite errno, and the next test decides whether the
    // process's entries are deleted.
    const int err = errno;
    close(s);
    if (err == ENOENT || err == ECONNREFUSED) {
      // The socket outlived its process (which did not end cleanly): tidy up after it.
      RemoveProcessEntries(folder, pid);
      return ConnectOutcome::kGone;
    }
    return ConnectOutcome::kUnreachable;
  }
  PeerCredential peer;
  // The socket's name alone does not show who listens on it, so the peer's credentials must be
  // acceptable for our effective user and carry the very process id asked for.
  if (!ReadPeerCredential(s, peer) || !AcceptPeer(peer, geteuid()) || peer.pid != pid) {
    close(s);
    return ConnectOutcome::kRefused;
  }
  fd = s;
  return ConnectOutcome::kConnected;
}

// `bytes` may be null when copyBytes is 0, as it is for posts and window queries.
bool WriteRequest(int fd, const ChannelRequest& request, const void* bytes) {
  if (!WriteFull(fd, &request, sizeof request)) return false;
  return request.copyBytes == 0 || WriteFull(fd, bytes, request.copyBytes);
}

bool ReadReply(int fd, ChannelReply& reply) {
  auto* p = reinterpret_cast<uint8_t*>(&reply);
  size_t got = 0;
  while (got < sizeof reply) {
    ssize_t n = recv(fd, p + got, sizeof reply - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  // Checked only after the whole record has arrived; when this returns false, `reply` may be
  // partly filled and must not be used.
  return reply.magic == kChannelMagic;
}

void WriteReply(int fd, ChannelStatus status, int64_t result) {
  ChannelReply reply{kChannelMagic, static_cast<uint32_t>(status), result};
  WriteFull(fd, &reply, sizeof reply);
}

}  // namespace port::detail
