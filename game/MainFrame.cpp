#include "game/MainFrame.h"

IMPLEMENT_DYNCREATE(CMainFrame, CGameFrameWnd)
