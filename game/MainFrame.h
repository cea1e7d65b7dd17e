// This game's main window: the framework's main window with one dialog bar, a zero-height
// strip built from dialog resource 141 that holds a single push button. The window is
// otherwise the framework's own (style, work area, hall watch, timers and close path).
#pragma once

#include "port/mfc.h"
#include "voFrameNT/GameFrameWnd.h"

constexpr UINT IDD_MAIN_DIALOG_BAR = 141;       // the bar's template and its control id
constexpr int IDC_MAIN_BAR_BUTTON = 1046;
constexpr UINT MAIN_DIALOG_BAR_STYLE = 0x2830;  // top, bottom border, tool tips, fly-by

class CMainFrame : public CGameFrameWnd {
  DECLARE_DYNCREATE(CMainFrame)
 public:
  CMainFrame() = default;

  // Puts the bar's template under dialog resource 141 (replacing one there). Creation does
  // this itself when no resource 141 exists.
  static void RegisterBarTemplate();
  // The dialog bar; a window only once creation succeeded.
  CWnd* GetDialogBar() override { return &m_wndDialogBar; }

 protected:
  // The framework's creation, then the bar; -1 (no window) when the bar cannot be built.
  int OnCreate(LPCREATESTRUCT createStruct) override;

 private:
  CDialogBar m_wndDialogBar;
};
