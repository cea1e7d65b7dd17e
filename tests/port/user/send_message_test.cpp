// Sending and posting between threads, thread messages, WM_QUIT and the queue waits.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "recording_window.h"

using test::MakeWindow;
using test::Recorder;

namespace {

// Both values lie in the WM_USER range, so default handling gives them no meaning and any answer
// other than 0 must come from the recorder's hook.
constexpr UINT kPing = WM_USER + 10;
constexpr UINT kPong = WM_USER + 11;

// Runs a message loop on its own thread with one window of the recording class.
class WorkerWindow {
 public:
  // The window is created on the worker thread because a window belongs to the thread that creates
  // it, and only that thread's loop can dispatch its messages. The constructor spins until ready_
  // is set, and hwnd_ is stored before ready_, so hwnd() already holds the final handle when the
  // constructor returns.
  WorkerWindow() {
    thread_ = std::thread([this] {
      hwnd_ = MakeWindow(WS_POPUP);
      ready_ = true;
      MSG m;
      while (GetMessageA(&m, nullptr, 0, 0) > 0) DispatchMessageA(&m);
      // DestroyWindow works only on the owning thread, so the worker does this itself after its
      // loop ends.
      DestroyWindow(hwnd_);
    });
    while (!ready_) std::this_thread::yield();
  }
  // WM_QUIT makes GetMessageA return 0, which ends the worker's loop. The join must finish before
  // the members go, because the thread uses them through `this`.
  ~WorkerWindow() {
    PostMessageA(hwnd_, WM_QUIT, 0, 0);
    thread_.join();
  }
  HWND hwnd() const { return hwnd_; }

 private:
  std::atomic<bool> ready_{false};
  std::atomic<HWND> hwnd_{nullptr};
  std::thread thread_;
};

class Sending : public ::testing::Test {
 protected:
  void SetUp() override {
    // The recorder is one object for the whole process, so a hook or messages left by an earlier
    // test would show up here.
    Recorder::Get().hook = nullptr;
    Recorder::Get().Take();
  }
  // Hooks may capture locals of the test body by reference, so the hook is dropped before another
  // test creates a window.
  void TearDown() override { Recorder::Get().hook = nullptr; }
};

TEST_F(Sending, CrossThreadSendRunsOnTheOwnerAndReturnsItsResult) {
  Recorder::Get().hook = [](HWND, UINT msg, WPARAM wp, LPARAM, LRESULT& r) {
    if (msg != kPing) return false;
    r = static_cast<LRESULT>(wp * 2);
    return true;
  };
  // The worker starts after the hook is set: the hook has no lock, and creating the window already
  // calls it on the worker thread.
  WorkerWindow worker;
  EXPECT_EQ(SendMessageA(worker.hwnd(), kPing, 21, 0), 42);
  for (auto& s : Recorder::Get().Take())
    if (s.msg == kPing) EXPECT_NE(s.thread, GetCurrentThreadId());
}

// The main thread sends kPing and blocks; the worker's handler sends kPong back to the main
// thread's window. This finishes only if a thread blocked in SendMessageA still handles messages
// sent to it. kPong answers 100, the worker adds 1, and the outer send returns 101.
TEST_F(Sending, TwoThreadsSendingToEachOtherDoNotDeadlock) {
  HWND mine = MakeWindow(WS_POPUP);
  std::atomic<HWND> mineAtomic{mine};
  Recorder::Get().hook = [&](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT& r) {
    if (msg == kPing) {  // on the worker: ask the main thread, which is blocked sending
      r = SendMessageA(mineAtomic.load(), kPong, 0, 0) + 1;
      return true;
    }
    if (msg == kPong) {
      EXPECT_EQ(hwnd, mineAtomic.load());
      r = 100;
      return true;
    }
    return false;
  };
  {
    // The inner scope joins the worker before `mine` is destroyed, so the worker can't send to a
    // dead window.
    WorkerWindow worker;
    EXPECT_EQ(SendMessageA(worker.hwnd(), kPing, 0, 0), 101);
  }
  DestroyWindow(mine);
}

TEST_F(Sending, SendTimeoutGivesUpOnAThreadThatDoesNotPump) {
  std::atomic<HWND> hwnd{nullptr};
  std::atomic<bool> release{false};
  std::thread idle([&] {
    hwnd = MakeWindow(WS_POPUP);
    while (!release) std::this_thread::yield();  // never looks at its queue
    // Gives a send still waiting in the queue its chance to be handled; without this the empty
    // record at the end would prove nothing.
    test::Pump();
    DestroyWindow(hwnd);
  });
  while (!hwnd) std::this_thread::yield();
  // 77 is a marker: finding it unchanged shows that a timed-out send doesn't write the result.
  DWORD_PTR result = 77;
  EXPECT_EQ(SendMessageTimeoutA(hwnd, kPing, 0, 0, SMTO_NORMAL, 30, &result), 0);
  EXPECT_EQ(result, 77u);
  release = true;
  idle.join();
  EXPECT_TRUE(Recorder::Get().TakeMessages({kPing}).empty());  // withdrawn, never handled
}

TEST_F(Sending, CopyDataReachesTheReceiverAsACopyValidDuringTheCall) {
  std::string received;
  Recorder::Get().hook = [&](HWND, UINT msg, WPARAM, LPARAM lp, LRESULT& r) {
    if (msg != WM_COPYDATA) return false;
    auto* cds = reinterpret_cast<COPYDATASTRUCT*>(lp);
    // The bytes are copied out inside the handler because lpData may be used only during the call.
    // cbData is 9 here and leaves out the terminator, so the length is passed explicitly.
    received.assign(static_cast<const char*>(cds->lpData), cds->cbData);
    r = static_cast<LRESULT>(cds->dwData);
    return true;
  };
  char text[] = "enter|1|2";
  COPYDATASTRUCT cds{14, static_cast<DWORD>(std::strlen(text)), text};
  WorkerWindow worker;
  EXPECT_EQ(SendMessageA(worker.hwnd(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds)), 14);
  EXPECT_EQ(received, "enter|1|2");
  // Posting is refused because the call would return before the receiver reads the sender's
  // pointer.
  EXPECT_FALSE(PostMessageA(worker.hwnd(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds)));
}

TEST_F(Sending, PostFailsForGoneWindowsAndThreadsWithoutQueue) {
  HWND hwnd = MakeWindow(WS_POPUP);
  DestroyWindow(hwnd);
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_FALSE(PostMessageA(hwnd, kPing, 0, 0));
  EXPECT_EQ(SendMessageA(hwnd, kPing, 0, 0), 0);
  EXPECT_FALSE(PostThreadMessageA(0x7FFFFFF0u, kPing, 0, 0));
}

TEST_F(Sending, ThreadMessagesArriveInOrderAndQuitEndsTheLoop) {
  std::atomic<DWORD> id{0};
  std::vector<UINT> got;
  std::thread loop([&] {
    MSG m;
    PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE);  // makes the queue
    // The id is published only after the peek has made the queue, since a post to a thread without
    // a queue fails.
    id = GetCurrentThreadId();
    while (GetMessageA(&m, nullptr, 0, 0)) {
      EXPECT_EQ(m.hwnd, nullptr);
      got.push_back(m.message);
      EXPECT_EQ(DispatchMessageA(&m), 0);
    }
    // GetMessageA returns FALSE for WM_QUIT but still fills `m`, so the quit is recorded after the
    // loop.
    got.push_back(m.message);
  });
  while (!id) std::this_thread::yield();
  for (UINT msg : {kPing, kPong, kPing}) ASSERT_TRUE(PostThreadMessageA(id, msg, 0, 0));
  ASSERT_TRUE(PostThreadMessageA(id, WM_QUIT, 0, 0));
  loop.join();
  EXPECT_EQ(got, (std::vector<UINT>{kPing, kPong, kPing, WM_QUIT}));
}

TEST_F(Sending, PostQuitMessageComesAfterPostedMessages) {
  MSG m;
  // The quit request isn't queued like a posted message: it is delivered once no posted message is
  // left, so kPing comes out first although it was posted later. The exit code 3 arrives in
  // wParam.
  PostQuitMessage(3);
  PostThreadMessageA(GetCurrentThreadId(), kPing, 0, 0);
  ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, kPing);
  EXPECT_FALSE(GetMessageA(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wParam, 3u);
}

TEST_F(Sending, MsgWaitWakesOnAnEventOnANewMessageAndOnlyOnNewOnes) {
  HANDLE ev = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  MSG m;
  // Drains what earlier tests left on this thread; a leftover message could end the first wait
  // early.
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
  }
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &ev, FALSE, 0, QS_ALLINPUT), WAIT_TIMEOUT);

  std::thread setter([&] { SetEvent(ev); });
  // With one handle, WAIT_OBJECT_0 means the event and WAIT_OBJECT_0 + 1 means the message queue.
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &ev, FALSE, INFINITE, QS_ALLINPUT), WAIT_OBJECT_0);
  setter.join();
  // The event is manual-reset and stays set, so without this the next wait would report the event
  // instead of the message.
  ResetEvent(ev);

  DWORD me = GetCurrentThreadId();
  std::thread poster([&] { PostThreadMessageA(me, kPing, 0, 0); });
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &ev, FALSE, INFINITE, QS_ALLINPUT), WAIT_OBJECT_0 + 1);
  poster.join();

  // Seen by a peek, the message is no longer new; MWMO_INPUTAVAILABLE still sees it.
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &ev, FALSE, 0, QS_ALLINPUT), WAIT_TIMEOUT);
  EXPECT_EQ(MsgWaitForMultipleObjectsEx(1, &ev, 0, QS_ALLINPUT, MWMO_INPUTAVAILABLE), WAIT_OBJECT_0 + 1);
  PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE);
  CloseHandle(ev);
}

}  // namespace
