/*
 * Keeps the class records in one linked list and answers questions about type from them. Static
 * ClassRegistration objects push records onto the list at start-up, and FromName later searches it
 * under the same lock. Type tests don't use that list: they follow m_pBaseClass upwards from the
 * record that the virtual GetRuntimeClass returns.
 */
#include "port/mfc/CObject.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

namespace {

// Records register during static initialisation, in no particular order; the head is
// constant-initialised, so it exists before the first registration.
CRuntimeClass* g_firstClass = nullptr;

// A function-local static is built on first use, so the lock is ready even when another source
// file's registration runs first.
std::mutex& RegistryLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace

namespace port::mfc {

ClassRegistration::ClassRegistration(CRuntimeClass* pClass) {
  std::lock_guard<std::mutex> hold(RegistryLock());
  pClass->m_pNextClass = g_firstClass;
  g_firstClass = pClass;
}

void AssertFailed(const char* expr, const char* file, int line) {
  std::fprintf(stderr, "ASSERT failed: %s (%s:%d)\n", expr, file, line);
  std::abort();
}

}  // namespace port::mfc

CObject* CRuntimeClass::CreateObject() const {
  if (!m_pfnCreateObject) return nullptr;
  try {
    return m_pfnCreateObject();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const {
  // The walk includes the class itself and ends after CObject, whose base is nullptr, so a null
  // pBaseClass gives FALSE.
  for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass) {
    if (c == pBaseClass) return TRUE;
  }
  return FALSE;
}

CRuntimeClass* CRuntimeClass::FromName(LPCSTR lpszClassName) {
  if (!lpszClassName) return nullptr;
  std::lock_guard<std::mutex> hold(RegistryLock());
  for (CRuntimeClass* c = g_firstClass; c; c = c->m_pNextClass) {
    if (std::strcmp(c->m_lpszClassName, lpszClassName) == 0) return c;
  }
  return nullptr;
}

CObject* CRuntimeClass::CreateObject(LPCSTR lpszClassName) {
  CRuntimeClass* c = FromName(lpszClassName);
  // FromName has released the registry lock by now, so the factory runs without it.
  return c ? c->CreateObject() : nullptr;
}

CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), 0xFFFF, nullptr, nullptr, nullptr};
static port::mfc::ClassRegistration g_registerCObject(&CObject::classCObject);

CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const { return GetRuntimeClass()->IsDerivedFrom(pClass); }

CObject* AfxDynamicDownCast(CRuntimeClass* pClass, CObject* pObject) {
  return (pObject && pObject->IsKindOf(pClass)) ? pObject : nullptr;
}

// These records have no factory: FromName finds them, but CreateObject gives nullptr.
IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CUserException, CException)

BOOL CException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
  if (pnHelpContext) *pnHelpContext = 0;
  if (lpszError && nMaxError > 0) lpszError[0] = '\0';
  return FALSE;
}

// Thrown by pointer from the heap, so the handler that ends the exception must call Delete.
void AfxThrowMemoryException() { throw new CMemoryException; }
void AfxThrowUserException() { throw new CUserException; }
