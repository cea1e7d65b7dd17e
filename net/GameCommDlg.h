// The wait dialog of the communication thread: one line of text over a moving wait bar,
// shown and hidden by the thread's messages, and the window that receives the hall's sign
// answers. Created and driven only on the communication thread, so it keeps animating while
// the UI thread waits in a request.
#pragma once

#include <atomic>

#include "port/mfc.h"
#include "voFrameNT/C3DWaitBar.h"

constexpr UINT IDD_COMM_WAIT_DIALOG = 142;
constexpr int IDC_COMM_WAIT_BAR = 1008;
constexpr int IDC_COMM_WAIT_TEXT = 1009;
constexpr UINT WM_COMM_DLG_SKIN = 34228;        // wParam: new[] skin ini path, freed by the dialog
constexpr UINT_PTR TIMER_WAIT_TEXT_HIDE = 100;
constexpr UINT WAIT_BAR_PERIOD_MS = 200;

class CGameCommDlg : public CDialog {
  DECLARE_DYNAMIC(CGameCommDlg)
 public:
  CGameCommDlg();
  ~CGameCommDlg() override;

  // Registers dialog resource 142 (once per process).
  static void RegisterTemplate();
  // Modeless and hidden, owned by `parent`.
  BOOL CreateHidden(CWnd* parent);
  // Shows the text (redraw, foreground); with seconds > 0 it hides itself after that time.
  void ShowText(const char* text, int seconds);
  void HideText();
  C3DWaitBar& GetWaitBar() { return m_WaitBar; }
  // The skin's background bitmap (NULL when the skin names none or it cannot be read) and
  // the wait bar's colours, as the last skin load left them.
  HBITMAP GetBackgroundBitmap() const { return m_hBkBitmap; }
  COLORREF GetBarForeground() const { return m_clrBarFg; }
  COLORREF GetBarBackground() const { return m_clrBarBg; }

 protected:
  BOOL OnInitDialog() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct) override;
  void OnTimer(UINT_PTR nIDEvent) override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* pDC) override;
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
  void OnDestroy() override;
  void OnOK() override {}
  void OnCancel() override {}

 private:
  void LoadSkin(const char* skinIniPath);
  void LoadBackground();
  void DrawBackground(CDC& dc);

  C3DWaitBar m_WaitBar;
  CString m_strSkinIni;
  HBITMAP m_hBkBitmap = nullptr;
  COLORREF m_clrBarFg = 0x1A462E;
  COLORREF m_clrBarBg = 0x429473;
  UINT_PTR m_nHideTimer = 0;
};
