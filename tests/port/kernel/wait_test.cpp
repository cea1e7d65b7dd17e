/*
 * Checks events, semaphores, waits and clock functions while the process runs on the manual clock.
 * Waits with time-out 0 serve as polls, so most state changes are tested on one thread without
 * blocking. Tests with a second thread hold the result in an atomic or read it after join, and
 * move time themselves through AdvanceClock. A time-out therefore expires when the test moves the
 * clock, not when real time passes.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "manual_clock.h"
#include "port/win32_kernel.h"
#include "tests/common/ManualClockWait.h"

namespace {

// Each test starts at manual time 1000 and returns the process to the real clock at its end.
class Waits : public ManualClockTest {};

TEST_F(Waits, ManualResetEventStaysSignalledUntilReset) {
  HANDLE event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
  SetEvent(event);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
  ResetEvent(event);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
  CloseHandle(event);
}

TEST_F(Waits, AutoResetEventReleasesOneWait) {
  // Created auto-reset and already signalled: the first wait takes the signal, the second finds
  // nothing. The other event has the same name but stays unsignalled.
  HANDLE event = CreateEvent(nullptr, FALSE, TRUE, "Wait For Buffer Return");
  HANDLE other = CreateEvent(nullptr, FALSE, FALSE, "Wait For Buffer Return");  // names are not shared
  EXPECT_EQ(WaitForSingleObject(other, 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
  CloseHandle(event);
  CloseHandle(other);
}

// reply is set first, yet stop wins because its index is lower. Taking one signal per call means
// the three calls see index 0, index 1 and then nothing.
TEST_F(Waits, WaitAnyReturnsLowestSignalledIndexAndTakesOnlyIt) {
  HANDLE stop = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  HANDLE reply = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  HANDLE both[] = {stop, reply};
  SetEvent(reply);
  SetEvent(stop);
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_OBJECT_0 + 1);  // reply was left signalled
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_TIMEOUT);
  CloseHandle(stop);
  CloseHandle(reply);
}

TEST_F(Waits, WaitAllNeedsEveryObjectAndTakesNothingUntilThen) {
  HANDLE a = CreateEvent(nullptr, FALSE, TRUE, nullptr);
  HANDLE b = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  HANDLE both[] = {a, b};
  EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 0), WAIT_TIMEOUT);
  // Proves that the failed wait for both left the signal in place. This poll consumes it, which is
  // why a is set again below.
  EXPECT_EQ(WaitForSingleObject(a, 0), WAIT_OBJECT_0);  // a was not consumed by the failed wait
  SetEvent(a);
  SetEvent(b);
  EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 0), WAIT_OBJECT_0);
  // The successful wait for all took both signals at once, so waiting for either one now times
  // out.
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_TIMEOUT);
  CloseHandle(a);
  CloseHandle(b);
}

// With a maximum of 1 it works like a lock without an owner: a second wait on the same thread
// times out.
TEST_F(Waits, SemaphoreCountsAndRefusesToPassItsMaximum) {
  HANDLE guard = CreateSemaphore(nullptr, 1, 1, nullptr);
  EXPECT_EQ(WaitForSingleObject(guard, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(guard, 0), WAIT_TIMEOUT);  // not recursive
  LONG previous = -1;
  EXPECT_TRUE(ReleaseSemaphore(guard, 1, &previous));
  EXPECT_EQ(previous, 0);
  // The count is back at 1, so another release would pass the maximum; it fails and leaves the
  // count alone.
  EXPECT_FALSE(ReleaseSemaphore(guard, 1, nullptr));
  // An initial count of 2 above the maximum of 1 is refused at creation.
  EXPECT_EQ(CreateSemaphore(nullptr, 2, 1, nullptr), nullptr);
  CloseHandle(guard);
}

TEST_F(Waits, InvalidHandlesFail) {
  // Created signalled, so a wait that still reached the closed event would succeed instead of
  // returning WAIT_FAILED.
  HANDLE event = CreateEvent(nullptr, TRUE, TRUE, nullptr);
  ASSERT_TRUE(CloseHandle(event));
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_FAILED);  // handle values are not reused
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(CloseHandle(event));
  EXPECT_FALSE(SetEvent(nullptr));
}

TEST_F(Waits, TimeOutExpiresOnlyWhenTheManualClockAdvances) {
  HANDLE event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  std::atomic<bool> started{false};
  std::atomic<bool> done{false};
  DWORD result = 0, elapsed = 0;
  std::thread waiter([&] {
    // Read before started is set, so every later advance of the clock is included in elapsed.
    DWORD start = GetTickCount();
    started = true;
    result = WaitForSingleObject(event, 2000);
    elapsed = GetTickCount() - start;
    done = true;
  });
  while (!started) std::this_thread::yield();
  // Real time passing does not expire a wait on the manual clock.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(done.load());
  // The waiter may not have begun its wait when the clock first moves, so time advances in steps
  // until it finishes. For the same reason elapsed is checked as at least 2000, not as equal.
  while (!done) {
    port::AdvanceClock(100);
    std::this_thread::yield();
  }
  waiter.join();
  EXPECT_EQ(result, WAIT_TIMEOUT);
  EXPECT_GE(elapsed, 2000u);
  CloseHandle(event);
}

// A waiter is seen waiting only once its time-out counts from the clock as it stands, so
// advancing by exactly the time-out then expires it; a wait without a time-out is not seen.
TEST_F(Waits, AWaiterSeenOnTheManualClockExpiresAfterExactlyItsTimeOut) {
  // One auto-reset event serves both rounds: the first ends by time-out, so no signal is left over
  // for the second.
  HANDLE event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  for (DWORD timeout : {DWORD{1000}, INFINITE}) {
    std::atomic<DWORD> id{0};
    // A value that is neither WAIT_OBJECT_0 nor WAIT_TIMEOUT, so a result that was not stored
    // cannot pass.
    std::atomic<DWORD> result{0xDEAD};
    std::thread waiter([&] {
      id = GetCurrentThreadId();
      result = WaitForSingleObject(event, timeout);
    });
    while (id == 0) std::this_thread::yield();
    if (timeout == INFINITE) {
      EXPECT_FALSE(testcommon::AwaitManualClockWaiter(id, 50));
      SetEvent(event);
      waiter.join();
      EXPECT_EQ(result.load(), WAIT_OBJECT_0);
      continue;
    }
    // Without this the clock could advance before the wait began; the time-out would then count
    // from the later time and join would hang.
    ASSERT_TRUE(testcommon::AwaitManualClockWaiter(id));
    port::AdvanceClock(timeout);
    waiter.join();
    EXPECT_EQ(result.load(), WAIT_TIMEOUT);
    EXPECT_FALSE(port::IsWaitingOnManualClock(id));
  }
  CloseHandle(event);
}

TEST_F(Waits, SetEventWakesAnInfiniteWaiter) {
  HANDLE event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  std::atomic<DWORD> result{0xDEAD};
  // SetEvent may come before or after the wait starts. Both orders finish, because an auto-reset
  // event keeps its signal until a wait takes it.
  std::thread waiter([&] { result = WaitForSingleObject(event, INFINITE); });
  SetEvent(event);
  waiter.join();
  EXPECT_EQ(result.load(), WAIT_OBJECT_0);
  CloseHandle(event);
}

TEST_F(Waits, ClockReadersFollowTheManualClock) {
  DWORD tick = GetTickCount();
  LARGE_INTEGER before, after, frequency;
  QueryPerformanceCounter(&before);
  // On the manual clock this moves time on by 250 ms at once, and both the tick count and the
  // performance counter must show it.
  Sleep(250);  // advances instead of blocking
  QueryPerformanceCounter(&after);
  QueryPerformanceFrequency(&frequency);
  EXPECT_EQ(GetTickCount() - tick, 250u);
  // Multiplied by 1000 before dividing, since integer division first would reduce a quarter of a
  // second to 0.
  EXPECT_EQ((after.QuadPart - before.QuadPart) * 1000 / frequency.QuadPart, 250);

  // Starts 10 ms below the largest 32-bit value, 0xFFFFFFF5. After 20 ms the 32-bit tick reads 9,
  // while GetTickCount64 carries on past the limit.
  port::UseManualClock(0xFFFFFFFFLL - 10);
  DWORD nearWrap = GetTickCount();
  port::AdvanceClock(20);
  EXPECT_EQ(GetTickCount() - nearWrap, 20u);  // unsigned difference across the wrap
  EXPECT_EQ(GetTickCount64(), 0xFFFFFFFFULL + 10);
}

TEST_F(Waits, LocalTimeMovesWithTheManualClock) {
  SYSTEMTIME base{};
  base.wYear = 2023;
  base.wMonth = 12;
  base.wDay = 31;
  base.wHour = 23;
  base.wMinute = 59;
  base.wSecond = 59;
  base.wMilliseconds = 500;
  port::SetManualLocalTime(base);
  // 23:59:59.500 plus 600 ms is 00:00:00.100, so one step carries through second, minute, hour,
  // day, month and year.
  port::AdvanceClock(600);
  SYSTEMTIME now;
  GetLocalTime(&now);
  EXPECT_EQ(now.wYear, 2024);
  EXPECT_EQ(now.wMonth, 1);
  EXPECT_EQ(now.wDay, 1);
  EXPECT_EQ(now.wHour, 0);
  EXPECT_EQ(now.wSecond, 0);
  EXPECT_EQ(now.wMilliseconds, 100);
  EXPECT_EQ(now.wDayOfWeek, 1);  // a Monday
  // 1704067200 is midnight of 2024-01-01 counted as UTC, so the set local time is expected here
  // without a zone offset, and the 100 ms are dropped.
  EXPECT_EQ(_time32(nullptr), 1704067200);
}

}  // namespace
