// The application class of the framework and the owner of the process: it reads the hall's
// command line, prepares sockets and the communication thread, connects to the game server
// and checks the version before any window exists, creates the main window with the engine,
// tells the hall about the window and about the end of the game, and relaunches itself after
// a network fault. Exactly one object exists (a derived application, built before main).
//
// UI thread only, except where a declaration says otherwise. The derived applications return
// their own connection, table data and frame classes from the virtual getters and factories.
#pragma once

#include <map>
#include <vector>

#include "engine/TarvexMsg.h"
#include "port/mfc.h"
#include "port/win32.h"
#include "voFrameNT/CGameRecords.h"
#include "voFrameNT/GameCommandLine.h"
#include "voFrameNT/HallNotice.h"
#include "voFrameNT/HallSignRequests.h"

class CGameConnect;
class CGameNotify;
class CGameCommThread;
namespace Tarvex {
class CGameBase;
class CTarvexWnd;
}  // namespace Tarvex

// Thread messages of the communication thread.
constexpr UINT TM_COMM_SET_NOTIFY_WND = 34125;  // wParam: the window that receives relayed pushes
constexpr UINT TM_COMM_END_THREAD = 34126;
constexpr UINT TM_COMM_SHOW_WAIT_TEXT = 34128;  // wParam: new[] text (the thread frees it) or 0; lParam: seconds

// One activity page of the activity configuration.
struct ACTIVITY_PAGE {
  int nWidth = 0;
  int nHeight = 0;
  CString strPage;
};

// The work-area width from which the 2K screen class applies.
constexpr int SCREEN_2K_MIN_WIDTH = 2000;

class CGameWinApp : public CWinApp, public CGameRecords {
  DECLARE_DYNAMIC(CGameWinApp)
 public:
  // Clears the records, sets own chair and table to -1, reads [Test] IsMatch of the game ini
  // and the [CommColors] colours of the skin ini. Touches no network.
  CGameWinApp(const char* gameCode, int defaultPort, int verMajor, int verMinor);
  ~CGameWinApp() override;

  // Network log, command line, sockets, communication thread, connection and version check.
  // FALSE ends the process (its message has been shown and the hall told where it applies).
  BOOL InitInstance() override;
  // Network log off, socket window class off, the connection closed, the communication
  // thread ended; then the class library's exit. 1 when the start-up failed.
  int ExitInstance() override;

  // ---- Start-up pieces (each virtual so that the layers above can take part) ----
  virtual BOOL ParseCommandLine();
  virtual BOOL ConnectGameServer();
  // The main window with the engine over the work area; tells the thread and the hall.
  virtual BOOL CreateMainFrame();
  // The engine's root object (null: an empty engine); the derived application's frame.
  virtual Tarvex::CGameBase* CreateGameFrame();
  // 34125 to the communication thread; 37144 (match) or 37125 to the hall when it exists.
  virtual void NotifyHallFrameCreated(HWND hwnd);
  // The closing notice (kind 2, or 5 after a drop during a hand), sent with a 5000 ms limit
  // to the hall when it exists; nothing with restart-on-exit or offline set.
  virtual void NotifyHallGameClosed(HWND sender);
  // Stops the communication thread: asks it to stop and waits up to 1000 ms; a thread that
  // does not end in time is left to end on its own (it never blocks for long) and is forgotten.
  virtual void EndCommThread();
  // Offers to start the hall; FALSE when the hall is not installed or cannot be started.
  virtual BOOL StartGameHall();
  // Marks the client to start itself again; main does it after every thread has stopped.
  void SetRestartOnExit(BOOL restart) { m_bRestartOnExit = restart; }
  BOOL IsRestartOnExit() const { return m_bRestartOnExit; }
  // Starts this executable again with the 15 fields (looker-on 0, relaunched 1). Called by
  // main at the very end; TRUE when the new process was started.
  virtual BOOL RelaunchSelf();
  // The fields the relaunch passes (looker-on 0, relaunched 1), quoted.
  CString BuildRelaunchCommandLine();

  // ---- Wait text of the communication thread's wait dialog (any thread) ----
  void ShowWaitText(const char* text, BOOL show);
  // Posts a heap copy of the text with the seconds after which the dialog hides (0: stays).
  virtual void ShowWaitTextFor(const char* text, int seconds);
  // The user's sign from the hall: "" without a hall window, or when it does not answer
  // within 6000 ms.
  virtual CString GetHallSign();
  CHallSignRequests& GetHallSignRequests() { return m_SignRequests; }
  // The wait dialog's window (the target of the hall's sign answer); null before it exists.
  HWND GetWaitDialogWnd() const;

  // ---- Web addresses and hall requests (HallRequests.cpp) ----
  // The address with "uid=%d&sign=%s" appended when withSign is set; an empty sign (no
  // hall, no answer in time) still gives both parameters.
  virtual CString GetSignedUrl(const char* address, BOOL withSign);
  // The same; `sign` receives the sign used ("" when none was asked or given).
  virtual CString GetSignedUrlEx(const char* address, BOOL withSign, CString& sign);
  // The signed address of activity page kind 0-8 with its width and height; "" for another
  // kind (the hall is not asked) and when the hall gives no sign (a box says so for 3 s).
  virtual CString GetWebPageUrl(int kind, int& width, int& height);
  // Opens an http(s) address in the browser from a thread of its own, with the wait text
  // for up to 15 s; the sign goes only to hosts on the allowed-domain list. UI thread.
  virtual void OpenWebPage(const char* address, BOOL withSign);
  // HALL_OPEN_URL, enciphered, sent as kind 11 to the hall within 5000 ms; FALSE without a
  // hall window, else TRUE.
  virtual BOOL OpenUrlByHall(const char* address, int value);
  // Posts to the top-level window of class "GameHallFrame": the PostMessage result, or 0
  // when there is none.
  BOOL PostToHallFrame(UINT message, WPARAM wParam, LPARAM lParam);
  // Report page state, set by the activity bar's report flow.
  int GetReportSource() const { return m_nReportSource; }
  void SetReportSource(int source) { m_nReportSource = source; }
  int GetReportTabFlag() const { return m_nReportTabFlag; }
  void SetReportTabFlag(int flag) { m_nReportTabFlag = flag; }
  int GetReportUserID() const { return m_nReportUserID; }
  void SetReportUserID(int userID) { m_nReportUserID = userID; }

  // ---- Texts and boxes of the game frame (GameWinAppFrameCalls.cpp); nothing without one ----
  // A timed box over the table; ok/cancel (may be null) are sent when the button is used.
  virtual void ShowMessageBox(const char* text, const Tarvex::TARVEX_MSG* ok, const Tarvex::TARVEX_MSG* cancel,
                              int seconds, int icon, const char* emoticon);
  // A timed box whose OK quits the game.
  virtual void ShowLeaveBox(const char* text, int seconds, int icon, const char* emoticon);
  // One rich-text line for the side panel's chat box.
  virtual void AddChatText(const char* text);
  // Closes the connection to the game server (nothing is sent).
  virtual void CloseConnection();

  // ---- What the layers above supply (null or 0 here) ----
  int GetChairCount() const override = 0;
  virtual CGameNotify* GetGameNotify() { return nullptr; }
  virtual CGameConnect* GetGameConnect() { return nullptr; }
  virtual BOOL IsQuickCatch() { return FALSE; }
  virtual BOOL IsKeepSilence() { return FALSE; }
  // Whether a push waits for the notification mutex (every id does). Any thread.
  virtual BOOL NeedNotifyLock(int notifyID) { (void)notifyID; return TRUE; }

  // ---- Activity configuration (written by the connection) ----
  void LoadActivityButtonNames();
  int GetActivityButtonNameCount() const { return static_cast<int>(m_ActivityButtonNames.size()); }
  const std::vector<CString>& GetActivityButtonNames() const { return m_ActivityButtonNames; }
  void SetActivityEnabled(BOOL enabled) { m_bActivityEnabled = enabled ? TRUE : FALSE; }
  BOOL IsActivityEnabled() const { return m_bActivityEnabled; }
  void AddActivity(int index, int width, int height, const char* page);
  const std::vector<int>& GetActivities() const { return m_Activities; }
  const ACTIVITY_PAGE* GetActivityPage(int index) const;

  // ---- Command-line values ----
  CString GetServerHost() const { return m_Line.strServerHost; }
  int GetServerPort() const { return m_Line.nPort != 0 ? m_Line.nPort : m_nDefaultPort; }
  HWND GetHallWnd() const { return reinterpret_cast<HWND>(static_cast<uintptr_t>(m_Line.dwHallWnd)); }
  BOOL IsRelaunched() const { return m_Line.bRelaunched; }
  CString GetGameName() const { return m_Line.strGameName; }
  const GameCommandLine& GetCommandLineFields() const { return m_Line; }
  CString GetGameCode() const { return m_strGameCode; }
  int GetVerMajor() const { return m_nVerMajor; }
  int GetVerMinor() const { return m_nVerMinor; }
  int GetRequiredMajor() const { return m_nRequiredMajor; }
  int GetRequiredMinor() const { return m_nRequiredMinor; }

  // ---- Flags ----
  BOOL IsSmallScreen() const override { return m_bSmallScreen; }
  BOOL IsOffline() const { return m_bOffline; }
  BOOL IsReplayMode() const { return m_bReplayMode; }
  virtual void SetReplayMode(BOOL replay);
  virtual BOOL IsMatch() { return m_bMatch; }
  void SetDroppedWhilePlaying(BOOL dropped) { m_bDroppedWhilePlaying = dropped; }
  BOOL IsDroppedWhilePlaying() const { return m_bDroppedWhilePlaying; }
  // The playing flag: set when a hand starts or a running hand is entered, cleared when the
  // hand ends (by the notification chain).
  BOOL IsGamePlaying() const override { return m_bGamePlaying; }
  void SetGameStarted() { m_bGamePlaying = TRUE; }
  void SetGameEnded() { m_bGamePlaying = FALSE; }
  // The enter reply's running-game flag: 1 when a seated player entered a running hand.
  void SetRunningGame(BOOL running) { m_bRunningGame = running ? TRUE : FALSE; }
  BOOL IsRunningGame() const { return m_bRunningGame; }
  // The advert page address the server names (kept to 255 bytes); "" until one came.
  void SetAdvertPage(const char* address) { m_strAdvertPage = CString(address != nullptr ? address : "").Left(255); }
  const CString& GetAdvertPage() const { return m_strAdvertPage; }

  // ---- Paths (folders end in '\'; the port takes them as they are) ----
  CString GetAppDir() const;
  CString GetGameIniPath() const;
  // [SKIN] Path of the game ini when it names a file, else "skins\skin.ini" when it exists,
  // else "".
  CString GetSkinIniPath() const;
  // Hall files: "" when no hall is installed (never a path relative to the working folder).
  CString GetHallIniPath() const;
  CString GetUserDatPath() const;
  CString GetPortraitDir() const;
  CString GetCharacterDir(int n) const;
  CString GetTempDir() const;
  CString GetLastRecordPath() const override;

  // ---- Screen class ----
  // 0 on a work area narrower than 2000 pixels; else [SCREEN] Use2k of skins\skin.ini, read
  // once per process.
  virtual BOOL IsUse2K();
  int GetFontSize() { return IsUse2K() ? 15 : 12; }
  int ScaleFor2K(int n);

  // ---- Colours of the skin ini ----
  COLORREF GetAdvHeaderColor() const { return m_clrAdvHeader; }
  COLORREF GetAdvTextColor() const { return m_clrAdvText; }
  COLORREF GetAdvBkColor() const { return m_clrAdvBk; }
  COLORREF GetAdvGridColor() const { return m_clrAdvGrid; }
  COLORREF GetPlayerViewHeaderColor() const { return m_clrPlayerViewHeader; }
  COLORREF GetPlayerViewTextColor() const { return m_clrPlayerViewText; }
  COLORREF GetTitleTextColor() const { return m_clrTitleText; }

  // Records the server's versions from a failed version check, for the closing notice.
  void SetRequiredVersion(int major, int minor) { m_nRequiredMajor = major; m_nRequiredMinor = minor; }
  // The communication thread's id (0 without one).
  DWORD GetCommThreadID() const;
  CGameCommThread* GetCommThread() const { return m_pCommThread; }
  // The main window, or null before CreateMainFrame and after it was destroyed.
  Tarvex::CTarvexWnd* GetMainFrame() const { return m_pMainFrame; }

 protected:
  // CreateMainFrame with the given main window class (derived from CTarvexWnd).
  BOOL CreateMainFrameOf(CRuntimeClass* windowClass);
  void ReadSkinColors();
  // Enciphered WM_COPYDATA of `kind` to the hall (wParam 0), within 5000 ms.
  BOOL SendHallCopyData(int kind, const void* data, int length) override;
  // Sleeps on the port clock (tests advance a manual clock instead).
  virtual void PauseAfterFailure(DWORD milliseconds) { Sleep(milliseconds); }

  CString m_strGameCode;
  int m_nDefaultPort;
  int m_nVerMajor;
  int m_nVerMinor;
  GameCommandLine m_Line;
  int m_nRequiredMajor = 0;
  int m_nRequiredMinor = 0;

  BOOL m_bSmallScreen = FALSE;
  BOOL m_bOffline = FALSE;
  BOOL m_bReplayMode = FALSE;
  BOOL m_bRestartOnExit = FALSE;
  BOOL m_bMatch = FALSE;
  BOOL m_bDroppedWhilePlaying = FALSE;
  BOOL m_bGamePlaying = FALSE;
  BOOL m_bRunningGame = FALSE;
  CString m_strAdvertPage;
  BOOL m_bMainFrameCreated = FALSE;  // start-up went through: the exit code is the loop's
  int m_nUse2K = -1;  // -1 until read

  COLORREF m_clrAdvHeader = 0x355808;
  COLORREF m_clrAdvText = 0;
  COLORREF m_clrAdvBk = 0xE5F1E1;
  COLORREF m_clrAdvGrid = 0xD9E6D8;
  COLORREF m_clrPlayerViewHeader = 0;
  COLORREF m_clrPlayerViewText = 0;
  COLORREF m_clrTitleText = 0;

  Tarvex::CTarvexWnd* m_pMainFrame = nullptr;
  CGameCommThread* m_pCommThread = nullptr;
  CHallSignRequests m_SignRequests;
  int m_nReportSource = 2;
  int m_nReportTabFlag = 1;
  int m_nReportUserID = -1;  // -1: no user chosen

  std::vector<CString> m_ActivityButtonNames;
  BOOL m_bActivityEnabled = FALSE;
  std::vector<int> m_Activities;
  std::map<int, ACTIVITY_PAGE> m_ActivityPages;
};

// The application object as this class (null when there is none or it is of another kind).
CGameWinApp* GetGameApp();
