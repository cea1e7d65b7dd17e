#include "port/sock/async_select.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "port/port_clock.h"
#include "port/sock/sys_socket.h"
#include "port/win32.h"

namespace port::sock {

namespace {

struct SocketState {
  HWND window = nullptr;
  UINT message = 0;
  LONG events = 0;
  bool connecting = false;
  bool readPosted = false;    // FD_READ is out; the next recv re-enables it
  bool acceptPosted = false;  // FD_ACCEPT is out; the next accept re-enables it
  bool writeArmed = false;    // FD_WRITE is due once the socket is writable
  bool closePosted = false;
  bool listening = false;
  bool connected = false;  // a socket neither connected nor connecting has nothing to report
  int64_t connectedAtMs = -1;
};

// One poller for the process. It polls the selected sockets and a wake descriptor; every
// change to the table bumps the generation and wakes it, and a closing socket waits until
// the poller has started a round without it.
class Poller {
 public:
  static Poller& Get() {
    static Poller* poller = new Poller;  // lives for the process; its thread never ends
    return *poller;
  }

  std::mutex m;
  std::condition_variable roundDone;
  std::map<int, SocketState> sockets;
  uint64_t generation = 0;
  uint64_t seenGeneration = 0;
  bool running = false;
  int wakeFd = -1;

  void Wake() {
    ++generation;
    if (!running) Start();
    sys::SignalWakeFd(wakeFd);
  }

  void WaitForRound(std::unique_lock<std::mutex>& lock) {
    const uint64_t target = generation;
    if (!running || std::this_thread::get_id() == thread) return;
    roundDone.wait(lock, [&] { return seenGeneration >= target; });
  }

 private:
  std::thread::id thread;

  void Start() {
    wakeFd = sys::CreateWakeFd();
    running = true;
    std::thread t([this] { Run(); });
    thread = t.get_id();
    t.detach();
  }

  static void Post(const SocketState& s, int fd, int event, int error) {
    if (s.window != nullptr && (s.events & event)) PostMessage(s.window, s.message, static_cast<WPARAM>(fd), WSAMAKESELECTREPLY(event, error));
  }

  void Run() {
    std::vector<sys::PollItem> items;
    for (;;) {
      {
        std::unique_lock<std::mutex> lock(m);
        items.clear();
        items.push_back({wakeFd, sys::kIn, 0});
        for (auto& [fd, s] : sockets) {
          if (s.window == nullptr || s.events == 0 || s.closePosted) continue;
          if (!s.listening && !s.connecting && !s.connected) continue;
          short want = 0;
          if (s.listening) {
            if (!s.acceptPosted) want |= sys::kIn;
          } else if (s.connecting) {
            want |= sys::kOut;
          } else {
            if (!s.readPosted) want |= sys::kIn;
            if (s.writeArmed) want |= sys::kOut;
          }
          if (want != 0) items.push_back({fd, want, 0});
        }
        seenGeneration = generation;
        roundDone.notify_all();
      }
      if (sys::Poll(items.data(), static_cast<int>(items.size()), -1) < 0) continue;
      if (items[0].got != 0) sys::DrainWakeFd(wakeFd);
      std::lock_guard<std::mutex> lock(m);
      for (size_t i = 1; i < items.size(); ++i) {
        const auto found = sockets.find(items[i].fd);
        if (found == sockets.end() || items[i].got == 0) continue;
        Handle(found->first, found->second, items[i].got);
      }
    }
  }

  void Handle(int fd, SocketState& s, short got) {
    if (s.listening) {
      if (got & sys::kIn) {
        s.acceptPosted = true;
        Post(s, fd, FD_ACCEPT, 0);
      }
      return;
    }
    if (s.connecting) {
      s.connecting = false;
      const int error = sys::PendingError(fd);
      if (error != 0) {
        Post(s, fd, FD_CONNECT, error);
        return;
      }
      s.connected = true;
      s.connectedAtMs = ClockNowMs();
      Post(s, fd, FD_CONNECT, 0);
      s.writeArmed = true;  // FD_WRITE follows a completed connect
      return;
    }
    if (got & (sys::kIn | sys::kHup | sys::kErr)) {
      char probe;
      const int n = sys::Recv(fd, &probe, 1, true);
      if (n > 0) {
        s.readPosted = true;
        Post(s, fd, FD_READ, 0);
      } else if (n == 0) {
        s.closePosted = true;
        Post(s, fd, FD_CLOSE, 0);
        return;
      } else if (LastError() != WSAEWOULDBLOCK) {
        s.closePosted = true;
        Post(s, fd, FD_CLOSE, LastError());
        return;
      }
    }
    if ((got & sys::kOut) && s.writeArmed) {
      s.writeArmed = false;
      Post(s, fd, FD_WRITE, 0);
    }
  }
};

template <typename F>
void Update(int fd, F change) {
  Poller& p = Poller::Get();
  std::lock_guard<std::mutex> lock(p.m);
  const auto found = p.sockets.find(fd);
  if (found == p.sockets.end()) return;
  change(found->second);
  if (found->second.window != nullptr) p.Wake();
}

}  // namespace

void OnSocketCreated(int fd, bool connected) {
  Poller& p = Poller::Get();
  std::lock_guard<std::mutex> lock(p.m);
  SocketState s;
  s.connected = connected;
  if (connected) s.connectedAtMs = ClockNowMs();
  p.sockets[fd] = s;
}

void OnSocketClosing(int fd) {
  Poller& p = Poller::Get();
  std::unique_lock<std::mutex> lock(p.m);
  const auto found = p.sockets.find(fd);
  if (found == p.sockets.end()) return;
  const bool selected = found->second.window != nullptr;
  p.sockets.erase(found);
  if (!selected) return;
  p.Wake();
  p.WaitForRound(lock);
}

void OnConnectInProgress(int fd) {
  Update(fd, [](SocketState& s) { s.connecting = true; });
}

void OnConnected(int fd) {
  Update(fd, [](SocketState& s) {
    s.connecting = false;
    s.connected = true;
    s.connectedAtMs = ClockNowMs();
  });
}

void OnRecvCalled(int fd) {
  Update(fd, [](SocketState& s) { s.readPosted = false; });
}

void OnAcceptCalled(int fd) {
  Update(fd, [](SocketState& s) { s.acceptPosted = false; });
}

void OnSendWouldBlock(int fd) {
  Update(fd, [](SocketState& s) { s.writeArmed = true; });
}

void OnListening(int fd) {
  Update(fd, [](SocketState& s) { s.listening = true; });
}

bool IsSelected(int fd) {
  Poller& p = Poller::Get();
  std::lock_guard<std::mutex> lock(p.m);
  const auto found = p.sockets.find(fd);
  return found != p.sockets.end() && found->second.window != nullptr;
}

int64_t ConnectedAtMs(int fd) {
  Poller& p = Poller::Get();
  std::lock_guard<std::mutex> lock(p.m);
  const auto found = p.sockets.find(fd);
  if (found == p.sockets.end()) return -1;
  if (found->second.connectedAtMs < 0) {
    // Connected without our seeing it: a blocking connect finished elsewhere, or the caller
    // waited for a non-blocking one itself before the poller took its turn. A socket has a
    // peer only once connected; the FD_CONNECT still owed to a selected socket follows.
    sys::Address peer;
    if (sys::PeerName(fd, &peer) == 0) found->second.connectedAtMs = ClockNowMs();
  }
  return found->second.connectedAtMs;
}

bool Select(int fd, HWND window, UINT message, LONG events) {
  Poller& p = Poller::Get();
  std::unique_lock<std::mutex> lock(p.m);
  const auto found = p.sockets.find(fd);
  if (found == p.sockets.end()) return false;
  SocketState& s = found->second;
  s.window = events != 0 ? window : nullptr;
  s.message = message;
  s.events = events;
  s.readPosted = s.acceptPosted = s.closePosted = false;
  sys::Address peer;
  if (!s.connecting && !s.listening && sys::PeerName(fd, &peer) == 0) s.connected = true;  // e.g. adopted
  // A selection on a connected socket announces that it may write.
  s.writeArmed = s.connected;
  p.Wake();
  // The caller's earlier selection must not be polled any more once this returns.
  p.WaitForRound(lock);
  return true;
}

}  // namespace port::sock
