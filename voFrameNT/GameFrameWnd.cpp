// The main window's creation, size, timers, entering the table and close path.
#include "voFrameNT/GameFrameWnd.h"

#include "engine/CGameBase.h"
#include "net/GameConnect.h"
#include "net/ombpack/SocketRecords.h"
#include "voFrameNT/AppMessageIds.h"
#include "voFrameNT/CGameInfo.h"
#include "voFrameNT/GameFrameWndSinks.h"
#include "voFrameNT/GameWinApp.h"
#include "voFrameNT/HallRequests.h"
#include "voFrameNT/WindowsVersion.h"

using Tarvex::CTarvexWnd;
IMPLEMENT_DYNCREATE(CGameFrameWnd, CTarvexWnd)

namespace {

// Pop-up, clip children, maximised, system menu, minimise box.
constexpr DWORD kMainWindowStyle = 0x830A0000;
// A player who asked the others to let him leave waits this long for their answers.
constexpr DWORD kExitRequestWaitMs = 30000;
// Printed in decimal into the chat tag, so the text carries <c=2906200>; as a COLORREF this is red
// 88, green 88, blue 44.
constexpr COLORREF kExitWaitColour = 0x2C5858;
// Room option bit: leaving during a hand is not offered at all.
constexpr DWORD kRoomOptionNoLeaving = 1u << 14;

// The primary monitor's area without the taskbar; the rectangle stays all zero if the system call
// fails.
RECT WorkArea() {
  RECT work = {};
  SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  return work;
}

// 6.1 gives FALSE, 6.2 and 10.0 give TRUE; a version that cannot be read counts as older.
BOOL IsWindows8OrLater() {
  RTL_OSVERSIONINFOW version = {};
  version.dwOSVersionInfoSize = sizeof version;
  if (!GetRtlOsVersion(&version)) return FALSE;
  return version.dwMajorVersion > 6 || (version.dwMajorVersion == 6 && version.dwMinorVersion >= 2);
}

}  // namespace

CGameFrameWnd::~CGameFrameWnd() = default;

BOOL CGameFrameWnd::CreateWnd(LPCTSTR windowName, DWORD style, DWORD exStyle, const RECT& rect, CWnd* parent) {
  // Windows takes a system colour as a class brush by its index plus one, and sends double-click
  // messages only to classes with CS_DBLCLKS.
  LPCTSTR windowClass = AfxRegisterWndClass(CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW),
                                             reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_BTNFACE + 1)), nullptr);
  return CreateEx(exStyle, windowClass, windowName, style, rect, parent, 0);
}

BOOL CGameFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
  // Whatever the caller asked for, the client covers the work area.
  cs.style = kMainWindowStyle;
  const RECT work = WorkArea();
  cs.x = work.left;
  cs.y = work.top;
  cs.cx = work.right - work.left;
  cs.cy = work.bottom - work.top;
  return Tarvex::CTarvexWnd::PreCreateWindow(cs);
}

LRESULT CGameFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // These four cases return their own result and skip the base class; other messages go on to it.
  switch (message) {
    case WM_GAME_ENTER: return OnEnterGame(wParam, lParam);
    case WM_GAME_NOTIFY_FILE_DONE: return OnNotifyFileDone(wParam, lParam);
    case WM_GAME_BROWSER_DONE: return OnBrowserDone(wParam, lParam);
    case WM_OMB_NOTIFY: return OnGameNotify(wParam, lParam);
    default: return Tarvex::CTarvexWnd::WindowProc(message, wParam, lParam);
  }
}

// Null both before a game frame exists and for a frame that does not implement the sink, so
// callers must test the result.
CMainWndFrameSink* CGameFrameWnd::GetFrameSink() {
  return m_pGameFrame != nullptr ? dynamic_cast<CMainWndFrameSink*>(m_pGameFrame) : nullptr;
}

void CGameFrameWnd::OnGetMinMaxInfo(MINMAXINFO* info) {
  const RECT work = WorkArea();
  CMainWndFrameSink* frame = GetFrameSink();
  // Without a frame, as during creation, the work area is the limit; a frame that is not fitted
  // limits the window to its own size.
  if (frame == nullptr || frame->IsFitted()) {
    info->ptMaxSize.x = work.right - work.left;
    info->ptMaxSize.y = work.bottom - work.top;
  } else {
    info->ptMaxSize.x = frame->GetNormalWidth();
    info->ptMaxSize.y = frame->GetNormalHeight();
  }
  Tarvex::CTarvexWnd::OnGetMinMaxInfo(info);
}

int CGameFrameWnd::OnCreate(LPCREATESTRUCT createStruct) {
  if (Tarvex::CTarvexWnd::OnCreate(createStruct) == -1) return -1;
  m_nHallWatchTimer = SetTimer(TIMER_MAIN_HALL_WATCH, MAIN_HALL_WATCH_MS);
  return 0;
}

UINT_PTR CGameFrameWnd::StartPulseTimer(int seconds) {
  // The old timer goes first, so that a changed period replaces it; the stored id is what
  // KillRunningTimers needs later.
  if (m_nPulseTimer != 0) KillTimer(m_nPulseTimer);
  m_nPulseTimer = SetTimer(TIMER_MAIN_PULSE, static_cast<UINT>(seconds) * 1000u);
  return m_nPulseTimer;
}

void CGameFrameWnd::OnTimer(UINT_PTR id) {
  CGameWinApp* app = GetGameApp();
  switch (id) {
    case TIMER_MAIN_HALL_WATCH: {
      // The hall went away: nobody is left to play for; no notice, no leave request.
      const HWND hall = app != nullptr ? app->GetHallWnd() : nullptr;
      // A null hall handle counts as gone too, since IsWindow fails on it; an offline client is
      // exempt.
      if (app != nullptr && !app->IsOffline() && !IsWindow(hall)) PostQuitMessage(0);
      break;
    }
    case TIMER_MAIN_NOTIFY_DOWNLOAD:
      StartNotifyDownload();
      break;
    case TIMER_MAIN_CLOSE_DELAY:
      // SetTimer repeats, so the delay is made to fire once by killing it here. The id is cleared
      // so that nothing kills it again.
      KillTimer(m_nCloseDelayTimer);
      m_nCloseDelayTimer = 0;
      if (m_bTableOpen && app != nullptr && app->GetMainFrame() != nullptr) PostMessage(WM_CLOSE);
      break;
    case TIMER_MAIN_PULSE:
      if (app != nullptr && app->GetGameConnect() != nullptr) app->GetGameConnect()->GC_Pulse();
      break;
    default:
      break;
  }
  Tarvex::CTarvexWnd::OnTimer(id);
}

void CGameFrameWnd::KillRunningTimers() {
  // Zeroing the ids makes a second call harmless.
  for (UINT_PTR* timer : {&m_nHallWatchTimer, &m_nNotifyTimer, &m_nCloseDelayTimer, &m_nPulseTimer}) {
    if (*timer != 0) KillTimer(*timer);
    *timer = 0;
  }
}

void CGameFrameWnd::OnDestroy() {
  // Must run while the window handle is still valid, because the timers belong to it.
  KillRunningTimers();
  Tarvex::CTarvexWnd::OnDestroy();
}

void CGameFrameWnd::OnSettingChange(UINT flags, LPCTSTR section) {
  CMainWndFrameSink* frame = GetFrameSink();
  if (frame != nullptr && frame->IsFitted() && IsWindows8OrLater()) frame->ToggleFitWindow();
  Tarvex::CTarvexWnd::OnSettingChange(flags, section);
}

// Reached through the posted WM_GAME_ENTER, after the hall's enter data has been copied into the
// application's records.
LRESULT CGameFrameWnd::OnEnterGame(WPARAM, LPARAM) {
  if (m_pGameFrame == nullptr) return 0;
  m_pGameFrame->Refresh();
  if (Tarvex::PObject* panel = m_pGameFrame->FindObject("SubSystem")) {
    for (size_t i = 0; i < panel->GetChildCount(); ++i) {
      Tarvex::PObject* child = panel->GetChildAt(i);
      const char* name = child != nullptr ? child->GetName() : nullptr;
      // The CString makes this a comparison of text, not of pointers. The first child of that name
      // ends the search, whether or not it is an advert sink.
      if (name == nullptr || CString(name) != "AdvertBar") continue;
      if (auto* advert = dynamic_cast<CAdvertPageSink*>(child)) advert->LoadAdvertPage();
      break;
    }
  }
  return 0;
}

LRESULT CGameFrameWnd::OnBrowserDone(WPARAM wParam, LPARAM) {
  // The message hands over ownership: the block must come from new, and the sender must not use it
  // after posting.
  delete reinterpret_cast<OPEN_URL_BLOCK*>(wParam);
  if (CGameWinApp* app = GetGameApp()) app->ShowWaitText(nullptr, FALSE);
  return 0;
}

// Decides whether closing needs a question first. Paths that return without LeaveAndClose keep the
// window open, and the order of the tests matters: a pending exit request is answered before the
// forced quit, the room option and the penalty warning are considered.
void CGameFrameWnd::OnClose() {
  CGameWinApp* app = GetGameApp();
  if (app == nullptr) return Tarvex::CTarvexWnd::OnClose();
  if (app->IsMatch()) {
    // Begun and not yet over: the match asks first.
    if (app->IsMatchBegun() && !app->IsMatchOver()) {
      if (CMainWndFrameSink* frame = GetFrameSink()) frame->ShowSureQuitBoard();
      return;
    }
    return LeaveAndClose(*app);
  }
  CGameConnect* connect = app->GetGameConnect();
  // A looker-on, a client without a connection and a player between hands have no running hand to
  // abandon, so they leave without a question.
  if (app->IsLookOn() || connect == nullptr || !connect->GC_IsGamePlaying()) return LeaveAndClose(*app);

  // A hand is running for a seated player.
  CGameInfo* info = app->GetGameInfo();
  const DWORD asked = info != nullptr ? info->GetExitRequestTime() : 0;
  // Unsigned subtraction survives the wrap of the tick count: asked at 0xFFFFFC18 and now 0x3E8
  // gives 2000 ms. With no request the value is meaningless, which is why asked is tested first; a
  // nonzero asked also proves that info is not null.
  const DWORD elapsed = GetTickCount() - asked;
  if (asked != 0 && info->IsHandRunning() && elapsed < kExitRequestWaitMs) {
    CString line;
    // The seconds left are rounded up: 12400 ms elapsed shows 18, and the last value before the
    // wait ends is 1.
    line.Format(" <c=%d>已经请求退出，请耐心等候其他玩家回应(%d秒)。\r\n", static_cast<int>(kExitWaitColour),
                static_cast<int>(30 - elapsed / 1000));
    app->AddChatText(line);
    return;
  }
  if (app->CanAskToQuit()) {
    if (CMainWndFrameSink* frame = GetFrameSink()) frame->AskForcedQuit();
    return;
  }
  if (app->GetRoomOption() & kRoomOptionNoLeaving) {
    app->ShowMessageBox("生命不息，战斗不止，请继续游戏。\r\n(如果游戏中有玩家长时间不活动，请您等待2分钟后再退出)", nullptr,
                        nullptr, 5, 49, "vof打牌");
    return;
  }
  // The window stays open here; the quit message is handed to the box as its OK action, addressed
  // to the game frame, or to id 0 without one.
  const Tarvex::TARVEX_MSG quit =
      Tarvex::MakeTarvexMsg(m_pGameFrame != nullptr ? m_pGameFrame->GetId() : 0, GMSG_QUIT_GAME);
  app->ShowMessageBox("游戏还没有结束，现在退出要扣你分，还要扣你银子。确定退出吗？", &quit, nullptr, 5, 53, "vof疑问");
}

void CGameFrameWnd::LeaveAndClose(CGameWinApp& app) {
  CString text;
  CGameConnect* connect = app.GetGameConnect();
  // A true result means that the player may not go, and text then holds the reason to show.
  // Without a connection there is nobody to ask, and the window closes directly.
  if (connect != nullptr && connect->GC_LeaveGame(text, app.GetUserID(), app.GetChairNO())) {
    app.ShowMessageBox(text, nullptr, nullptr, 5, 0, nullptr);  // the server keeps the player here
    return;
  }
  // The hall is told while the window handle still exists, and the communication thread, which
  // relays pushes to this window, is ended before the base class closes it.
  app.NotifyHallGameClosed(GetSafeHwnd());
  app.EndCommThread();
  Tarvex::CTarvexWnd::OnClose();
}
