// Start-up and end of the application: command line, sockets, communication thread, the
// connection road with its failure texts, the main window and the notices to the hall.
#include <cstring>

#include "engine/TarvexWnd.h"
#include "net/GameCommThread.h"
#include "net/GameConnect.h"
#include "net/ombpack/OMBLog.h"
#include "net/ombpack/ombpack.h"
#include "voFrameNT/GameWinApp.h"

namespace {

constexpr DWORD kNetworkLogFlags = 0xA001D;
constexpr DWORD kMainWindowStyle = 0x23080000;
constexpr DWORD kHallNoticeTimeoutMs = 5000;
constexpr DWORD kCommThreadStopMs = 1000;

// The text goes through "%s", so a percent sign in it is not read as a format directive.
void LogFailure(const char* what) {
  const OMBLOGPOS pos = OMBLOG_HERE(OMBLOG_INFO);
  OMBLog_Printf(&pos, "%s", what);
}

}  // namespace

// The order matters: the log opens before the steps that write to it, and the communication thread
// exists before ConnectGameServer passes on its thread id. On FALSE, MFC skips the message loop
// but still calls ExitInstance, so the cleanup there has to cope with a start that stopped at any
// of these steps.
BOOL CGameWinApp::InitInstance() {
  OMBLog_Init("Game", kNetworkLogFlags);
  if (!ParseCommandLine()) return FALSE;
  AfxEnableControlContainer();
  OMB_RegisterSocketWndClass();
  WSADATA data;
  if (WSAStartup(MAKEWORD(2, 2), &data) != 0) {
    AfxMessageBox("Windows通信端口初始化失败。", MB_OK | MB_ICONERROR);
    return FALSE;
  }
  LoadActivityButtonNames();
  m_pCommThread = static_cast<CGameCommThread*>(AfxBeginThread(RUNTIME_CLASS(CGameCommThread), THREAD_PRIORITY_NORMAL));
  if (m_pCommThread == nullptr) {
    AfxMessageBox("通讯线程创建失败。", MB_OK | MB_ICONERROR);
    return FALSE;
  }
  return ConnectGameServer();
}

BOOL CGameWinApp::ParseCommandLine() {
  if (m_bOffline) return TRUE;
  // Parsing goes into a copy, so m_Line keeps its former values when too few fields are found.
  GameCommandLine line = m_Line;
  if (ParseGameCommandLine(m_lpCmdLine, line) < GAME_COMMAND_LINE_MIN_FIELDS) {
    if (AfxMessageBox("该程序必须从游戏大厅中启动,是否启动游戏大厅？\r\n\r\n(frame2.0)", MB_YESNO | MB_ICONINFORMATION) ==
        IDYES) {
      StartGameHall();
    }
    return FALSE;
  }
  m_Line = line;
  // Identity and room options are also handed to the shared state here; BuildRelaunchCommandLine
  // later reads them from there, not from m_Line.
  SetOwnIdentity(line.nGameID, line.nHallRoomID, line.nUserID, line.nTableNO, line.nChairNO, line.bLookOn);
  ROOM_INFO& room = GetRoomInfo();
  room.dwRoomOption = line.dwRoomOption;
  room.dwRoomConfig = line.dwRoomConfig;
  room.dwAppFlags = line.dwAppFlags;
  return TRUE;
}

// Proxy settings, key and notify thread are set before ConnectServer, which opens the connection
// they apply to. Once the connect object exists, a failure takes one road: log it, show the text,
// pause, tell the hall, return FALSE.
BOOL CGameWinApp::ConnectGameServer() {
  if (m_bOffline) return TRUE;
  CGameConnect* connect = GetGameConnect();
  if (connect == nullptr) return FALSE;
  ShowWaitText("正在连接游戏服务器......", TRUE);
  connect->LoadProxySettings(GetHallIniPath());
  connect->InitKey();
  connect->SetNotifyThread(GetCommThreadID());

  int error = 0;
  if (!connect->ConnectServer("", GetServerHost(), GetServerPort(), &error)) {
    CString text;
    if (error == CONNECT_ERROR_PROXY) {
      text.Format("无法连接代理服务器【%s】，请检查设置是否正确。", (LPCTSTR)connect->GetProxyHost());
    } else if (error == CONNECT_ERROR_BAD_HOST) {
      text = "游戏服务器地址太长，请检查游戏大厅的设置。";
    } else {
      text = "无法连接游戏服务器，请稍后再试。";
    }
    LogFailure("connecting to the game server failed");
    ShowWaitText(text, TRUE);
    // The pause gives the user time to read the text, since the FALSE below ends the start-up.
    PauseAfterFailure(2000);
    NotifyHallGameClosed(nullptr);
    return FALSE;
  }

  CString text;
  int serverMajor = 0, serverMinor = 0;
  if (!connect->GC_CheckVersion(text, serverMajor, serverMinor)) {
    // Must precede NotifyHallGameClosed, which copies the required version numbers into its
    // notice.
    SetRequiredVersion(serverMajor, serverMinor);
    LogFailure("the version check failed");
    ShowWaitText(text, TRUE);
    PauseAfterFailure(3000);
    NotifyHallGameClosed(nullptr);
    return FALSE;
  }
  connect->GC_GetActivityConfig();
  ShowWaitText(nullptr, FALSE);
  GetHallSign();  // asked once so the hall knows the client; the answer is not needed yet
  return TRUE;
}

// CreateMainFrameOf passes this result straight to StartEngine, so with this body the engine
// starts without a game frame.
Tarvex::CGameBase* CGameWinApp::CreateGameFrame() { return nullptr; }

BOOL CGameWinApp::CreateMainFrame() {
  using Tarvex::CTarvexWnd;
  return CreateMainFrameOf(RUNTIME_CLASS(CTarvexWnd));
}

// windowClass must support MFC dynamic creation and derive from CTarvexWnd; otherwise the cast
// gives null and the result is FALSE.
BOOL CGameWinApp::CreateMainFrameOf(CRuntimeClass* windowClass) {
  SetRegistryKey(GetGameName());
  // Full screen width, and the height less two caption bars: 1080 lines with a 23-pixel caption
  // give 1080 - 46 = 1034.
  const RECT rect = {0, 0, GetSystemMetrics(SM_CXSCREEN),
                     GetSystemMetrics(SM_CYSCREEN) - 2 * GetSystemMetrics(SM_CYCAPTION)};
  auto* window = dynamic_cast<Tarvex::CTarvexWnd*>(windowClass->CreateObject());
  if (window == nullptr) return FALSE;
  // Both members are set before CreateWnd so that handlers running during window creation already
  // find the window. On failure they are cleared again, or ExitInstance would use a deleted
  // object.
  m_pMainFrame = window;
  m_pMainWnd = window;
  if (!window->CreateWnd(GetGameName(), kMainWindowStyle, 0, rect, nullptr)) {
    m_pMainWnd = nullptr;
    m_pMainFrame = nullptr;
    delete window;
    return FALSE;
  }
  window->StartEngine(CreateGameFrame(), nullptr);
  window->ShowWindow(SW_SHOW);
  window->SetForegroundWindow();
  window->UpdateWindow();
  if (HICON icon = LoadIcon(AfxGetInstanceHandle(), MAKEINTRESOURCE(128))) {
    window->SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  }
  // Going top-most and straight back lifts the window above the others without keeping it there.
  window->SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  window->SetWindowPos(&CWnd::wndNoTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  m_bMainFrameCreated = TRUE;
  NotifyHallFrameCreated(window->GetSafeHwnd());
  return TRUE;
}

// The communication thread learns the window even in offline mode; only the hall part is skipped
// then. In a match the hall gets the user id as lParam, otherwise the table number.
void CGameWinApp::NotifyHallFrameCreated(HWND hwnd) {
  if (m_pCommThread != nullptr) {
    m_pCommThread->PostThreadMessage(TM_COMM_SET_NOTIFY_WND, reinterpret_cast<WPARAM>(hwnd), 0);
  }
  if (m_bOffline) return;
  const HWND hall = GetHallWnd();
  if (hall == nullptr || !IsWindow(hall)) return;
  if (IsMatch()) {
    PostMessage(hall, WM_HALL_MATCH_WND, reinterpret_cast<WPARAM>(hwnd), GetUserID());
  } else {
    PostMessage(hall, WM_HALL_GAME_WND, reinterpret_cast<WPARAM>(hwnd), GetOwnTableNO());
  }
}

void CGameWinApp::NotifyHallGameClosed(HWND sender) {
  if (m_bRestartOnExit || m_bOffline) return;
  HALL_NOTICE notice = {};
  // Window handles have 32 significant bits, so the narrowing loses nothing; a null sender becomes
  // 0.
  notice.dwSenderWnd = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(sender));
  notice.nUserID = GetUserID();
  notice.nTableNO = GetOwnTableNO();
  notice.nChairNO = GetChairNO();
  notice.nRequiredMajor = m_nRequiredMajor;
  notice.bLookOn = IsLookOn();
  notice.bDroppedWhilePlaying = m_bDroppedWhilePlaying;
  notice.nGameID = GetGameID();
  notice.nRequiredMinor = m_nRequiredMinor;
  notice.nRoomID = GetRoomID();
  const HWND hall = GetHallWnd();
  if (hall == nullptr || !IsWindow(hall)) return;
  COPYDATASTRUCT data = {};
  data.dwData = m_bDroppedWhilePlaying ? COPYDATA_GAME_CLOSED_DROPPED : COPYDATA_GAME_CLOSED;
  data.cbData = sizeof notice;
  data.lpData = &notice;
  DWORD_PTR result = 0;
  // WM_COPYDATA has to be sent, not posted, because the hall reads the notice from this stack
  // frame during the call. The time limit keeps a hanging hall from blocking the exit for good.
  SendMessageTimeout(hall, WM_COPYDATA, reinterpret_cast<WPARAM>(sender), reinterpret_cast<LPARAM>(&data),
                     SMTO_NORMAL, kHallNoticeTimeoutMs, &result);
}

int CGameWinApp::ExitInstance() {
  OMBLog_Exit();
  OMB_UnregisterSocketWndClass();
  // The socket worker stops first, so that no push reaches the thread after it ends.
  if (CGameConnect* connect = GetGameConnect()) connect->Disconnect();
  EndCommThread();
  // The loop can end with the main window still open (the hall went away): it is closed
  // here, so the engine unloads its modules while everything it uses still stands.
  if (m_pMainFrame != nullptr && ::IsWindow(m_pMainFrame->GetSafeHwnd())) m_pMainFrame->DestroyWindow();
  const int code = CWinApp::ExitInstance();
  // A start that never got its main window ends the process with code 1, whatever MFC returned.
  return m_bMainFrameCreated ? code : 1;
}

void CGameWinApp::EndCommThread() {
  if (m_pCommThread == nullptr) return;
  CGameCommThread* thread = m_pCommThread;
  // Cleared before the stop, so that code testing the member no longer posts to a thread that is
  // ending, and a second call does nothing.
  m_pCommThread = nullptr;
  // The stop request reaches the thread even while it waits for the notification mutex,
  // which the end message behind it in the queue could not.
  thread->RequestStop();
  thread->PostThreadMessage(TM_COMM_END_THREAD, 0, 0);
  // The object may go only once the thread has ended. After 1000 ms without that it is left
  // allocated, because the running thread still uses it. The delete also relies on the thread
  // object not deleting itself, which MFC threads do by default.
  if (WaitForSingleObject(thread->m_hThread, kCommThreadStopMs) == WAIT_OBJECT_0) {
    delete thread;
  } else {
    LogFailure("the communication thread did not end in time");
  }
}

// Starts from m_Line so that fields not named here pass on unchanged, then overwrites those that
// may have changed since the start with their current values.
CString CGameWinApp::BuildRelaunchCommandLine() {
  GameCommandLine line = m_Line;
  line.nUserID = GetUserID();
  line.nTableNO = GetOwnTableNO();
  line.nChairNO = GetChairNO();
  line.nPort = GetServerPort();
  line.bLookOn = 0;
  line.bRelaunched = 1;
  line.dwRoomOption = GetRoomInfo().dwRoomOption;
  line.dwRoomConfig = GetRoomInfo().dwRoomConfig;
  line.dwAppFlags = GetRoomInfo().dwAppFlags;
  return BuildGameCommandLine(line);
}
