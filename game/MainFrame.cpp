#include "game/MainFrame.h"

#include "voFrameNT/GameWinApp.h"

using Tarvex::CTarvexWnd;
IMPLEMENT_DYNCREATE(CMainFrame, CTarvexWnd)

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style = WS_POPUP | WS_CLIPCHILDREN | WS_MAXIMIZE | WS_SYSMENU | WS_MINIMIZEBOX;
  RECT work = {};
  SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  cs.x = work.left;
  cs.y = work.top;
  cs.cx = work.right - work.left;
  cs.cy = work.bottom - work.top;
  return Tarvex::CTarvexWnd::PreCreateWindow(cs);
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (Tarvex::CTarvexWnd::OnCreate(lpCreateStruct) == -1) return -1;
  SetTimer(TIMER_HALL_WATCH, HALL_WATCH_PERIOD_MS);
  return 0;
}

void CMainFrame::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == TIMER_HALL_WATCH) {
    CGameWinApp* app = GetGameApp();
    // The hall went away: nobody is left to play for. No notice, no leave request. Only a
    // hall that was named can go away (handle 0: started without one).
    const HWND hall = app != nullptr ? app->GetHallWnd() : nullptr;
    if (hall != nullptr && !app->IsOffline() && !IsWindow(hall)) PostQuitMessage(0);
    return;
  }
  Tarvex::CTarvexWnd::OnTimer(nIDEvent);
}

void CMainFrame::OnClose() {
  if (CGameWinApp* app = GetGameApp()) {
    app->NotifyHallGameClosed(GetSafeHwnd());
    app->EndCommThread();
  }
  Tarvex::CTarvexWnd::OnClose();
}

void CMainFrame::OnDestroy() {
  KillTimer(TIMER_HALL_WATCH);
  Tarvex::CTarvexWnd::OnDestroy();
}
