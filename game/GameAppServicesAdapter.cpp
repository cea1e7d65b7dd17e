/*
 * Answers the registered application services by passing calls to the one CGameApp, so callers
 * need not know that class. Construction registers the object and destruction withdraws it. Window
 * and scene requests start from the application's main window each time and give null when a link
 * on the way is absent. Scene objects are found by name from the root object; the view and the
 * panel are returned directly when they implement the notification interface, and otherwise
 * through an adapter member.
 */
#include "game/GameAppServicesAdapter.h"

#include "engine/CGameBase.h"
#include "engine/TarvexWnd.h"
#include "game/GameApp.h"
#include "voFrameNT/ChannelSettings.h"
#include "voFrameNT/GameFrameWnd.h"

// Only the reference is stored here and no call is made on the application, which is still being
// constructed when this member is built.
CGameAppServicesAdapter::CGameAppServicesAdapter(CGameApp& app) : m_App(app) { SetGameAppServices(this); }

CGameAppServicesAdapter::~CGameAppServicesAdapter() {
  // Another registration made later (a test's) stays in place.
  if (GetGameAppServices() == this) SetGameAppServices(nullptr);
}

// ---- Records, table data, dispatcher ----

CGameRecords& CGameAppServicesAdapter::GetRecords() { return m_App; }
// CGameApp returns the address of its own member, so the pointer is never null and needs no check.
CGameInfoEx& CGameAppServicesAdapter::GetGameInfo() { return *m_App.GetGameInfo(); }
CGameNotify* CGameAppServicesAdapter::GetGameNotify() { return m_App.GetGameNotify(); }

// ---- Identity and settings ----

CString CGameAppServicesAdapter::GetGameName() { return m_App.GetGameName(); }
CString CGameAppServicesAdapter::GetGameCode() { return m_App.GetGameCode(); }
BOOL CGameAppServicesAdapter::IsQuickCatch() { return m_App.IsQuickCatch(); }
BOOL CGameAppServicesAdapter::IsMatch() { return m_App.IsMatch(); }
// The ini may hold any integer, so it is reduced to TRUE or FALSE: 2 gives TRUE.
BOOL CGameAppServicesAdapter::IsRejectKanPaiAsk() { return m_App.GetRejectKanPaiAsk() != 0 ? TRUE : FALSE; }
// The leading :: is needed: without it the name would resolve to this method, which would call
// itself without end.
void CGameAppServicesAdapter::GetMachineUniqueID(char* out) { ::GetMachineUniqueID(out); }

// ---- Windows ----

HWND CGameAppServicesAdapter::GetMainWindow() {
  // Three cases give null: no main window object, an object with no window handle yet, and a
  // handle that Windows no longer recognises. Callers can therefore use a non-null result without
  // repeating IsWindow.
  Tarvex::CTarvexWnd* window = m_App.GetMainFrame();
  const HWND hwnd = window != nullptr ? window->GetSafeHwnd() : nullptr;
  return hwnd != nullptr && IsWindow(hwnd) ? hwnd : nullptr;
}

HWND CGameAppServicesAdapter::GetHallWindow() { return m_App.GetHallWnd(); }

void CGameAppServicesAdapter::BringMainWindowToFront() {
  // GetMainWindow has already ruled out a missing or destroyed window, so in those cases nothing
  // happens.
  if (const HWND hwnd = GetMainWindow()) SetForegroundWindow(hwnd);
}

void CGameAppServicesAdapter::ClearPlayerLeftFlag() {
  // The cast gives null both for a missing main window and for one that is not a CGameFrameWnd, so
  // one test covers the two.
  if (auto* window = dynamic_cast<CGameFrameWnd*>(m_App.GetMainFrame())) window->ClearTableOpen();
}

// ---- State ----

void CGameAppServicesAdapter::SetRunningGame(BOOL running) { m_App.SetRunningGame(running); }
void CGameAppServicesAdapter::SetGameStarted() { m_App.SetGameStarted(); }
void CGameAppServicesAdapter::SetGameEnded() { m_App.SetGameEnded(); }
void CGameAppServicesAdapter::CloseConnection() { m_App.CloseConnection(); }

// ---- Replies of entering and of the match log-on: the application's handlers are to come ----

void CGameAppServicesAdapter::OnEnterGameOK(const BYTE*, int) {}
void CGameAppServicesAdapter::OnEnterGameOKPlayers(const BYTE*, int) {}
void CGameAppServicesAdapter::OnEnterGameOKTable(const BYTE*, int) {}
void CGameAppServicesAdapter::OnLogonTableOK(const BYTE*, int) {}
void CGameAppServicesAdapter::OnMatchNotSignedUp(const BYTE*, int) {}
void CGameAppServicesAdapter::ShowErrorAndQuit(const BYTE*, int) {}
void CGameAppServicesAdapter::OnMatchWashout(const BYTE*, int) {}
void CGameAppServicesAdapter::OnMatchStarted(const BYTE*, int) {}
void CGameAppServicesAdapter::OnMatchEnded(const BYTE*, int) {}
void CGameAppServicesAdapter::OnMatchSystemCancelled(const BYTE*, int) {}
void CGameAppServicesAdapter::OnMatchSelfCancelled(const BYTE*, int) {}
void CGameAppServicesAdapter::OnMatchWaitSignUpCheck(const BYTE*, int) {}
void CGameAppServicesAdapter::OnMatchSystemRejected(const BYTE*, int) {}
void CGameAppServicesAdapter::OnMatchLate(const BYTE*, int) {}
void CGameAppServicesAdapter::OnCarrySilverTooLittle(const BYTE*, int) {}
void CGameAppServicesAdapter::OnCarrySilverTooMuch(const BYTE*, int) {}

// ---- Record updates behind notifications: the results and value changes are to come ----

void CGameAppServicesAdapter::ApplyGameResult(const BYTE*, int) {}
void CGameAppServicesAdapter::UpdatePlayerStats(const BYTE*, int) {}
void CGameAppServicesAdapter::SetPlayerSilver(const BYTE*, int) {}
void CGameAppServicesAdapter::SetPlayerScore(const BYTE*, int) {}
void CGameAppServicesAdapter::OnPlayerMoneyChanged(const BYTE*, int) {}
void CGameAppServicesAdapter::OnPlayerMoneyChangedEx(const BYTE*, int) {}
void CGameAppServicesAdapter::SetPlayerNames(const BYTE*, int) {}
// Nothing changed, so the view and the panel are not told.
BOOL CGameAppServicesAdapter::UpdatePlayerValue(const BYTE*, int) { return FALSE; }
BOOL CGameAppServicesAdapter::UpdatePlayerFlag(const BYTE*, int) { return FALSE; }

void CGameAppServicesAdapter::SetAdvertPage(const char* address) { m_App.SetAdvertPage(address); }
void CGameAppServicesAdapter::SetChargeUrl(const char* address) { m_App.SetChargeUrl(address); }

// ---- Texts ----

void CGameAppServicesAdapter::AddChatText(const char* text) { m_App.AddChatText(text); }

void CGameAppServicesAdapter::ShowLeaveBox(const char* text, int seconds, int icon, const char* emoticon) {
  m_App.ShowLeaveBox(text, seconds, icon, emoticon);
}

// The box with its own buttons belongs to the game frame, which has none of it yet.
void CGameAppServicesAdapter::ShowLeaveBoxEx(const char*, const char*, int, const char*, const char*) {}

void CGameAppServicesAdapter::ShowWaitText(const char* text, BOOL show) { m_App.ShowWaitText(text, show); }

// ---- Objects of the scene ----

Tarvex::CGameBase* CGameAppServicesAdapter::Root() {
  // Asked for on every call and not kept, because the window has a root only between StartEngine
  // and WM_DESTROY.
  Tarvex::CTarvexWnd* window = m_App.GetMainFrame();
  return window != nullptr ? window->GetGameFrame() : nullptr;
}

// Null means either that there is no root or that nothing of that name was found; callers treat
// both as an absent object.
Tarvex::PObject* CGameAppServicesAdapter::FindSceneObject(const char* name) {
  Tarvex::CGameBase* root = Root();
  return root != nullptr ? root->FindObject(name) : nullptr;
}

// Gives null without a view, the view itself if it implements the sink, and otherwise m_ViewObject
// attached to it. That adapter is one shared member, attached anew on each call that needs it and
// not detached when the view disappears. Callers should therefore ask again for each use instead
// of keeping the pointer.
CGameViewNotifySink* CGameAppServicesAdapter::GetMainGame() {
  Tarvex::PObject* view = FindSceneObject("MainGame");
  if (view == nullptr) return nullptr;
  // A cast across the hierarchy: it succeeds only if the object's actual class also derives from
  // the sink interface, which is settled at run time.
  if (auto* sink = dynamic_cast<CGameViewNotifySink*>(view)) return sink;
  m_ViewObject.Attach(view);
  return &m_ViewObject;
}

// Follows the same steps as GetMainGame but has an adapter of its own, so attaching the panel does
// not disturb a view sink obtained just before.
CSubSystemNotifySink* CGameAppServicesAdapter::GetSubSystem() {
  Tarvex::PObject* panel = FindSceneObject("SubSystem");
  if (panel == nullptr) return nullptr;
  if (auto* sink = dynamic_cast<CSubSystemNotifySink*>(panel)) return sink;
  m_PanelObject.Attach(panel);
  return &m_PanelObject;
}

// Has no adapter to fall back on, unlike the view and the panel: a root that does not implement
// the frame's sink gives null, just as a missing root does, so callers must test the result.
CGameFrameNotifySink* CGameAppServicesAdapter::GetGameFrame() { return dynamic_cast<CGameFrameNotifySink*>(Root()); }
