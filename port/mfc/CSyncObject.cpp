#include "port/mfc_sync.h"

#include "port/kernel/wait_hub.h"

IMPLEMENT_DYNAMIC(CSyncObject, CObject)
IMPLEMENT_DYNAMIC(CCriticalSection, CSyncObject)
IMPLEMENT_DYNAMIC(CMutex, CSyncObject)
IMPLEMENT_DYNAMIC(CEvent, CSyncObject)
IMPLEMENT_DYNAMIC(CSemaphore, CSyncObject)

BOOL CSyncObject::Unlock(LONG, LPLONG) { return TRUE; }

BOOL CCriticalSection::Lock(DWORD) {
  EnterCriticalSection(&m_sect);
  return TRUE;
}

BOOL CCriticalSection::Unlock() {
  LeaveCriticalSection(&m_sect);
  return TRUE;
}

// The mutex keeps its state under the port's wait lock, so a timed Lock waits on the
// port clock like every other wait of the process.
CMutex::CMutex(BOOL bInitiallyOwn, LPCTSTR, LPSECURITY_ATTRIBUTES) {
  if (bInitiallyOwn) {
    m_owner = GetCurrentThreadId();
    m_count = 1;
  }
}

CMutex::~CMutex() = default;

BOOL CMutex::Lock(DWORD dwTimeout) {
  const DWORD self = GetCurrentThreadId();
  std::unique_lock<std::mutex> hold(port::detail::WaitLock());
  if (m_owner == self) {
    ++m_count;
    return TRUE;
  }
  if (!port::detail::WaitUntil(hold, dwTimeout, [this] { return m_owner == 0; })) return FALSE;
  m_owner = self;
  m_count = 1;
  return TRUE;
}

BOOL CMutex::Unlock() {
  {
    std::lock_guard<std::mutex> hold(port::detail::WaitLock());
    if (m_owner != GetCurrentThreadId()) return FALSE;
    if (--m_count > 0) return TRUE;
    m_owner = 0;
  }
  port::detail::WakeWaiters();
  return TRUE;
}

CEvent::CEvent(BOOL bInitiallyOwn, BOOL bManualReset, LPCTSTR lpszName, LPSECURITY_ATTRIBUTES lpsaAttribute) {
  m_hObject = ::CreateEvent(lpsaAttribute, bManualReset, bInitiallyOwn, lpszName);
}

CEvent::~CEvent() {
  if (m_hObject) ::CloseHandle(m_hObject);
}

BOOL CEvent::SetEvent() { return ::SetEvent(m_hObject); }
BOOL CEvent::ResetEvent() { return ::ResetEvent(m_hObject); }
BOOL CEvent::Lock(DWORD dwTimeout) { return ::WaitForSingleObject(m_hObject, dwTimeout) == WAIT_OBJECT_0; }

CSemaphore::CSemaphore(LONG lInitialCount, LONG lMaxCount, LPCTSTR pstrName, LPSECURITY_ATTRIBUTES lpsaAttributes) {
  m_hObject = ::CreateSemaphore(lpsaAttributes, lInitialCount, lMaxCount, pstrName);
}

CSemaphore::~CSemaphore() {
  if (m_hObject) ::CloseHandle(m_hObject);
}

BOOL CSemaphore::Lock(DWORD dwTimeout) { return ::WaitForSingleObject(m_hObject, dwTimeout) == WAIT_OBJECT_0; }
BOOL CSemaphore::Unlock(LONG lCount, LPLONG lprevCount) { return ::ReleaseSemaphore(m_hObject, lCount, lprevCount); }

CSingleLock::CSingleLock(CSyncObject* pObject, BOOL bInitialLock) : m_pObject(pObject) {
  if (bInitialLock) Lock();
}

CSingleLock::~CSingleLock() { Unlock(); }

BOOL CSingleLock::Lock(DWORD dwTimeOut) {
  if (!m_bAcquired && m_pObject) m_bAcquired = m_pObject->Lock(dwTimeOut);
  return m_bAcquired;
}

BOOL CSingleLock::Unlock() {
  if (m_bAcquired && m_pObject) m_bAcquired = !m_pObject->Unlock();
  return !m_bAcquired;
}
