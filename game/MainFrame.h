// This game's main window: the engine's host window over the desktop work area. It watches
// the hall window once a second and ends the client when the hall is gone, and it tells the
// hall that the game closed when it is closed.
#pragma once

#include "voFrameNT/GameFrameWnd.h"

constexpr UINT_PTR TIMER_HALL_WATCH = 1;
constexpr UINT HALL_WATCH_PERIOD_MS = 1000;

class CMainFrame : public CGameFrameWnd {
  DECLARE_DYNCREATE(CMainFrame)
 public:
  CMainFrame() = default;

 protected:
  // Pop-up, clip children, maximised, system menu, minimise box, over the work area.
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
  void OnTimer(UINT_PTR nIDEvent) override;
  void OnClose() override;
  void OnDestroy() override;
};
