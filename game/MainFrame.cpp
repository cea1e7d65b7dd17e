/*
 * Creates the main window as the framework's own creation followed by the dialog bar, whose
 * template is built in code when no such dialog resource is found.
 */
#include "game/MainFrame.h"

IMPLEMENT_DYNCREATE(CMainFrame, CGameFrameWnd)

void CMainFrame::RegisterBarTemplate() {
  port::mfc::DialogTemplate t(WS_CHILD | WS_VISIBLE, 0, 0, 100, 0);
  t.AddItem(port::mfc::DialogTemplate::kButton, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 0, 6, 6,
            IDC_MAIN_BAR_BUTTON);
  port::RegisterResource(IDD_MAIN_DIALOG_BAR, "#5", t.Bytes());
}

int CMainFrame::OnCreate(LPCREATESTRUCT createStruct) {
  if (CGameFrameWnd::OnCreate(createStruct) == -1) return -1;
  // The bar is created from this template by id, so it must exist first.
  if (FindResource(nullptr, MAKEINTRESOURCE(IDD_MAIN_DIALOG_BAR), RT_DIALOG) == nullptr) RegisterBarTemplate();
  if (!m_wndDialogBar.Create(this, IDD_MAIN_DIALOG_BAR, MAIN_DIALOG_BAR_STYLE, IDD_MAIN_DIALOG_BAR)) return -1;
  return 0;
}
