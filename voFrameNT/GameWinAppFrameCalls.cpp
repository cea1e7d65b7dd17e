// The application's texts and boxes over the game frame: each goes to the frame (or the side
// panel) when it exists and does nothing otherwise.
#include "engine/CGameBase.h"
#include "engine/TarvexWnd.h"
#include "net/GameConnect.h"
#include "voFrameNT/AppMessageIds.h"
#include "voFrameNT/GameFrameWndSinks.h"
#include "voFrameNT/GameWinApp.h"

namespace {

// One pointer for callers to test: null when there is no window, when the window has no game
// frame, or when that frame does not implement CMainWndFrameSink, because dynamic_cast then yields
// null.
CMainWndFrameSink* FrameSinkOf(Tarvex::CTarvexWnd* window) {
  if (window == nullptr || window->GetGameFrame() == nullptr) return nullptr;
  return dynamic_cast<CMainWndFrameSink*>(window->GetGameFrame());
}

}  // namespace

void CGameWinApp::ShowMessageBox(const char* text, const Tarvex::TARVEX_MSG* ok, const Tarvex::TARVEX_MSG* cancel,
                                 int seconds, int icon, const char* emoticon) {
  if (CMainWndFrameSink* frame = FrameSinkOf(m_pMainFrame)) frame->ShowMessageBox(text, ok, cancel, seconds, icon, emoticon);
}

void CGameWinApp::ShowLeaveBox(const char* text, int seconds, int icon, const char* emoticon) {
  if (CMainWndFrameSink* frame = FrameSinkOf(m_pMainFrame)) frame->ShowLeaveBox(text, seconds, icon, emoticon);
}

void CGameWinApp::AddChatText(const char* text) {
  // Null text is turned away here because the message below would carry it on as a plain number.
  if (m_pMainFrame == nullptr || m_pMainFrame->GetGameFrame() == nullptr || text == nullptr) return;
  Tarvex::CGameBase* frame = m_pMainFrame->GetGameFrame();
  if (Tarvex::PObject* panel = frame->FindObject("SubSystem")) {
    // The message holds the address of the characters, not a copy, so the caller's buffer has to
    // stay valid for as long as the receiver uses it.
    frame->SendMsg(Tarvex::MakeTarvexMsg(panel->GetId(), GMSG_CHAT_ADD_LINE, reinterpret_cast<intptr_t>(text)));
  }
}

void CGameWinApp::CloseConnection() {
  if (CGameConnect* connect = GetGameConnect()) connect->Disconnect();
}
