// Server pushes relayed by the communication thread, and the lost connection.
#include "net/GameConnect.h"
#include "net/GameNotify.h"
#include "net/NotifyRelay.h"
#include "net/ombpack/ombpack.h"
#include "voFrameNT/GameFrameWnd.h"
#include "voFrameNT/GameWinApp.h"

namespace {

// The window's side of one relayed push: the engine frame lock and the lost connection.
class FrameRelayHost : public CNotifyRelayHost {
 public:
  // Holds plain references, so the host must not outlive the window or its core; OnGameNotify
  // keeps it on the stack for one dispatch.
  FrameRelayHost(Tarvex::GameCore& core, CGameFrameWnd& window) : m_core(core), m_window(window) {}
  void LockCore() override { m_core.LockFrame(); }
  void UnlockCore() override { m_core.UnlockFrame(); }
  void OnServerDisconnected(int) override { m_window.OnServerDisconnected(); }

 private:
  Tarvex::GameCore& m_core;
  CGameFrameWnd& m_window;
};

}  // namespace

LRESULT CGameFrameWnd::OnGameNotify(WPARAM wParam, LPARAM lParam) {
  auto* context = reinterpret_cast<SOCKET_CONTEXT*>(wParam);
  auto* request = reinterpret_cast<REQUEST*>(lParam);
  CGameWinApp* app = GetGameApp();
  CGameConnect* connect = app != nullptr ? app->GetGameConnect() : nullptr;
  CGameNotify* notify = app != nullptr ? app->GetGameNotify() : nullptr;
  // The pair arrives with the message and nobody else will release it, so it is freed here when
  // there is nothing to dispatch to.
  if (connect == nullptr || notify == nullptr) {
    OMB_FreeNotify(context, request);
    return 0;
  }
  FrameRelayHost host(m_core, *this);
  DispatchRelayedNotify(context, request, *connect, *notify, host);
  return 0;
}

void CGameFrameWnd::OnServerDisconnected() {
  CGameWinApp* app = GetGameApp();
  if (app == nullptr) return;
  // Read before CloseConnection, so that it describes the moment of the drop.
  const BOOL playing = app->IsGamePlaying();
  app->SetDroppedWhilePlaying(playing);
  app->CloseConnection();
  CString text;
  // A looker-on has no seat to return to and gets the plain text, even during a hand; a seated
  // player is told which room to re-enter.
  if (!playing || app->IsLookOn()) {
    text = "与服务器连接断开。";
  } else {
    text.Format("断线了！请尽快重入房间续玩。\r\n\r\n您的位置【%s_%s】。", (LPCTSTR)app->GetRoomName(),
                (LPCTSTR)app->GetRoomName2());
  }
  // Without a main frame the connection is still closed, but no box appears.
  if (app->GetMainFrame() != nullptr) app->ShowLeaveBox(text, 30, 49, "vof大哭");
}
