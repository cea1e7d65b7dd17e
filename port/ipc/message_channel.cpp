#include "port/ipc/message_channel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "port/ipc/channel_client.h"
#include "port/ipc/peer_check.h"
#include "port/ipc/runtime_folder.h"
#include "port/ipc/window_directory.h"
#include "port/ipc/incoming_request.h"
#include "port/kernel/wait_hub.h"

namespace port::detail {

namespace {

// A peer writes its whole request right after connecting; one that stalls is dropped.
constexpr auto kRequestDeadline = std::chrono::seconds(2);

struct Watched {
  int fd = -1;
  std::shared_ptr<PendingReply> pending;
  uint8_t bytes[sizeof(ChannelReply)] = {};
  size_t got = 0;
};

struct Incoming {
  int fd = -1;
  std::vector<uint8_t> bytes;
  std::chrono::steady_clock::time_point deadline;
};

struct ChannelState {
  std::mutex lock;
  pid_t startedFor = 0;  // the process the listener runs in (a forked child starts its own)
  bool available = false;
  bool stopping = false;
  std::string folder;
  int listenFd = -1;
  int wakeRead = -1;
  int wakeWrite = -1;
  std::thread* thread = nullptr;  // left behind, not joined, in a forked child
  std::vector<Watched> newWatches;
};

ChannelState& State() {
  static ChannelState* s = new ChannelState();  // outlives every thread and exit handler
  return *s;
}

bool ValidRequest(const ChannelRequest& r) {
  if (r.magic != kChannelMagic || r.copyBytes > kChannelMaxCopyBytes) return false;
  if (r.kind < static_cast<uint32_t>(ChannelKind::kPost) || r.kind > static_cast<uint32_t>(ChannelKind::kIsWindow))
    return false;
  if ((r.flags & ~kChannelCopyData) != 0) return false;
  return (r.flags & kChannelCopyData) || r.copyBytes == 0;
}

// Reads what has arrived; true when the connection is finished with (handled or dropped).
bool ReadIncoming(Incoming& in) {
  uint8_t buf[8192];
  for (;;) {
    ssize_t n = recv(in.fd, buf, sizeof buf, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return false;
    if (n <= 0) {
      close(in.fd);
      return true;
    }
    in.bytes.insert(in.bytes.end(), buf, buf + n);
    if (in.bytes.size() < sizeof(ChannelRequest)) continue;
    ChannelRequest r;
    std::memcpy(&r, in.bytes.data(), sizeof r);
    if (!ValidRequest(r)) {
      WriteReply(in.fd, ChannelStatus::kBadRequest, 0);
      close(in.fd);
      return true;
    }
    const size_t total = sizeof r + r.copyBytes;
    if (in.bytes.size() < total) continue;
    if (in.bytes.size() > total) {  // one request per connection
      WriteReply(in.fd, ChannelStatus::kBadRequest, 0);
      close(in.fd);
      return true;
    }
    std::vector<uint8_t> body(in.bytes.begin() + sizeof r, in.bytes.end());
    HandleIncomingRequest(in.fd, r, std::move(body));
    return true;
  }
}

// Reads an answer to one of our sends; true when it is complete or the connection ended.
bool ReadWatched(Watched& w) {
  for (;;) {
    ssize_t n = recv(w.fd, w.bytes + w.got, sizeof w.bytes - w.got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return false;
    if (n > 0) {
      w.got += static_cast<size_t>(n);
      if (w.got < sizeof w.bytes) continue;
    }
    {
      std::lock_guard<std::mutex> hub(WaitLock());
      if (w.got == sizeof w.bytes) std::memcpy(&w.pending->reply, w.bytes, sizeof w.bytes);
      w.pending->broken = w.got != sizeof w.bytes || w.pending->reply.magic != kChannelMagic;
      w.pending->done = true;
    }
    WakeWaiters();
    close(w.fd);
    return true;
  }
}

void AcceptAll(int listenFd, std::vector<Incoming>& incoming) {
  for (;;) {
    int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) {
      if (errno == EINTR) continue;
      return;
    }
    PeerCredential peer;
    if (!ReadPeerCredential(fd, peer) || !AcceptPeer(peer, geteuid())) {
      WriteReply(fd, ChannelStatus::kRefused, 0);
      close(fd);
      continue;
    }
    incoming.push_back(Incoming{fd, {}, std::chrono::steady_clock::now() + kRequestDeadline});
  }
}

void ListenLoop(int listenFd, int wakeRead) {
  auto& st = State();
  std::vector<Incoming> incoming;
  std::vector<Watched> watched;
  for (;;) {
    {
      std::lock_guard<std::mutex> guard(st.lock);
      if (st.stopping) break;
      for (auto& w : st.newWatches) watched.push_back(std::move(w));
      st.newWatches.clear();
    }
    {
      // Senders that gave up: their connection goes (the receiver's answer is dropped).
      std::lock_guard<std::mutex> hub(WaitLock());
      for (auto it = watched.begin(); it != watched.end();) {
        if (it->pending->abandoned) {
          close(it->fd);
          it = watched.erase(it);
        } else {
          ++it;
        }
      }
    }
    const auto now = std::chrono::steady_clock::now();
    for (auto it = incoming.begin(); it != incoming.end();) {
      if (it->deadline <= now) {
        close(it->fd);
        it = incoming.erase(it);
      } else {
        ++it;
      }
    }
    std::vector<pollfd> fds;
    fds.push_back({wakeRead, POLLIN, 0});
    fds.push_back({listenFd, POLLIN, 0});
    for (auto& in : incoming) fds.push_back({in.fd, POLLIN, 0});
    for (auto& w : watched) fds.push_back({w.fd, POLLIN, 0});
    int timeoutMs = -1;
    for (auto& in : incoming) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(in.deadline - now).count() + 1;
      if (timeoutMs < 0 || left < timeoutMs) timeoutMs = static_cast<int>(left);
    }
    if (poll(fds.data(), fds.size(), timeoutMs) < 0 && errno != EINTR) break;
    if (fds[0].revents) {
      char drain[64];
      while (read(wakeRead, drain, sizeof drain) > 0) {
      }
    }
    // Indices in `fds` line up with the two lists as they stood before poll.
    const size_t incomingCount = incoming.size();
    std::vector<bool> incomingDone(incomingCount, false), watchedDone(watched.size(), false);
    for (size_t i = 0; i < incomingCount; ++i)
      if (fds[2 + i].revents) incomingDone[i] = ReadIncoming(incoming[i]);
    for (size_t i = 0; i < watched.size(); ++i)
      if (fds[2 + incomingCount + i].revents) watchedDone[i] = ReadWatched(watched[i]);
    for (size_t i = incomingCount; i-- > 0;)
      if (incomingDone[i]) incoming.erase(incoming.begin() + static_cast<long>(i));
    for (size_t i = watchedDone.size(); i-- > 0;)
      if (watchedDone[i]) watched.erase(watched.begin() + static_cast<long>(i));
    if (fds[1].revents) AcceptAll(listenFd, incoming);
  }
  for (auto& in : incoming) close(in.fd);
  std::lock_guard<std::mutex> hub(WaitLock());
  for (auto& w : watched) {
    close(w.fd);
    w.pending->broken = true;
    w.pending->done = true;
  }
  WakeWaiters();
}

// At exit: the listener is told to stop and joined, and what the process registered goes.
void ShutdownChannel() {
  auto& st = State();
  std::thread* thread = nullptr;
  {
    std::lock_guard<std::mutex> guard(st.lock);
    if (!st.available || st.startedFor != getpid()) return;
    st.stopping = true;
    st.available = false;
    thread = st.thread;
    st.thread = nullptr;
  }
  char one = 1;
  (void)!write(st.wakeWrite, &one, 1);
  if (thread) {
    thread->join();
    delete thread;
  }
  RemoveProcessEntries(st.folder, getpid());
  close(st.listenFd);
  close(st.wakeRead);
  close(st.wakeWrite);
}

// Binds under a temporary name and renames into place, so the final name never refers to
// a socket that does not accept yet (which a reader would take for an ended process).
int BindListener(const std::string& folder) {
  const std::string path = ProcessSocketPath(folder, getpid());
  const std::string temp = path + ".new";
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (temp.size() >= sizeof addr.sun_path) return -1;
  std::memcpy(addr.sun_path, temp.c_str(), temp.size() + 1);
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  unlink(temp.c_str());
  if (bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 64) != 0 ||
      rename(temp.c_str(), path.c_str()) != 0) {
    unlink(temp.c_str());
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

bool EnsureChannel() {
  auto& st = State();
  std::lock_guard<std::mutex> guard(st.lock);
  const pid_t self = getpid();
  if (st.startedFor == self) return st.available;
  // First use, or a forked child: the parent's thread and sockets are not ours to use.
  st.startedFor = self;
  st.available = false;
  st.stopping = false;
  st.thread = nullptr;
  st.newWatches.clear();
  st.folder = RuntimeFolderPath();
  const FolderCheck check = CheckRuntimeFolder(st.folder);
  if (check != FolderCheck::kOk) {
    std::fprintf(stderr, "port: runtime folder %s %s; windows of other processes are out of reach\n",
                 st.folder.c_str(), FolderCheckText(check));
    return false;
  }
  // Entries under our process id were left by an earlier process that had it.
  RemoveProcessEntries(st.folder, self);
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  const int listenFd = BindListener(st.folder);
  if (listenFd < 0) {
    close(pipeFds[0]);
    close(pipeFds[1]);
    std::fprintf(stderr, "port: cannot listen in %s; windows of other processes are out of reach\n",
                 st.folder.c_str());
    return false;
  }
  st.listenFd = listenFd;
  st.wakeRead = pipeFds[0];
  st.wakeWrite = pipeFds[1];
  st.thread = new std::thread(ListenLoop, listenFd, pipeFds[0]);
  static std::once_flag exitOnce;
  std::call_once(exitOnce, [] { std::atexit(ShutdownChannel); });
  st.available = true;
  return true;
}

std::string ChannelFolder() {
  auto& st = State();
  std::lock_guard<std::mutex> guard(st.lock);
  return st.available && st.startedFor == getpid() ? st.folder : std::string();
}

void WatchReply(int fd, std::shared_ptr<PendingReply> pending) {
  auto& st = State();
  {
    std::lock_guard<std::mutex> guard(st.lock);
    if (st.available && st.startedFor == getpid()) {
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
      st.newWatches.push_back(Watched{fd, std::move(pending), {}, 0});
      fd = -1;
    }
  }
  if (fd >= 0) {  // the listener has stopped: nobody will read the answer
    close(fd);
    std::lock_guard<std::mutex> hub(WaitLock());
    pending->broken = true;
    pending->done = true;
    return;
  }
  WakeChannel();
}

void WakeChannel() {
  auto& st = State();
  std::lock_guard<std::mutex> guard(st.lock);
  if (!st.available || st.startedFor != getpid()) return;
  char one = 1;
  (void)!write(st.wakeWrite, &one, 1);
}

}  // namespace port::detail
