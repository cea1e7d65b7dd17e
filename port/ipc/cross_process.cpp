/*
 * Carries window calls to windows owned by other processes. The owner's process id is taken from
 * the handle, and a ChannelRequest goes to that process over a connection made for this one call.
 * Posts and existence queries get their answer straight away through Exchange, while
 * RemoteSendMessage hands its connection to the channel's watcher and waits for the result under
 * the user lock. The OnWindow functions keep the shared registrations current, and
 * RemoteFindWindow searches them.
 */
#include "port/ipc/cross_process.h"

#include <unistd.h>

#include <cstring>
#include <strings.h>

#include "port/ipc/channel_client.h"
#include "port/ipc/message_channel.h"
#include "port/ipc/window_directory.h"
#include "port/kernel/wait_hub.h"
#include "port/port_clock.h"

#define ERROR_INVALID_WINDOW_HANDLE_CODE 1400u
#define ERROR_MESSAGE_SYNC_ONLY_CODE 1159u

namespace port::detail {

namespace {

// Child and message-only windows are not registered, so RemoteFindWindow cannot find them in
// another process.
bool IsRegisteredKind(const Window& w) { return !w.parent && !w.messageOnly; }

// lParam travels as a bare number, so an address in it means nothing to the receiver; WM_COPYDATA
// is the one message whose data is sent along. The copy fields and flags start at zero.
ChannelRequest MakeRequest(ChannelKind kind, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  ChannelRequest r{};
  r.magic = kChannelMagic;
  r.kind = static_cast<uint32_t>(kind);
  r.hwnd = HandleValue(hwnd);
  r.message = msg;
  r.wParam = static_cast<uint64_t>(wParam);
  r.lParam = static_cast<uint64_t>(lParam);
  return r;
}

// Only a refused peer counts as access denied; an ended process and an unreachable one both look
// like a bad window handle to the caller.
void SetConnectError(ConnectOutcome outcome) {
  SetLastError(outcome == ConnectOutcome::kRefused ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE_CODE);
}

// One request with an immediate answer from the other process's listener thread.
ConnectOutcome Exchange(HWND hwnd, const ChannelRequest& request, ChannelReply& reply, bool& replied) {
  // Callers need both results: kConnected with `replied` false means that the process was reached
  // but gave no usable answer.
  replied = false;
  if (!EnsureChannel()) return ConnectOutcome::kUnreachable;
  int fd = -1;
  const ConnectOutcome outcome = ConnectToProcess(static_cast<pid_t>(ProcessIdOfHandle(hwnd)), fd);
  if (outcome != ConnectOutcome::kConnected) return outcome;
  // A refusing receiver answers before it reads, so the answer is read even when the
  // write failed.
  WriteRequest(fd, request, nullptr);
  replied = ReadReply(fd, reply);
  close(fd);
  return outcome;
}

}  // namespace

// A handle without a process id is not foreign, so it is left to the local lookup.
bool IsForeignWindow(HWND hwnd) {
  const DWORD pid = ProcessIdOfHandle(hwnd);
  return pid != 0 && pid != static_cast<DWORD>(getpid());
}

BOOL RemoteIsWindow(HWND hwnd) {
  ChannelReply reply{};
  bool replied = false;
  const ConnectOutcome outcome = Exchange(hwnd, MakeRequest(ChannelKind::kIsWindow, hwnd, 0, 0, 0), reply, replied);
  if (outcome != ConnectOutcome::kConnected) return FALSE;
  // A process that accepts but does not answer in time is alive but stuck; its windows
  // still exist, as those of a hung program do.
  if (!replied) return TRUE;
  return reply.status == static_cast<uint32_t>(ChannelStatus::kDone) ? TRUE : FALSE;
}

HWND RemoteFindWindow(LPCSTR className, LPCSTR windowName) {
  if (!EnsureChannel()) return nullptr;
  const std::string folder = ChannelFolder();
  const pid_t self = getpid();
  for (const auto& entry : ListRegistrations(folder)) {
    if (entry.pid == self) continue;  // our own were looked at already
    // A null class or title matches everything. Class names compare without regard to case, titles
    // must be identical.
    if (className && strcasecmp(entry.className.c_str(), className) != 0) continue;
    if (windowName && entry.title != windowName) continue;
    HWND hwnd = HandleOf(entry.handle);
    // The handle itself names its owner, so an entry that claims a different process is skipped.
    if (ProcessIdOfHandle(hwnd) != static_cast<DWORD>(entry.pid)) continue;  // not a real entry
    // Asking the owner also clears the entries of an ended process.
    if (RemoteIsWindow(hwnd)) return hwnd;
  }
  return nullptr;
}

BOOL RemotePostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The block behind lParam belongs to the sender and need only last until a send returns, so this
  // message cannot be queued for later.
  if (msg == WM_COPYDATA) {
    SetLastError(ERROR_MESSAGE_SYNC_ONLY_CODE);
    return FALSE;
  }
  ChannelReply reply{};
  bool replied = false;
  const ConnectOutcome outcome = Exchange(hwnd, MakeRequest(ChannelKind::kPost, hwnd, msg, wParam, lParam), reply, replied);
  if (outcome != ConnectOutcome::kConnected) {
    SetConnectError(outcome);
    return FALSE;
  }
  if (replied && reply.status == static_cast<uint32_t>(ChannelStatus::kDone)) return TRUE;
  SetLastError(replied && reply.status == static_cast<uint32_t>(ChannelStatus::kRefused)
                   ? ERROR_ACCESS_DENIED
                   : ERROR_INVALID_WINDOW_HANDLE_CODE);
  return FALSE;
}

LRESULT RemoteSendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT flags, DWORD timeoutMs,
                          bool& answered) {
  answered = false;
  ChannelRequest request = MakeRequest(ChannelKind::kSend, hwnd, msg, wParam, lParam);
  const void* bytes = nullptr;
  if (msg == WM_COPYDATA && lParam) {
    auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    // A block of exactly 16 MiB still passes. A null pointer is accepted only with a length of
    // zero.
    if (cds->cbData > kChannelMaxCopyBytes || (cds->cbData && !cds->lpData)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    request.flags = kChannelCopyData;
    // The sender's pointer is useless over there, so it is cleared; the data's kind and length go
    // in the record and the bytes follow it.
    request.lParam = 0;
    request.copyKind = static_cast<uint64_t>(cds->dwData);
    request.copyBytes = cds->cbData;
    bytes = cds->lpData;
  }
  if (!EnsureChannel()) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE_CODE);
    return 0;
  }
  int fd = -1;
  const ConnectOutcome outcome = ConnectToProcess(static_cast<pid_t>(ProcessIdOfHandle(hwnd)), fd);
  if (outcome != ConnectOutcome::kConnected) {
    SetConnectError(outcome);
    return 0;
  }
  if (!WriteRequest(fd, request, bytes)) {
    // A receiver that refuses answers without reading, which can make a large write fail although
    // its answer is waiting. Reading it tells a refusal from a lost connection.
    ChannelReply early{};
    const bool refused = ReadReply(fd, early) && early.status == static_cast<uint32_t>(ChannelStatus::kRefused);
    close(fd);
    SetLastError(refused ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE_CODE);
    return 0;
  }
  // Shared ownership lets the record outlive this call when the wait times out. After WatchReply
  // this function no longer closes `fd`.
  auto pending = std::make_shared<PendingReply>();
  auto me = CurrentQueuePtr();
  WatchReply(fd, pending);

  const bool block = (flags & SMTO_BLOCK) != 0;
  const int64_t start = port::ClockNowMs();
  std::unique_lock<std::mutex> lock(UserLock());
  for (;;) {
    // Tested before anything else, so an answer that has arrived wins over further sent messages
    // and over a time-out noticed in the same pass.
    if (pending->done) break;
    // The other process may send back to us while it handles ours (the hall answering
    // inside its handler); running those here keeps the two from waiting on each other.
    if (!block && RunSentLocked(lock, *me)) continue;
    DWORD left = INFINITE;
    if (timeoutMs != INFINITE) {
      // Recomputed on each pass, so time spent running incoming messages counts as well: with a
      // limit of 500 and 120 ms gone, 380 remain.
      const int64_t elapsed = port::ClockNowMs() - start;
      if (elapsed >= static_cast<int64_t>(timeoutMs)) {
        // Set while the lock is still held, because the record is shared; the lock is released
        // before the channel is woken.
        pending->abandoned = true;
        lock.unlock();
        WakeChannel();
        SetLastError(ERROR_TIMEOUT);
        return 0;
      }
      left = static_cast<DWORD>(timeoutMs - elapsed);
    }
    // Also wakes for a newly sent message unless SMTO_BLOCK was given, and the loop then goes
    // round to run it.
    WaitUntil(lock, left, [&] { return pending->done || (!block && !me->sent.empty()); });
  }
  // Copied out under the lock, as the record may be shared with the channel's side.
  const ChannelReply reply = pending->reply;
  const bool broken = pending->broken;
  lock.unlock();
  if (broken || reply.status != static_cast<uint32_t>(ChannelStatus::kDone)) {
    SetLastError(!broken && reply.status == static_cast<uint32_t>(ChannelStatus::kRefused)
                     ? ERROR_ACCESS_DENIED
                     : ERROR_INVALID_WINDOW_HANDLE_CODE);
    return 0;
  }
  // A handler may return 0 and failures return 0 too, so this flag is what tells them apart.
  answered = true;
  return static_cast<LRESULT>(reply.result);
}

void OnWindowAdded(const Window& w) {
  // EnsureChannel comes first in the test, so it is called even for windows that are not
  // registered.
  if (!EnsureChannel() || !IsRegisteredKind(w)) return;
  WriteRegistration(ChannelFolder(), WindowRegistration{w.handleValue, getpid(), w.cls ? w.cls->name : "", w.text});
}

void OnWindowRetitled(const Window& w) {
  if (!IsRegisteredKind(w)) return;
  const std::string folder = ChannelFolder();
  // An empty folder name means there is nowhere to register, and the change is dropped. The whole
  // entry is written again, not just the title.
  if (!folder.empty())
    WriteRegistration(folder, WindowRegistration{w.handleValue, getpid(), w.cls ? w.cls->name : "", w.text});
}

void OnWindowRemoved(const Window& w) {
  if (!IsRegisteredKind(w)) return;
  const std::string folder = ChannelFolder();
  // The handle value alone identifies the entry, so the window's class and title do not matter
  // here.
  if (!folder.empty()) RemoveRegistration(folder, w.handleValue);
}

}  // namespace port::detail
