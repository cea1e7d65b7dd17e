#include "port/ipc/incoming_request.h"

#include <unistd.h>

#include <memory>

#include "port/ipc/channel_client.h"
#include "port/user/user_state.h"

namespace port::detail {

namespace {

// A message sent from another process, run on the window's owner thread. Whatever happens
// to it (run, window gone, owner thread ended) the asker gets exactly one answer.
struct IncomingSend {
  int fd = -1;
  ChannelRequest request{};
  std::vector<uint8_t> bytes;
  bool answered = false;

  ~IncomingSend() {
    if (!answered) WriteReply(fd, ChannelStatus::kNoWindow, 0);
    close(fd);
  }

  void Run() {
    HWND hwnd = HandleOf(request.hwnd);
    if (!IsWindow(hwnd)) return;
    // The copied block lives here until the handler returns, as on Windows.
    COPYDATASTRUCT cds{};
    LPARAM lParam = static_cast<LPARAM>(request.lParam);
    if (request.flags & kChannelCopyData) {
      cds.dwData = static_cast<ULONG_PTR>(request.copyKind);
      cds.cbData = request.copyBytes;
      cds.lpData = bytes.empty() ? nullptr : bytes.data();
      lParam = reinterpret_cast<LPARAM>(&cds);
    }
    const LRESULT r = CallWindowNow(hwnd, request.message, static_cast<WPARAM>(request.wParam), lParam);
    answered = true;
    WriteReply(fd, ChannelStatus::kDone, static_cast<int64_t>(r));
  }
};

void Answer(int fd, bool done, int64_t result) {
  WriteReply(fd, done ? ChannelStatus::kDone : ChannelStatus::kNoWindow, result);
  close(fd);
}

}  // namespace

void HandleIncomingRequest(int fd, const ChannelRequest& r, std::vector<uint8_t> body) {
  HWND hwnd = HandleOf(r.hwnd);
  // Only this process's windows are served here; nothing is passed on.
  if (ProcessIdOfHandle(hwnd) != static_cast<DWORD>(getpid())) return Answer(fd, false, 0);
  switch (static_cast<ChannelKind>(r.kind)) {
    case ChannelKind::kPost: {
      // A copied block cannot outlive a post; PostMessage refuses one locally too.
      const BOOL ok = (r.flags & kChannelCopyData) ? FALSE
                      : PostMessageA(hwnd, r.message, static_cast<WPARAM>(r.wParam), static_cast<LPARAM>(r.lParam));
      return Answer(fd, ok, ok);
    }
    case ChannelKind::kIsWindow:
      return Answer(fd, IsWindow(hwnd), 1);
    case ChannelKind::kSend: {
      auto send = std::make_shared<IncomingSend>();
      send->fd = fd;
      send->request = r;
      send->bytes = std::move(body);
      // Dropped unrun (window gone, owner ended), the holder answers kNoWindow.
      RunOnOwnerThread(hwnd, [send] { send->Run(); });
      return;
    }
  }
  WriteReply(fd, ChannelStatus::kBadRequest, 0);
  close(fd);
}

}  // namespace port::detail
