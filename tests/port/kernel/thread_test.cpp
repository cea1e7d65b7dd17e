/*
 * Checks threads, critical sections and interlocked operations of the port with real threads.
 * Events hold a thread at a known point, and waiting on its handle or joining it comes before its
 * results are read, so the outcomes do not depend on timing. The exit hook fills a locked set of
 * ended thread ids, which the first test reads.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "port/kernel/thread_hooks.h"
#include "port/win32_kernel.h"

namespace {

// Guards g_ended, which a hook may fill while the test's own thread looks in it.
std::mutex g_endedLock;
std::set<DWORD> g_ended;

void RecordEnd(DWORD threadId) {
  std::lock_guard<std::mutex> guard(g_endedLock);
  g_ended.insert(threadId);
}

bool HasEnded(DWORD threadId) {
  std::lock_guard<std::mutex> guard(g_endedLock);
  return g_ended.count(threadId) != 0;
}

// The parameter is an event handle, so the creator decides when the thread ends; 42 then becomes
// its exit code.
DWORD WINAPI WaitThenReturn(LPVOID parameter) {
  WaitForSingleObject(static_cast<HANDLE>(parameter), INFINITE);
  return 42;
}

TEST(Threads, HandleIsSignalledWhenTheThreadEndsAndHooksRanBefore) {
  // A static initialiser runs once per process, so repeating the test does not add the hook again.
  static bool registered = [] {
    port::detail::AddThreadExitHook(RecordEnd);
    return true;
  }();
  ASSERT_TRUE(registered);
  HANDLE go = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  DWORD id = 0;
  HANDLE thread = CreateThread(nullptr, 0, WaitThenReturn, go, 0, &id);
  ASSERT_NE(thread, nullptr);
  EXPECT_NE(id, 0u);
  EXPECT_NE(id, GetCurrentThreadId());

  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  // Reliable because the thread cannot return before go is set.
  EXPECT_EQ(code, STILL_ACTIVE);
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);

  SetEvent(go);
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  // Looked up straight after the wait returns: if the handle were signalled before the hooks ran,
  // the id could still be missing here.
  EXPECT_TRUE(HasEnded(id));
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 42u);
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0);  // stays signalled
  CloseHandle(thread);
  CloseHandle(go);
}

// Stores the id as the thread itself sees it, for comparison with the id handed to the creator.
unsigned __stdcall ReportId(void* out) {
  *static_cast<DWORD*>(out) = GetCurrentThreadId();
  return 7;
}

TEST(Threads, BeginThreadExStartsSuspendedUntilResumed) {
  DWORD seen = 0;
  unsigned id = 0;
  HANDLE thread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, ReportId, &seen, CREATE_SUSPENDED, &id));
  ASSERT_NE(thread, nullptr);
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);
  // ResumeThread returns the suspend count from before the call: 1 for a thread created suspended.
  EXPECT_EQ(ResumeThread(thread), 1u);
  ASSERT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  // seen is a plain variable, so it may be read just after the wait has shown that the thread
  // ended.
  EXPECT_EQ(seen, id);  // the id given out is the thread's own
  DWORD code = 0;
  GetExitCodeThread(thread, &code);
  EXPECT_EQ(code, 7u);
  CloseHandle(thread);
}

TEST(Threads, IdsAreStableAndDistinct) {
  DWORD mine = GetCurrentThreadId();
  EXPECT_EQ(GetCurrentThreadId(), mine);
  DWORD other = 0;
  // A thread started by the standard library, not by CreateThread, must get a nonzero id as well.
  std::thread([&] { other = GetCurrentThreadId(); }).join();
  EXPECT_NE(other, 0u);
  EXPECT_NE(other, mine);
}

// The owner can enter repeatedly, so whether the section is held can be seen just from another
// thread. Two entries need two leaves before a stranger gets in.
TEST(CriticalSections, OwnerMayEnterAgainOthersMayNot) {
  CRITICAL_SECTION section;
  InitializeCriticalSection(&section);
  EnterCriticalSection(&section);
  EXPECT_TRUE(TryEnterCriticalSection(&section));  // recursive for the owner
  BOOL otherGot = TRUE;
  std::thread([&] { otherGot = TryEnterCriticalSection(&section); }).join();
  EXPECT_FALSE(otherGot);
  LeaveCriticalSection(&section);
  std::thread([&] { otherGot = TryEnterCriticalSection(&section); }).join();
  EXPECT_FALSE(otherGot);  // still held once
  LeaveCriticalSection(&section);
  std::thread([&] {
    otherGot = TryEnterCriticalSection(&section);
    // The thread that got in must leave by itself, as ownership belongs to it and the section is
    // deleted afterwards.
    if (otherGot) LeaveCriticalSection(&section);
  }).join();
  EXPECT_TRUE(otherGot);
  DeleteCriticalSection(&section);
}

TEST(Interlocked, ReturnsNewOrPreviousValueAtomically) {
  volatile LONG value = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 10000; ++i) InterlockedIncrement(&value);
    });
  }
  for (auto& t : threads) t.join();
  // Four threads of 10000 steps; a lost update would leave less than 40000.
  EXPECT_EQ(value, 40000);
  EXPECT_EQ(InterlockedDecrement(&value), 39999);
  // Exchange, compare-exchange and exchange-add return the old value, unlike increment and
  // decrement. The value goes 39999, 5, 5 (4 did not match), 9, 12.
  EXPECT_EQ(InterlockedExchange(&value, 5), 39999);
  EXPECT_EQ(InterlockedCompareExchange(&value, 9, 4), 5);  // no match: unchanged
  EXPECT_EQ(InterlockedCompareExchange(&value, 9, 5), 5);
  EXPECT_EQ(InterlockedExchangeAdd(&value, 3), 9);
  EXPECT_EQ(value, 12);
}

}  // namespace
