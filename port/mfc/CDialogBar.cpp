#include "port/mfc/CDialogBar.h"

IMPLEMENT_DYNAMIC(CDialogBar, CDialog)

BOOL CDialogBar::Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID) {
  if (pParentWnd == nullptr || pParentWnd->GetSafeHwnd() == nullptr) return FALSE;
  if (!CDialog::Create(nIDTemplate, pParentWnd)) return FALSE;
  // A pop-up template would make a second top-level window, not a part of the frame.
  if ((GetStyle() & WS_CHILD) == 0) {
    DestroyWindow();
    return FALSE;
  }
  ::SetWindowLongPtrA(m_hWnd, GWLP_ID, static_cast<LONG_PTR>(nID));
  m_dwBarStyle = nStyle;
  return TRUE;
}
