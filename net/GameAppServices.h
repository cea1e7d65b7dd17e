// The application's operations that the request senders and the notification chain call:
// its records and table data, the replies it takes over, the texts it shows and the objects
// it owns. The application registers one object at start-up (an adapter over itself) and
// keeps it for the life of the process; tests register a recording fake.
// UI thread only. Every block passed here comes with its length and is the caller's: an
// operation reads it during the call only and never past the length.
#pragma once

#include "port/mfc.h"
#include "port/win32.h"

class CGameRecords;
class CGameInfoEx;
class CGameNotify;
class CGameViewNotifySink;
class CSubSystemNotifySink;
class CGameFrameNotifySink;

class CGameAppServices {
 public:
  virtual ~CGameAppServices() = default;

  // ---- Records, table data, dispatcher ----
  virtual CGameRecords& GetRecords() = 0;
  virtual CGameInfoEx& GetGameInfo() = 0;
  virtual CGameNotify* GetGameNotify() = 0;

  // ---- Identity and settings ----
  virtual CString GetGameName() = 0;  // shown in the safe-box texts
  virtual CString GetGameCode() = 0;  // as the application was built with it
  virtual BOOL IsQuickCatch() = 0;
  virtual BOOL IsMatch() = 0;
  virtual BOOL IsRejectKanPaiAsk() = 0;
  // The machine id: at most 31 characters and the terminator in out[32].
  virtual void GetMachineUniqueID(char* out) = 0;

  // ---- Windows ----
  virtual HWND GetMainWindow() = 0;  // null before it exists and after it is gone
  virtual HWND GetHallWindow() = 0;
  virtual void BringMainWindowToFront() = 0;
  // A player's departure reported by the hall no longer closes the window.
  virtual void ClearPlayerLeftFlag() = 0;

  // ---- State ----
  virtual void SetRunningGame(BOOL running) = 0;
  virtual void SetGameStarted() = 0;
  virtual void SetGameEnded() = 0;
  virtual void CloseConnection() = 0;

  // ---- Replies of entering and of the match log-on ----
  virtual void OnEnterGameOK(const BYTE* data, int length) = 0;
  virtual void OnEnterGameOKPlayers(const BYTE* data, int length) = 0;
  virtual void OnEnterGameOKTable(const BYTE* data, int length) = 0;
  virtual void OnLogonTableOK(const BYTE* data, int length) = 0;
  virtual void OnMatchNotSignedUp(const BYTE* data, int length) = 0;
  virtual void ShowErrorAndQuit(const BYTE* data, int length) = 0;
  virtual void OnMatchWashout(const BYTE* data, int length) = 0;
  virtual void OnMatchStarted(const BYTE* data, int length) = 0;
  virtual void OnMatchEnded(const BYTE* data, int length) = 0;
  virtual void OnMatchSystemCancelled(const BYTE* data, int length) = 0;
  virtual void OnMatchSelfCancelled(const BYTE* data, int length) = 0;
  virtual void OnMatchWaitSignUpCheck(const BYTE* data, int length) = 0;
  virtual void OnMatchSystemRejected(const BYTE* data, int length) = 0;
  virtual void OnMatchLate(const BYTE* data, int length) = 0;
  virtual void OnCarrySilverTooLittle(const BYTE* data, int length) = 0;
  virtual void OnCarrySilverTooMuch(const BYTE* data, int length) = 0;

  // ---- Record updates behind notifications ----
  virtual void ApplyGameResult(const BYTE* data, int length) = 0;
  virtual void UpdatePlayerStats(const BYTE* data, int length) = 0;
  virtual void SetPlayerSilver(const BYTE* data, int length) = 0;
  virtual void SetPlayerScore(const BYTE* data, int length) = 0;
  virtual void OnPlayerMoneyChanged(const BYTE* data, int length) = 0;
  virtual void OnPlayerMoneyChangedEx(const BYTE* data, int length) = 0;
  virtual void SetPlayerNames(const BYTE* data, int length) = 0;
  // TRUE when the record changed (then the view and panel are told).
  virtual BOOL UpdatePlayerValue(const BYTE* data, int length) = 0;
  virtual BOOL UpdatePlayerFlag(const BYTE* data, int length) = 0;
  // The advert page address (at most 255 bytes) and this game's charge address.
  virtual void SetAdvertPage(const char* address) = 0;
  virtual void SetChargeUrl(const char* address) = 0;

  // ---- Texts (each does nothing while the main window or the frame is missing) ----
  // One chat-box line in markup, ending in "\r\n" or "\n".
  virtual void AddChatText(const char* text) = 0;
  virtual void ShowLeaveBox(const char* text, int seconds, int icon, const char* emoticon) = 0;
  virtual void ShowLeaveBoxEx(const char* title, const char* text, int seconds, const char* okText,
                              const char* cancelText) = 0;
  virtual void ShowWaitText(const char* text, BOOL show) = 0;

  // ---- Objects of the scene (null when absent) ----
  virtual CGameViewNotifySink* GetMainGame() = 0;
  virtual CSubSystemNotifySink* GetSubSystem() = 0;
  virtual CGameFrameNotifySink* GetGameFrame() = 0;
};

// The registered application; null before SetGameAppServices and in a process without one.
CGameAppServices* GetGameAppServices();
// Registers (or, with null, forgets) the application. Not owned.
void SetGameAppServices(CGameAppServices* services);
