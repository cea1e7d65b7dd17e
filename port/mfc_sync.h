// Synchronisation objects of the class library and the lock object that holds one.
// All are private to the process; time-outs are milliseconds of the port clock
// (INFINITE: none), so they follow the manual clock in tests.
#pragma once

#include "port/win32_types.h"
#include "port/win32_kernel.h"
#include "port/mfc/CObject.h"

// Something a CSingleLock can hold. Lock returns TRUE when acquired within the time-out.
class CSyncObject : public CObject {
  DECLARE_DYNAMIC(CSyncObject)
 public:
  virtual BOOL Lock(DWORD dwTimeout = INFINITE) = 0;
  virtual BOOL Unlock() = 0;
  virtual BOOL Unlock(LONG lCount, LPLONG lpPrevCount = nullptr);
  // The kernel handle behind the object, where there is one (events, semaphores);
  // NULL for the mutex and the critical section, which are not kernel handles here.
  operator HANDLE() const { return m_hObject; }

  HANDLE m_hObject = nullptr;
};

// Mutual exclusion recursive for its owner thread; Lock waits without limit.
class CCriticalSection : public CSyncObject {
  DECLARE_DYNAMIC(CCriticalSection)
 public:
  // The time-out is ignored: a critical section is always waited for.
  BOOL Lock(DWORD dwTimeout = INFINITE) override;
  BOOL Unlock() override;
  operator CRITICAL_SECTION*() { return &m_sect; }

  CRITICAL_SECTION m_sect;
};

// A mutex owned by the thread that locked it. The owner may lock it again (each Lock
// needs its Unlock) and hold it as long as it likes, across any number of messages and
// frames; only the owner can unlock it (Unlock from another thread returns FALSE and
// changes nothing). The name and security attributes are ignored.
class CMutex : public CSyncObject {
  DECLARE_DYNAMIC(CMutex)
 public:
  explicit CMutex(BOOL bInitiallyOwn = FALSE, LPCTSTR lpszName = nullptr, LPSECURITY_ATTRIBUTES lpsaAttribute = nullptr);
  ~CMutex() override;
  BOOL Lock(DWORD dwTimeout = INFINITE) override;
  BOOL Unlock() override;

 private:
  DWORD m_owner = 0;  // thread id of the owner; 0 when free
  int m_count = 0;    // how many times the owner locked it
};

// An event over the kernel's CreateEvent: manual reset stays set until ResetEvent and
// releases every waiter; auto reset releases one Lock and resets itself.
class CEvent : public CSyncObject {
  DECLARE_DYNAMIC(CEvent)
 public:
  explicit CEvent(BOOL bInitiallyOwn = FALSE, BOOL bManualReset = FALSE, LPCTSTR lpszName = nullptr,
                  LPSECURITY_ATTRIBUTES lpsaAttribute = nullptr);
  ~CEvent() override;
  BOOL SetEvent();
  BOOL ResetEvent();
  BOOL Lock(DWORD dwTimeout = INFINITE) override;
  BOOL Unlock() override { return TRUE; }
};

// A counting semaphore over the kernel's CreateSemaphore; Lock takes one unit.
class CSemaphore : public CSyncObject {
  DECLARE_DYNAMIC(CSemaphore)
 public:
  explicit CSemaphore(LONG lInitialCount = 1, LONG lMaxCount = 1, LPCTSTR pstrName = nullptr,
                      LPSECURITY_ATTRIBUTES lpsaAttributes = nullptr);
  ~CSemaphore() override;
  BOOL Lock(DWORD dwTimeout = INFINITE) override;
  BOOL Unlock() override { return Unlock(1, nullptr); }
  BOOL Unlock(LONG lCount, LPLONG lprevCount = nullptr) override;
};

// Holds one synchronisation object for a scope and knows whether it holds it. Locking
// while already holding does not lock the object a second time, and Unlock without a
// hold does nothing, so one Unlock (or the destructor) always releases what this lock
// took. Use it on the thread that locked it.
class CSingleLock {
 public:
  explicit CSingleLock(CSyncObject* pObject, BOOL bInitialLock = FALSE);
  ~CSingleLock();
  CSingleLock(const CSingleLock&) = delete;
  CSingleLock& operator=(const CSingleLock&) = delete;

  // TRUE when held after the call (at once when already held).
  BOOL Lock(DWORD dwTimeOut = INFINITE);
  // TRUE when released, or when nothing was held.
  BOOL Unlock();
  BOOL IsLocked() const { return m_bAcquired; }

 private:
  CSyncObject* m_pObject;
  BOOL m_bAcquired = FALSE;
};
