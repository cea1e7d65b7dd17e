// CObject, run-time class records, dynamic creation and the exception classes.
#pragma once

#include "port/win32_types.h"

class CObject;

// The record of one class: its name, object size, base class and, for classes declared
// with DECLARE_DYNCREATE, a factory. Records are static and live for the whole program;
// those of dynamically creatable classes are also found by name.
struct CRuntimeClass {
  LPCSTR m_lpszClassName;
  int m_nObjectSize;
  UINT m_wSchema;
  CObject* (*m_pfnCreateObject)();  // nullptr: not dynamically creatable
  CRuntimeClass* m_pBaseClass;      // nullptr only for CObject
  CRuntimeClass* m_pNextClass;      // registry link, set at start-up

  // A new object of this class (owned by the caller), or nullptr when the class has no
  // factory. Never throws.
  CObject* CreateObject() const;
  // TRUE when this class is `pBaseClass` or derives from it.
  BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;

  // The registered class of that exact name, or nullptr. Names are case-sensitive.
  static CRuntimeClass* FromName(LPCSTR lpszClassName);
  // A new object of the registered class of that name, or nullptr.
  static CObject* CreateObject(LPCSTR lpszClassName);
};

namespace port::mfc {
// Links a class record into the by-name registry (done by IMPLEMENT_DYNAMIC and friends).
struct ClassRegistration {
  explicit ClassRegistration(CRuntimeClass* pClass);
};
}  // namespace port::mfc

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

// Run-time class support. Message maps do not exist in this class library: a window class
// overrides the virtual handler of a message instead (see mfc_wnd.h), so the DECLARE_/
// BEGIN_MESSAGE_MAP macros are not provided.
#define DECLARE_DYNAMIC(class_name)                  \
 public:                                             \
  static CRuntimeClass class##class_name;            \
  CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
  DECLARE_DYNAMIC(class_name)         \
  static CObject* CreateObject();

#define DECLARE_SERIAL(class_name) DECLARE_DYNCREATE(class_name)

#define MJ_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema, factory)                             \
  CRuntimeClass class_name::class##class_name = {#class_name, static_cast<int>(sizeof(class_name)), schema, \
                                                 factory, RUNTIME_CLASS(base_class_name), nullptr};         \
  static ::port::mfc::ClassRegistration mj_register_##class_name(RUNTIME_CLASS(class_name));                \
  CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
  MJ_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                       \
  CObject* class_name::CreateObject() { return new class_name; }                \
  MJ_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, class_name::CreateObject)

#define IMPLEMENT_SERIAL(class_name, base_class_name, schema) \
  CObject* class_name::CreateObject() { return new class_name; } \
  MJ_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema, class_name::CreateObject)

// The root of the class library's hierarchy: a virtual destructor and run-time class
// information. Not copyable, as every object with an identity.
class CObject {
 public:
  virtual ~CObject() = default;
  CObject(const CObject&) = delete;
  CObject& operator=(const CObject&) = delete;

  virtual CRuntimeClass* GetRuntimeClass() const;
  // TRUE when this object's class is pClass or derives from it.
  BOOL IsKindOf(const CRuntimeClass* pClass) const;

  static CRuntimeClass classCObject;

 protected:
  CObject() = default;
};

// pObject when it is of class pClass (or derived), else nullptr; nullptr stays nullptr.
CObject* AfxDynamicDownCast(CRuntimeClass* pClass, CObject* pObject);

#define DYNAMIC_DOWNCAST(class_name, object) \
  (static_cast<class_name*>(AfxDynamicDownCast(RUNTIME_CLASS(class_name), (object))))
#define STATIC_DOWNCAST(class_name, object) (static_cast<class_name*>(object))

// The exceptions of the class library. Nothing in the client throws them except
// AfxThrowMemoryException; they exist so that handlers written for them compile.
class CException : public CObject {
  DECLARE_DYNAMIC(CException)
 public:
  // Frees an exception caught by pointer.
  void Delete() { delete this; }
  // Copies a short description into the buffer (always terminated); FALSE when none.
  virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const;
};

class CMemoryException : public CException {
  DECLARE_DYNAMIC(CMemoryException)
};

class CUserException : public CException {
  DECLARE_DYNAMIC(CUserException)
};

[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowUserException();
