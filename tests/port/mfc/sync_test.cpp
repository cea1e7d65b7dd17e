#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "port/mfc.h"
#include "port/port_clock.h"

namespace {

TEST(SyncObjects, MutexIsOwnedByTheLockingThreadUntilItUnlocks) {
  CMutex mutex;
  CSingleLock held(&mutex);
  ASSERT_TRUE(held.Lock());
  EXPECT_TRUE(held.Lock());  // already held: no second lock taken
  EXPECT_TRUE(held.IsLocked());

  std::atomic<bool> gotIt{false};
  BOOL foreignUnlock = TRUE;
  BOOL tryLock = TRUE;
  std::thread other([&] {
    foreignUnlock = mutex.Unlock();  // not the owner
    tryLock = mutex.Lock(0);
    CSingleLock waiting(&mutex, TRUE);  // blocks until the owner releases it
    gotIt = waiting.IsLocked();
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(gotIt);
  EXPECT_TRUE(held.Unlock());  // one Unlock releases what this lock took
  EXPECT_FALSE(held.IsLocked());
  EXPECT_TRUE(held.Unlock());  // nothing held: skipped
  other.join();
  EXPECT_FALSE(foreignUnlock);
  EXPECT_FALSE(tryLock);
  EXPECT_TRUE(gotIt);
  EXPECT_TRUE(mutex.Lock(0));  // the other thread's lock went with its scope
  EXPECT_TRUE(mutex.Lock(0));  // recursive for the owner
  EXPECT_TRUE(mutex.Unlock());
  EXPECT_TRUE(mutex.Unlock());
}

TEST(SyncObjects, TimedLockExpiresOnThePortClock) {
  port::UseManualClock(1000);
  CMutex mutex(TRUE);  // owned by this thread
  std::atomic<int> result{-1};
  std::thread other([&] { result = mutex.Lock(500); });
  while (result == -1) {
    port::AdvanceClock(100);
    std::this_thread::yield();
  }
  other.join();
  port::UseRealClock();
  EXPECT_EQ(result, FALSE);
  EXPECT_TRUE(mutex.Unlock());
}

TEST(SyncObjects, EventReleasesTheWaiter) {
  CEvent event;  // auto reset
  std::thread setter([&] { event.SetEvent(); });
  EXPECT_TRUE(event.Lock());
  setter.join();
  EXPECT_FALSE(event.Lock(0));  // reset itself
  CEvent manual(FALSE, TRUE);
  manual.SetEvent();
  EXPECT_TRUE(manual.Lock(0));
  EXPECT_TRUE(manual.Lock(0));
}

}  // namespace
