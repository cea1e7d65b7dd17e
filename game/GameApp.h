// This game's application: its identity (game code "ferq", port 21728, version 1.0), the
// connection it owns for the whole process, its GAMESET settings, and the main window class.
// The single global object is built before main.
#pragma once

#include "net/GameConnect.h"
#include "voFrameNT/GameWinApp.h"

class CGameApp : public CGameWinApp {
  DECLARE_DYNAMIC(CGameApp)
 public:
  CGameApp();

  // GAMESET, the framework's start-up, then the main window.
  BOOL InitInstance() override;
  // GAMESET written back, then the framework's exit.
  int ExitInstance() override;
  BOOL CreateMainFrame() override;
  Tarvex::CGameBase* CreateGameFrame() override;

  int GetChairCount() const override { return 4; }
  CGameConnect* GetGameConnect() override { return &m_Connect; }
  BOOL IsQuickCatch() override { return m_nQuickCatch != 0 ? TRUE : FALSE; }
  BOOL IsKeepSilence() override { return m_nKeepSilence; }

  int GetSoundEffect() const { return m_nSoundEffect; }
  int GetBKMusic() const { return m_nBKMusic; }
  int GetBKVolume() const { return m_nBKVolume; }
  int GetSoundVolume() const { return m_nSoundVolume; }
  int GetRejectKanPaiAsk() const { return m_nRejectKanPaiAsk; }

  // Section GAMESET of the game ini (every key 0 when absent).
  void LoadGameSettings();
  void SaveGameSettings();

 private:
  int m_nQuickCatch = 0;
  int m_nBKMusic = 0;
  int m_nSoundEffect = 0;
  int m_nBKVolume = 0;
  int m_nSoundVolume = 0;
  int m_nKeepSilence = 0;
  int m_nRejectKanPaiAsk = 0;
  // The connection of this game (the request senders of the layers above come with it).
  CGameConnect m_Connect;
};
