// What the main window asks of the engine objects it hosts: the game frame (the engine's
// root object) and the side panel's advert bar. Those classes derive from these interfaces
// beside their engine bases; an object that does not is simply not asked. UI thread only.
#pragma once

#include "engine/TarvexMsg.h"
#include "port/win32_types.h"
#include "voFrameNT/PlayerRecords.h"

// The game frame's side of the hall's blocks, the close path and the window size.
class CMainWndFrameSink {
 public:
  virtual ~CMainWndFrameSink() = default;
  // Hall blocks. The record is the application's copy; read it during the call only.
  virtual void OnLookerEnter(const PLAYER_INFO& /*player*/) {}
  virtual void BuildPlayerBoard(const PLAYER_INFO& /*player*/) {}
  virtual BOOL IsPlayerBoardShownFor(int /*userID*/) { return FALSE; }
  // point: the cursor in the main window's client coordinates.
  virtual void PlacePlayerBoard(int /*userID*/, POINT /*point*/) {}
  // Close path.
  virtual void ShowSureQuitBoard() {}
  virtual void AskForcedQuit() {}
  // Boxes over the table (see CGameWinApp::ShowMessageBox and ShowLeaveBox).
  virtual void ShowMessageBox(const char* /*text*/, const Tarvex::TARVEX_MSG* /*ok*/,
                              const Tarvex::TARVEX_MSG* /*cancel*/, int /*seconds*/, int /*icon*/,
                              const char* /*emoticon*/) {}
  virtual void ShowLeaveBox(const char* /*text*/, int /*seconds*/, int /*icon*/, const char* /*emoticon*/) {}
  // Window size: the fitted flag (the frame fills the work area) and the frame's own size.
  virtual BOOL IsFitted() { return TRUE; }
  virtual int GetNormalWidth() { return 0; }
  virtual int GetNormalHeight() { return 0; }
  virtual void ToggleFitWindow() {}
};

// The advert bar ("AdvertBar", a child of the side panel).
class CAdvertPageSink {
 public:
  virtual ~CAdvertPageSink() = default;
  virtual void LoadAdvertPage() = 0;
};
