// A small application for tests of the connection and the start-up: version 1.0, four
// chairs, failure pauses that do not wait, and every wait text recorded.
#pragma once

#include <string>
#include <vector>

#include "net/GameConnect.h"
#include "voFrameNT/GameWinApp.h"

namespace nettest {

class TestGameApp : public CGameWinApp {
 public:
  explicit TestGameApp(CGameConnect* connect = nullptr) : CGameWinApp("ferq", 21728, 1, 0), m_connect(connect) {}
  int GetChairCount() const override { return 4; }
  CGameConnect* GetGameConnect() override { return m_connect; }
  void ShowWaitTextFor(const char* text, int seconds) override {
    waitTexts.emplace_back(text != nullptr ? text : "");
    CGameWinApp::ShowWaitTextFor(text, seconds);
  }
  // Reads `line` as the hall's command line.
  BOOL UseCommandLine(const char* line) {
    m_text = line;
    m_lpCmdLine = m_text.data();
    return ParseCommandLine();
  }
  std::vector<std::string> waitTexts;
  std::vector<DWORD> pauses;

 protected:
  void PauseAfterFailure(DWORD ms) override { pauses.push_back(ms); }

 private:
  CGameConnect* m_connect;
  std::string m_text;
};

}  // namespace nettest
