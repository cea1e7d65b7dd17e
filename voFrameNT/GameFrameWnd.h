// The application's main window: the engine's host window with the client's duties towards
// the hall and the game server. It takes the hall's blocks (WM_COPYDATA), turns the enter
// data into the application's records and then enters the table (34225), hands every server
// push relayed by the communication thread (2025) to the notification chain under the engine
// frame lock, watches the hall, keeps the connection alive with a pulse, downloads the match
// notice, and runs the close path that asks the server to let the player leave and tells the
// hall that the game closed.
//
// UI thread only (the notice download's thread touches only its own record).
#pragma once

#include <list>
#include <memory>

#include "engine/TarvexWnd.h"
#include "voFrameNT/NotifyDownload.h"
#include "voFrameNT/PlayerRecords.h"

class CGameWinApp;
class CMainWndFrameSink;
struct REQUEST;
struct SOCKET_CONTEXT;

// Hall blocks (WM_COPYDATA kinds) taken by the main window; all arrive enciphered.
constexpr ULONG_PTR COPYDATA_ENTER_DATA = 1;
constexpr ULONG_PTR COPYDATA_LOOKER_ON = 4;
constexpr ULONG_PTR COPYDATA_PLAYER_LEFT = 6;
constexpr ULONG_PTR COPYDATA_SHOW_PLAYER = 7;
constexpr ULONG_PTR COPYDATA_HALL_EXTRA = 13;

// The hall's word that a player left a table (kind 6, 16 bytes after deciphering).
struct HALL_PLAYER_LEFT {
  uint32_t dwHallWnd;
  int32_t nUserID;
  int32_t nTableNO;
  int32_t nChairNO;
};
static_assert(sizeof(HALL_PLAYER_LEFT) == 16);
static_assert(offsetof(HALL_PLAYER_LEFT, nUserID) == 4 && offsetof(HALL_PLAYER_LEFT, nTableNO) == 8);
static_assert(offsetof(HALL_PLAYER_LEFT, nChairNO) == 12);

// Window messages of the main window.
constexpr UINT WM_GAME_ENTER = 34225;

// Timers of the main window.
constexpr UINT_PTR TIMER_MAIN_HALL_WATCH = 1;
constexpr UINT_PTR TIMER_MAIN_NOTIFY_DOWNLOAD = 2;
constexpr UINT_PTR TIMER_MAIN_CLOSE_DELAY = 3;
constexpr UINT_PTR TIMER_MAIN_PULSE = 5;
constexpr UINT MAIN_HALL_WATCH_MS = 1000;
constexpr UINT MAIN_CLOSE_DELAY_MS = 3000;
constexpr int DEFAULT_PULSE_SECONDS = 60;

class CGameFrameWnd : public Tarvex::CTarvexWnd {
  DECLARE_DYNCREATE(CGameFrameWnd)
 public:
  CGameFrameWnd() = default;
  ~CGameFrameWnd() override;

  // Creates the window with its own class (double clicks, arrow cursor, button-face
  // background); PreCreateWindow replaces the style and places it over the work area.
  BOOL CreateWnd(LPCTSTR windowName, DWORD style, DWORD exStyle, const RECT& rect, CWnd* parent) override;

  // The window's dialog bar; null here.
  virtual CWnd* GetDialogBar() { return nullptr; }
  // (Re)starts the pulse timer with seconds x 1000 ms; the timer id (0 on failure).
  virtual UINT_PTR StartPulseTimer(int seconds);
  virtual UINT_PTR StartDefaultPulseTimer() { return StartPulseTimer(DEFAULT_PULSE_SECONDS); }
  virtual void ReservedHook() {}
  // The connection closed or failed: the connection is closed and the leave box says so.
  virtual void OnServerDisconnected();
  // A player of the own table left (kind 6): the text for 3 s, then the close delay.
  virtual void OnPlayerLeft(const HALL_PLAYER_LEFT& record);

  // The table-open flag: set from construction; cleared once a hand was ended because a
  // player quit. While clear, player-left blocks are ignored and the close delay ends
  // without closing the window.
  BOOL IsTableOpen() const { return m_bTableOpen; }
  void ClearTableOpen() { m_bTableOpen = FALSE; }

  // Enter data of the hall (deciphered): the records are filled and 34225 posted; else the
  // failure text for 2 s and WM_CLOSE.
  virtual void InitGameFromHall(const BYTE* data, int length);
  virtual void InitMatchFromHall(const BYTE* data, int length);
  // Starts one notice download unless one is still running.
  virtual void StartNotifyDownload();
  // Downloads started and not yet destroyed with the window (for tests).
  size_t GetNotifyDownloadCount() const { return m_Downloads.size(); }

 protected:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnGetMinMaxInfo(MINMAXINFO* info) override;
  int OnCreate(LPCREATESTRUCT createStruct) override;
  BOOL OnCopyData(CWnd* wnd, COPYDATASTRUCT* data) override;
  void OnTimer(UINT_PTR id) override;
  void OnDestroy() override;
  void OnClose() override;
  void OnSettingChange(UINT flags, LPCTSTR section) override;

  virtual LRESULT OnEnterGame(WPARAM wParam, LPARAM lParam);
  virtual LRESULT OnNotifyFileDone(WPARAM wParam, LPARAM lParam);
  virtual LRESULT OnBrowserDone(WPARAM wParam, LPARAM lParam);
  virtual LRESULT OnGameNotify(WPARAM wParam, LPARAM lParam);

  // Hall blocks after deciphering, each checked against the length its record needs.
  virtual void OnLookerOnBlock(const BYTE* data, int length);
  virtual void OnPlayerLeftBlock(const BYTE* data, int length);
  virtual void OnShowPlayerBlock(const BYTE* data, int length);

  // The game frame's side of the window, or null without one.
  CMainWndFrameSink* GetFrameSink();
  // Sleeps after a failed enter data (a test replaces it).
  virtual void PauseAfterFailure(DWORD milliseconds) { Sleep(milliseconds); }

 private:
  void FailEnterData(const char* text);
  void KillRunningTimers();
  // The leave request (201125) and, when the server lets the player go, the window closes.
  void LeaveAndClose(CGameWinApp& app);

  std::list<std::shared_ptr<NOTIFY_DOWNLOAD>> m_Downloads;
  UINT_PTR m_nHallWatchTimer = 0;
  UINT_PTR m_nNotifyTimer = 0;
  UINT_PTR m_nCloseDelayTimer = 0;
  UINT_PTR m_nPulseTimer = 0;
  BOOL m_bTableOpen = TRUE;
};
