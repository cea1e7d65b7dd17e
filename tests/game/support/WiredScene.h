// A scene for the wiring tests of the application: a root frame that records what the
// notification chain and the main window hand it, a game view ("MainGame") that takes the
// chain's calls itself, and a plain side panel ("SubSystem") that only has its engine event
// operation. The application under test builds this root as its game frame.
#pragma once

#include <string>
#include <vector>

#include "engine/CGameBase.h"
#include "engine/PObject.h"
#include "engine/TarvexWnd.h"
#include "game/GameApp.h"
#include "net/NotifySinks.h"
#include "voFrameNT/GameFrameWndSinks.h"
#include "voFrameNT/RecordText.h"

namespace wiretest {

struct SceneLog {
  std::vector<int> entered;           // user ids the frame was told of
  std::vector<std::string> leaveBoxes;
  std::vector<std::string> view;      // "chat <length>", "event <id>"
  std::vector<std::string> panel;     // "event <id>", "advert <text>"
  int refreshes = 0;
};

class WiredView : public Tarvex::PObject, public CGameViewNotifySink {
 public:
  explicit WiredView(SceneLog& log) : m_log(log) {}
  int OnEvent(Tarvex::TARVEX_MSG msg) override {
    m_log.view.push_back("event " + std::to_string(msg.nMsg));
    return 1;
  }
  void OnChatMessage(const BYTE*, int length) override { m_log.view.push_back("chat " + std::to_string(length)); }
  void OnStartGame(int chair) override { m_log.view.push_back("start " + std::to_string(chair)); }

 private:
  SceneLog& m_log;
};

class PlainPanel : public Tarvex::PObject {
 public:
  explicit PlainPanel(SceneLog& log) : m_log(log) {}
  int OnEvent(Tarvex::TARVEX_MSG msg) override {
    if (msg.nMsg == 80000060) {  // the advert address is handed over: the panel frees it
      char* text = reinterpret_cast<char*>(msg.nParam1);
      m_log.panel.push_back(std::string("advert ") + text);
      delete[] text;
      return 1;
    }
    m_log.panel.push_back("event " + std::to_string(msg.nMsg));
    return 1;
  }

 private:
  SceneLog& m_log;
};

class WiredRoot : public Tarvex::CGameBase, public CGameFrameNotifySink, public CMainWndFrameSink {
 public:
  explicit WiredRoot(SceneLog& log) : m_log(log) {}
  int OnCreate() override {
    auto* view = new WiredView(m_log);
    AddObject(view);
    view->SetName("MainGame");
    auto* panel = new PlainPanel(m_log);
    AddObject(panel);
    panel->SetName("SubSystem");
    return 1;
  }
  void Refresh() override { ++m_log.refreshes; }
  void OnPlayerEnter(const PLAYER_INFO& player) override { m_log.entered.push_back(player.nUserID); }
  void ShowLeaveBox(const char* text, int, int, const char*) override { m_log.leaveBoxes.emplace_back(text); }

 private:
  SceneLog& m_log;
};

// This game's application with the recording scene as its game frame, a hall command line
// given by the test, no hall sign, and no pause after a failure.
class WiredApp : public CGameApp {
 public:
  Tarvex::CGameBase* CreateGameFrame() override { return new WiredRoot(log); }
  CString GetHallSign() override { return CString(); }
  void UseCommandLine(const std::string& line) {
    m_text = line;
    m_lpCmdLine = m_text.data();
  }
  // Destroys the main window (when still there) and its object, which the test owns.
  void DeleteMainFrame() {
    if (m_pMainFrame != nullptr && IsWindow(m_pMainFrame->GetSafeHwnd())) m_pMainFrame->DestroyWindow();
    delete m_pMainFrame;
    m_pMainFrame = nullptr;
    m_pMainWnd = nullptr;
  }
  SceneLog log;

 protected:
  void PauseAfterFailure(DWORD) override {}

 private:
  std::string m_text;
};

}  // namespace wiretest
