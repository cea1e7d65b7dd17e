// Retrieval order and timers: sent, posted, input, paint, then timers, as on Windows;
// timers run on the manual clock and coalesce.
#include <gtest/gtest.h>

#include <thread>

#include "port/port_ui.h"
#include "recording_window.h"

using test::MakeWindow;
using test::Recorder;

namespace {

class MessageOrder : public ::testing::Test {
 protected:
  // Timers in these tests become due only when a test advances this clock.
  test::ManualClockScope clock_;
  HWND hwnd_ = nullptr;
  void SetUp() override {
    hwnd_ = MakeWindow();
    ASSERT_NE(hwnd_, nullptr);
    test::Pump();  // the first paint after showing
    // Starts each test with an empty record, without the messages from creation and the first
    // paint.
    Recorder::Get().Take();
  }
  void TearDown() override { DestroyWindow(hwnd_); }
};

TEST_F(MessageOrder, SentThenPostedThenInputThenPaintThenTimer) {
  // The sources are armed in roughly the reverse of the expected order, so the result cannot
  // simply reflect the order of the calls.
  SetTimer(hwnd_, 7, 10, nullptr);
  InvalidateRect(hwnd_, nullptr, FALSE);
  port::InjectMouse(hwnd_, WM_MOUSEMOVE, 5, 5, 0);
  PostMessageA(hwnd_, WM_USER + 1, 0, 0);
  // SendMessage from another thread blocks until this thread handles it, so it needs its own
  // thread. The loop below waits until the message is really pending.
  std::thread sender([&] { SendMessageA(hwnd_, WM_USER + 2, 0, 0); });
  while (!(HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE)) std::this_thread::yield();
  port::AdvanceClock(10);

  std::vector<UINT> order;
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    order.push_back(m.message);
    // Nothing is dispatched here, so the area must be validated by hand; otherwise WM_PAINT would
    // keep coming and the loop would not end.
    if (m.message == WM_PAINT) ValidateRect(hwnd_, nullptr);
    if (m.message == WM_TIMER) KillTimer(hwnd_, 7);
  }
  // Joining before the loop would deadlock, as the sender waits for this thread to handle its
  // message.
  sender.join();
  auto handled = Recorder::Get().TakeMessages({WM_USER + 2});
  EXPECT_EQ(handled, std::vector<UINT>{WM_USER + 2});  // ran inside the first PeekMessage
  EXPECT_EQ(order, (std::vector<UINT>{WM_USER + 1, WM_MOUSEMOVE, WM_PAINT, WM_TIMER}));
}

TEST_F(MessageOrder, PaintComesOnceUntilValidatedAndBoundsEveryInvalidation) {
  RECT a{10, 10, 20, 20}, b{50, 5, 60, 15};
  InvalidateRect(hwnd_, &a, FALSE);
  InvalidateRect(hwnd_, &b, FALSE);
  RECT u;
  // The update area is the box around both rectangles: left 10, top 5, right 60, bottom 20.
  ASSERT_TRUE(GetUpdateRect(hwnd_, &u, FALSE));
  EXPECT_EQ(u.left, 10);
  EXPECT_EQ(u.top, 5);
  EXPECT_EQ(u.right, 60);
  EXPECT_EQ(u.bottom, 20);
  test::Pump();  // DefWindowProc validates
  EXPECT_EQ(Recorder::Get().TakeMessages({WM_PAINT}), std::vector<UINT>{WM_PAINT});
  EXPECT_FALSE(GetUpdateRect(hwnd_, &u, FALSE));
  MSG m;
  EXPECT_FALSE(PeekMessageA(&m, hwnd_, WM_PAINT, WM_PAINT, PM_REMOVE));
}

TEST_F(MessageOrder, LateLoopGetsOneTimerMessageNotABacklog) {
  SetTimer(hwnd_, 1, 5, nullptr);
  // Twenty periods of 5 ms pass at once, yet a single message is due.
  port::AdvanceClock(100);
  test::Pump();
  EXPECT_EQ(Recorder::Get().TakeMessages({WM_TIMER}).size(), 1u);
  test::Pump();
  EXPECT_TRUE(Recorder::Get().TakeMessages({WM_TIMER}).empty());
  port::AdvanceClock(5);
  test::Pump();
  EXPECT_EQ(Recorder::Get().TakeMessages({WM_TIMER}).size(), 1u);
}

int g_timerCalls = 0;
// A timer procedure gets no context pointer, so the count is kept in a global. Calls with another
// message or id are not counted.
void CALLBACK CountingTimerProc(HWND, UINT msg, UINT_PTR id, DWORD) {
  if (msg == WM_TIMER && id == 19840323) ++g_timerCalls;
}

TEST_F(MessageOrder, TimerProcRunsFromDispatchAndNeverReachesTheWindow) {
  int& calls = g_timerCalls;
  // The global outlives the test, so a repeated run must start again from zero.
  calls = 0;
  ASSERT_EQ(SetTimer(hwnd_, 19840323, 5, CountingTimerProc), 19840323u);
  port::AdvanceClock(5);
  test::Pump();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(Recorder::Get().TakeMessages({WM_TIMER}).empty());
  // A forged WM_TIMER naming a procedure that is not a live timer's calls nothing.
  KillTimer(hwnd_, 19840323);
  // It carries the same id and procedure as the timer just killed, so only the missing live timer
  // can stop the call.
  MSG forged{hwnd_, WM_TIMER, 19840323, reinterpret_cast<LPARAM>(&CountingTimerProc), 0, {}};
  DispatchMessageA(&forged);
  EXPECT_EQ(calls, 1);
}

TEST_F(MessageOrder, SettingATimerAgainRestartsItWithTheNewPeriod) {
  SetTimer(hwnd_, 100, 50, nullptr);
  port::AdvanceClock(40);
  // Set at 40 ms with a period of 30, the timer is now due at 70. The old one would have fired at
  // 50, so silence at 60 shows that it was replaced.
  SetTimer(hwnd_, 100, 30, nullptr);
  port::AdvanceClock(20);  // 60 ms after the first, 20 after the second
  test::Pump();
  EXPECT_TRUE(Recorder::Get().TakeMessages({WM_TIMER}).empty());
  port::AdvanceClock(10);
  test::Pump();
  EXPECT_EQ(Recorder::Get().TakeMessages({WM_TIMER}).size(), 1u);
}

TEST_F(MessageOrder, ThreadTimersGetFreshIdsAndDestroyKillsWindowTimers) {
  // Without a window the id passed in is not used; the system picks one and returns it, and
  // KillTimer needs that value.
  UINT_PTR a = SetTimer(nullptr, 0, 10, nullptr);
  UINT_PTR b = SetTimer(nullptr, 0, 10, nullptr);
  EXPECT_NE(a, 0u);
  EXPECT_NE(a, b);
  EXPECT_TRUE(KillTimer(nullptr, a));
  EXPECT_TRUE(KillTimer(nullptr, b));
  SetTimer(hwnd_, 3, 10, nullptr);
  DestroyWindow(hwnd_);
  // The timer went with its window, so there is nothing left to kill.
  EXPECT_FALSE(KillTimer(hwnd_, 3));
  // Gives TearDown a live window to destroy in place of the one already gone.
  hwnd_ = MakeWindow();
}

TEST_F(MessageOrder, GetMessageWakesWhenTheClockReachesATimer) {
  SetTimer(hwnd_, 9, 25, nullptr);
  std::thread ticker([] {
    // Five steps of 5 ms reach the 25 ms period exactly with the last one. GetMessage returns
    // whether it began waiting before or after that step.
    for (int i = 0; i < 5; ++i) port::AdvanceClock(5);
  });
  MSG m;
  ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
  ticker.join();
  EXPECT_EQ(m.message, WM_TIMER);
  EXPECT_EQ(m.wParam, 9u);
}

}  // namespace
