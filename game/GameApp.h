// This game's application: its identity (game code "ferq", port 21728, version 1.0), the
// objects it owns for the whole process (the connection, the notification dispatcher, the
// table data and the operations they call back), its GAMESET settings, and the main window
// class. The single global object is built before main.
#pragma once

#include "game/GameAppServicesAdapter.h"
#include "net/GameNotifyEx.h"
#include "net/GameRequest.h"
#include "voFrameNT/CGameInfoEx.h"
#include "voFrameNT/GameWinApp.h"

class CGameApp : public CGameWinApp {
  DECLARE_DYNAMIC(CGameApp)
 public:
  // Builds the connection, the dispatcher and the table data, and registers the
  // application's operations for them (until the object is destroyed).
  CGameApp();

  // GAMESET, the framework's start-up, then the main window.
  BOOL InitInstance() override;
  // GAMESET written back, then the framework's exit.
  int ExitInstance() override;
  BOOL CreateMainFrame() override;
  Tarvex::CGameBase* CreateGameFrame() override;

  int GetChairCount() const override { return 4; }
  // The members, with this game's types: the framework and the network layer reach the same
  // objects through the base types.
  CGameRequest* GetGameConnect() override { return &m_Connect; }
  CGameNotifyEx* GetGameNotify() override { return &m_Notify; }
  CGameInfoEx* GetGameInfo() override { return &m_GameInfo; }
  BOOL IsQuickCatch() override { return m_nQuickCatch != 0 ? TRUE : FALSE; }
  BOOL IsKeepSilence() override { return m_nKeepSilence; }

  int GetSoundEffect() const { return m_nSoundEffect; }
  int GetBKMusic() const { return m_nBKMusic; }
  int GetBKVolume() const { return m_nBKVolume; }
  int GetSoundVolume() const { return m_nSoundVolume; }
  int GetRejectKanPaiAsk() const { return m_nRejectKanPaiAsk; }

  // The charge page's address, as the server last named it (at most 259 bytes); a null
  // text leaves it as it is.
  void SetChargeUrl(const char* address);
  const CString& GetChargeUrl() const { return m_strChargeUrl; }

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
  CString m_strChargeUrl;
  CGameRequest m_Connect;
  CGameNotifyEx m_Notify;
  CGameInfoEx m_GameInfo;
  // Last: registered after the objects it hands out exist, forgotten before they go.
  CGameAppServicesAdapter m_Services{*this};
};
