/*
 * Ties GDI handles and device contexts to C++ objects, so that each kind of DC goes back through
 * the call that matches how it was obtained. Both Attach methods refuse a null handle and a second
 * handle, so the create methods can pass a Win32 result straight in and report its failure as
 * FALSE. An ownership flag in CDC separates memory DCs, which its destructor deletes, from
 * attached ones, which it lets go. Wrappers for plain DC handles stay in a per-thread map until
 * DeleteTempDCs empties it.
 */
#include "port/mfc/CDC.h"

#include <memory>
#include <unordered_map>

#include "port/mfc/CWnd.h"

IMPLEMENT_DYNAMIC(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CDC, CObject)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)

BOOL CGdiObject::Attach(HGDIOBJ hObject) {
  if (m_hObject || !hObject) return FALSE;
  m_hObject = hObject;
  return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ h = m_hObject;
  m_hObject = nullptr;
  return h;
}

BOOL CGdiObject::DeleteObject() {
  if (!m_hObject) return FALSE;
  // On refusal the handle is kept, so the object still holds it and a later call can try again.
  if (!::DeleteObject(m_hObject)) return FALSE;
  m_hObject = nullptr;
  return TRUE;
}

int CGdiObject::GetObject(int nCount, LPVOID lpObject) const {
  return m_hObject ? ::GetObjectA(m_hObject, nCount, lpObject) : 0;
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight) {
  return Attach(::CreateCompatibleBitmap(pDC ? pDC->m_hDC : nullptr, nWidth, nHeight));
}

BOOL CBitmap::CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits) {
  return Attach(::CreateBitmap(nWidth, nHeight, nPlanes, nBitcount, lpBits));
}

DWORD CBitmap::SetBitmapBits(DWORD dwCount, const void* lpBits) {
  return static_cast<DWORD>(::SetBitmapBits(*this, dwCount, lpBits));
}

BOOL CBrush::CreateSolidBrush(COLORREF crColor) { return Attach(::CreateSolidBrush(crColor)); }

namespace {

// Temporary CDC objects made by CDC::FromHandle, per thread.
thread_local std::unordered_map<HDC, std::unique_ptr<CDC>>* t_tempDCs = nullptr;

}  // namespace

namespace port::mfc {
// Affects the calling thread alone. Pointers that FromHandle returned on this thread dangle
// afterwards; the null reset makes its next call build a new map.
void DeleteTempDCs() {
  delete t_tempDCs;
  t_tempDCs = nullptr;
}
}  // namespace port::mfc

CDC::~CDC() {
  if (m_bOwnsDC) DeleteDC();
}

CDC* CDC::FromHandle(HDC hDC) {
  if (!hDC) return nullptr;
  if (!t_tempDCs) t_tempDCs = new std::unordered_map<HDC, std::unique_ptr<CDC>>;
  auto& slot = (*t_tempDCs)[hDC];
  if (!slot) {
    slot = std::make_unique<CDC>();
    // Attach leaves the ownership flag off, so destroying the wrapper does not delete the DC.
    slot->Attach(hDC);
  }
  return slot.get();
}

BOOL CDC::Attach(HDC hDC) {
  if (m_hDC || !hDC) return FALSE;
  m_hDC = m_hAttribDC = hDC;
  m_bOwnsDC = false;
  return TRUE;
}

HDC CDC::Detach() {
  HDC h = m_hDC;
  m_hDC = m_hAttribDC = nullptr;
  m_bOwnsDC = false;
  return h;
}

BOOL CDC::CreateCompatibleDC(CDC* pDC) {
  if (m_hDC) return FALSE;
  HDC dc = ::CreateCompatibleDC(pDC ? pDC->m_hDC : nullptr);
  if (!dc) return FALSE;
  m_hDC = m_hAttribDC = dc;
  m_bOwnsDC = true;
  return TRUE;
}

BOOL CDC::DeleteDC() {
  if (!m_hDC) return FALSE;
  // Detach clears the handle and the flag first, so the destructor finds nothing left to delete.
  HDC dc = Detach();
  return ::DeleteDC(dc);
}

void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr) {
  if (!lpRect) return;
  HBRUSH brush = ::CreateSolidBrush(clr);
  ::FillRect(m_hDC, lpRect, brush);
  ::DeleteObject(brush);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr) {
  // RECT holds edges, not a size: x 10 with cx 5 gives left 10 and right 15.
  const RECT r{x, y, x + cx, y + cy};
  FillSolidRect(&r, clr);
}

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd->m_hWnd) { Attach(::BeginPaint(m_hWnd, &m_ps)); }

CPaintDC::~CPaintDC() {
  ::EndPaint(m_hWnd, &m_ps);
  // EndPaint has already given the DC back, so the handle must be dropped before the base
  // destructor runs.
  Detach();
}

CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) { Attach(::GetDC(m_hWnd)); }

CClientDC::~CClientDC() { ::ReleaseDC(m_hWnd, Detach()); }

CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) { Attach(::GetWindowDC(m_hWnd)); }

CWindowDC::~CWindowDC() { ::ReleaseDC(m_hWnd, Detach()); }
