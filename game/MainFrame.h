// This game's main window: the framework's main window as it stands. The game adds only a
// zero-height dialog bar, which has no visible part and no use on this platform, so the
// window is the framework's own (style, work area, hall watch, timers and close path).
#pragma once

#include "voFrameNT/GameFrameWnd.h"

class CMainFrame : public CGameFrameWnd {
  DECLARE_DYNCREATE(CMainFrame)
 public:
  CMainFrame() = default;
};
