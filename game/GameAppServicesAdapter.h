// The application's operations for the request senders and the notification chain, answered
// by this game's application object: its records, table data and dispatcher, its windows and
// boxes, and the engine objects of the scene found by name ("MainGame", "SubSystem" and the
// root frame). An object that takes the chain's calls itself (it derives from the sink
// interface) gets them; any other engine object of that name gets the chain's engine
// messages through its OnEvent; without the object nothing happens.
//
// The application's own handlers of the enter and log-on replies and of the hand results
// are not written yet: until they are, those operations change nothing here (the table data
// has been stored by the connection by then).
//
// UI thread only. The object registers itself on construction and forgets itself when
// destroyed; the sink pointers it answers are valid until the next call.
#pragma once

#include "game/EngineObjectSinks.h"
#include "net/GameAppServices.h"

class CGameApp;
namespace Tarvex {
class CGameBase;
class PObject;
}  // namespace Tarvex

class CGameAppServicesAdapter : public CGameAppServices {
 public:
  explicit CGameAppServicesAdapter(CGameApp& app);
  ~CGameAppServicesAdapter() override;
  CGameAppServicesAdapter(const CGameAppServicesAdapter&) = delete;
  CGameAppServicesAdapter& operator=(const CGameAppServicesAdapter&) = delete;

  CGameRecords& GetRecords() override;
  CGameInfoEx& GetGameInfo() override;
  CGameNotify* GetGameNotify() override;

  CString GetGameName() override;
  CString GetGameCode() override;
  BOOL IsQuickCatch() override;
  BOOL IsMatch() override;
  BOOL IsRejectKanPaiAsk() override;
  void GetMachineUniqueID(char* out) override;

  HWND GetMainWindow() override;
  HWND GetHallWindow() override;
  void BringMainWindowToFront() override;
  void ClearPlayerLeftFlag() override;

  void SetRunningGame(BOOL running) override;
  void SetGameStarted() override;
  void SetGameEnded() override;
  void CloseConnection() override;

  void OnEnterGameOK(const BYTE* data, int length) override;
  void OnEnterGameOKPlayers(const BYTE* data, int length) override;
  void OnEnterGameOKTable(const BYTE* data, int length) override;
  void OnLogonTableOK(const BYTE* data, int length) override;
  void OnMatchNotSignedUp(const BYTE* data, int length) override;
  void ShowErrorAndQuit(const BYTE* data, int length) override;
  void OnMatchWashout(const BYTE* data, int length) override;
  void OnMatchStarted(const BYTE* data, int length) override;
  void OnMatchEnded(const BYTE* data, int length) override;
  void OnMatchSystemCancelled(const BYTE* data, int length) override;
  void OnMatchSelfCancelled(const BYTE* data, int length) override;
  void OnMatchWaitSignUpCheck(const BYTE* data, int length) override;
  void OnMatchSystemRejected(const BYTE* data, int length) override;
  void OnMatchLate(const BYTE* data, int length) override;
  void OnCarrySilverTooLittle(const BYTE* data, int length) override;
  void OnCarrySilverTooMuch(const BYTE* data, int length) override;

  void ApplyGameResult(const BYTE* data, int length) override;
  void UpdatePlayerStats(const BYTE* data, int length) override;
  void SetPlayerSilver(const BYTE* data, int length) override;
  void SetPlayerScore(const BYTE* data, int length) override;
  void OnPlayerMoneyChanged(const BYTE* data, int length) override;
  void OnPlayerMoneyChangedEx(const BYTE* data, int length) override;
  void SetPlayerNames(const BYTE* data, int length) override;
  BOOL UpdatePlayerValue(const BYTE* data, int length) override;
  BOOL UpdatePlayerFlag(const BYTE* data, int length) override;
  void SetAdvertPage(const char* address) override;
  void SetChargeUrl(const char* address) override;

  void AddChatText(const char* text) override;
  void ShowLeaveBox(const char* text, int seconds, int icon, const char* emoticon) override;
  void ShowLeaveBoxEx(const char* title, const char* text, int seconds, const char* okText,
                      const char* cancelText) override;
  void ShowWaitText(const char* text, BOOL show) override;

  CGameViewNotifySink* GetMainGame() override;
  CSubSystemNotifySink* GetSubSystem() override;
  CGameFrameNotifySink* GetGameFrame() override;

 private:
  // The engine's root object of the main window, or null.
  Tarvex::CGameBase* Root();
  Tarvex::PObject* FindSceneObject(const char* name);

  CGameApp& m_App;
  CViewObjectSink m_ViewObject;
  CPanelObjectSink m_PanelObject;
};
