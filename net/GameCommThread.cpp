#include "net/GameCommThread.h"

#include "net/GameCommDlg.h"
#include "net/ombpack/ombpack.h"
#include "voFrameNT/GameWinApp.h"
#include "voFrameNT/StaticTables.h"

IMPLEMENT_DYNCREATE(CGameCommThread, CWinThread)

namespace {

// How often a relay that waits for the mutex looks at the stop request.
constexpr DWORD kStopPollMs = 50;

}  // namespace

CGameCommThread::CGameCommThread() { m_bAutoDelete = FALSE; }

CGameCommThread::~CGameCommThread() {
  delete m_pWaitDlg;
  delete m_pHiddenWnd;
}

BOOL CGameCommThread::InitInstance() {
  m_pHiddenWnd = new CWnd;
  if (!m_pHiddenWnd->CreateEx(0, AfxRegisterWndClass(0), "", 0, 0, 0, 0, 0, nullptr, nullptr)) return FALSE;
  m_pMainWnd = m_pHiddenWnd;
  m_pWaitDlg = new CGameCommDlg;
  if (m_pWaitDlg->CreateHidden(m_pHiddenWnd)) m_hWaitDlg = m_pWaitDlg->GetSafeHwnd();
  return TRUE;
}

int CGameCommThread::ExitInstance() {
  // Pushes still queued have no reader any more.
  MSG msg;
  while (PeekMessage(&msg, nullptr, WM_OMB_NOTIFY, WM_OMB_NOTIFY, PM_REMOVE)) {
    OMB_FreeNotify(reinterpret_cast<SOCKET_CONTEXT*>(msg.wParam), reinterpret_cast<REQUEST*>(msg.lParam));
  }
  m_hWaitDlg = nullptr;
  return CWinThread::ExitInstance();
}

BOOL CGameCommThread::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->hwnd != nullptr) return CWinThread::PreTranslateMessage(pMsg);
  switch (pMsg->message) {
    case WM_OMB_NOTIFY:
      RelayNotify(pMsg->wParam, pMsg->lParam);
      return TRUE;
    case TM_COMM_SET_NOTIFY_WND:
      m_hNotifyWnd = reinterpret_cast<HWND>(pMsg->wParam);
      return TRUE;
    case TM_COMM_SHOW_WAIT_TEXT:
      ShowWaitText(reinterpret_cast<char*>(pMsg->wParam), static_cast<int>(pMsg->lParam));
      return TRUE;
    case TM_COMM_END_THREAD:
      EndThread();
      return TRUE;
    default:
      return CWinThread::PreTranslateMessage(pMsg);
  }
}

void CGameCommThread::RelayNotify(WPARAM wParam, LPARAM lParam) {
  auto* context = reinterpret_cast<SOCKET_CONTEXT*>(wParam);
  auto* request = reinterpret_cast<REQUEST*>(lParam);
  const int id = request != nullptr ? request->head.nRequest : 0;
  if (m_bStopping) {
    OMB_FreeNotify(context, request);
    return;
  }
  CSingleLock lock(&g_NotifyMutex);
  CGameWinApp* app = GetGameApp();
  if (app == nullptr || app->NeedNotifyLock(id)) {
    // Waits in steps so that a stop request ends the wait: the UI thread may hold the
    // mutex for seconds, and the end must not wait for it.
    while (!lock.Lock(kStopPollMs)) {
      if (m_bStopping) {
        OMB_FreeNotify(context, request);
        return;
      }
    }
  }
  const HWND target = m_hNotifyWnd.load();
  // Until the main window exists, and when the post fails, nobody would free them.
  if (m_bStopping || target == nullptr || !IsWindow(target) || !::PostMessage(target, WM_OMB_NOTIFY, wParam, lParam)) {
    OMB_FreeNotify(context, request);
  }
  lock.Unlock();
}

void CGameCommThread::ShowWaitText(char* text, int seconds) {
  if (m_pWaitDlg != nullptr && m_pWaitDlg->GetSafeHwnd() != nullptr) {
    if (text != nullptr) {
      m_pWaitDlg->ShowText(text, seconds);
    } else {
      m_pWaitDlg->HideText();
    }
  }
  delete[] text;
}

void CGameCommThread::EndThread() {
  m_hWaitDlg = nullptr;
  if (m_pWaitDlg != nullptr && m_pWaitDlg->GetSafeHwnd() != nullptr) m_pWaitDlg->DestroyWindow();
  // Destroying the main window posts WM_QUIT: the loop ends with exit code 0.
  if (m_pHiddenWnd != nullptr && m_pHiddenWnd->GetSafeHwnd() != nullptr) {
    m_pHiddenWnd->DestroyWindow();
  } else {
    AfxPostQuitMessage(0);
  }
}
