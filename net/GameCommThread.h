// The communication thread: the thread the socket client posts every server push to. It
// relays each push to the main window while holding the notification mutex, so that a UI
// section that holds the mutex delays pushes without losing or reordering them; it owns the
// wait dialog. Started by the application before it connects, ended at exit.
#pragma once

#include <atomic>

#include "port/mfc.h"

class CGameCommDlg;

class CGameCommThread : public CWinThread {
  DECLARE_DYNCREATE(CGameCommThread)
 public:
  // Not auto-deleting: the application waits for the thread handle and deletes the object.
  CGameCommThread();
  ~CGameCommThread() override;

  // On the thread: the hidden main window and the hidden wait dialog.
  BOOL InitInstance() override;
  // Frees the pushes still queued.
  int ExitInstance() override;
  // The thread messages 2025, 34125, 34126 and 34128.
  BOOL PreTranslateMessage(MSG* pMsg) override;

  // Any thread: the thread gives up a relay waiting for the mutex (freeing that push) and
  // ends at its next message; the application also posts 34126.
  void RequestStop() { m_bStopping = true; }
  // Any thread. The wait dialog's window (null until the thread has made it).
  HWND GetWaitDialogWnd() const { return m_hWaitDlg.load(); }
  // Any thread. The window that receives relayed pushes (null until 34125).
  HWND GetNotifyWnd() const { return m_hNotifyWnd.load(); }

 protected:
  // Posts the push to the notify window under the mutex, or frees it when there is no
  // window, the post fails, or the thread is asked to stop while it waits.
  virtual void RelayNotify(WPARAM wParam, LPARAM lParam);
  void ShowWaitText(char* text, int seconds);
  void EndThread();

  std::atomic<bool> m_bStopping{false};
  std::atomic<HWND> m_hNotifyWnd{nullptr};
  std::atomic<HWND> m_hWaitDlg{nullptr};
  CWnd* m_pHiddenWnd = nullptr;
  CGameCommDlg* m_pWaitDlg = nullptr;
};
