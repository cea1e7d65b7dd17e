// What the main window's and the hall requests' tests share: test secrets, an application
// that records what it shows and sends, a scripted connection, a hall window of this process
// that keeps every block and message it gets, and the hall's enciphered blocks.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "net/DeploymentSecrets.h"
#include "net/GameConnect.h"
#include "net/support/TestGameApp.h"
#include "port/win32.h"
#include "voFrameNT/GameFrameWnd.h"
#include "voFrameNT/HallCipher.h"

namespace frametest {

using Bytes = std::vector<BYTE>;

inline void InstallTestSecrets() {
  DeploymentSecrets secrets;
  std::string error;
  const std::string text = "[SECRETS]\nSocketKeyTable=" + std::string(1024, 'a') + "\nHallKey=" +
                           std::string(256, '5') + "\nVSign=0123456789abcdef\n";
  if (secrets.Parse(text, &error)) DeploymentSecrets::Install(secrets);
}

// The connection: no network; the requests the window sends are counted.
class ScriptedConnect : public CGameConnect {
 public:
  LONG token = 7;
  BOOL playing = FALSE;
  BOOL refuseLeave = FALSE;
  std::vector<std::pair<int, int>> logoffs;
  std::vector<int> reportedNotifies;
  int pulses = 0;
  int leaves = 0;
  LONG GetToken() const override { return token; }
  BOOL GC_IsGamePlaying() override { return playing; }
  BOOL GC_LogoffGame(int userID, int chair) override {
    logoffs.emplace_back(userID, chair);
    return TRUE;
  }
  BOOL GC_LeaveGame(CString& text, int, int) override {
    ++leaves;
    text = refuseLeave ? "不能离开" : "";
    return refuseLeave;
  }
  BOOL GC_ReportNotifyError(int id, const BYTE*, int) override {
    reportedNotifies.push_back(id);
    return TRUE;
  }
  void GC_Pulse() override { ++pulses; }
};

struct ShownBox {
  std::string text;
  DWORD okMessage;  // 0 without an OK message
  int seconds;
  int icon;
};

class FrameTestApp : public nettest::TestGameApp {
 public:
  explicit FrameTestApp(CGameConnect* connect, CGameNotify* notify = nullptr)
      : nettest::TestGameApp(connect), m_notify(notify) {}
  CGameNotify* GetGameNotify() override { return m_notify; }
  BOOL IsMatch() override { return match; }
  BOOL IsGamePlaying() const override { return playing; }
  CGameInfo* GetGameInfo() override { return gameInfo; }
  void ShowMessageBox(const char* text, const Tarvex::TARVEX_MSG* ok, const Tarvex::TARVEX_MSG*, int seconds, int icon,
                      const char*) override {
    boxes.push_back({text != nullptr ? text : "", ok != nullptr ? ok->nMsg : 0u, seconds, icon});
  }
  void ShowLeaveBox(const char* text, int seconds, int icon, const char*) override {
    leaveBoxes.push_back({text, 0, seconds, icon});
  }
  void AddChatText(const char* text) override { chatLines.emplace_back(text); }
  void CloseConnection() override { ++connectionsClosed; }
  void NotifyHallGameClosed(HWND sender) override {
    ++closingNotices;
    CGameWinApp::NotifyHallGameClosed(sender);
  }
  void EndCommThread() override {}
  CString GetHallSign() override {
    ++signRequests;
    return CString(sign.c_str());
  }
  void SetMainFrame(Tarvex::CTarvexWnd* window) { m_pMainFrame = window; }

  BOOL match = FALSE;
  BOOL playing = FALSE;
  CGameInfo* gameInfo = nullptr;
  std::string sign = "hallsign";
  int signRequests = 0;
  std::vector<ShownBox> boxes;
  std::vector<ShownBox> leaveBoxes;
  std::vector<std::string> chatLines;
  int connectionsClosed = 0;
  int closingNotices = 0;

 private:
  CGameNotify* m_notify;
};

// A hall window of this process: every WM_COPYDATA block (as sent) and every posted message.
struct HallInbox {
  std::vector<std::pair<ULONG_PTR, Bytes>> blocks;
  std::vector<UINT> messages;
};
inline HallInbox& Inbox() {
  static HallInbox inbox;
  return inbox;
}
inline LRESULT CALLBACK HallProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COPYDATA) {
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    const auto* raw = static_cast<const BYTE*>(data->lpData);
    Inbox().blocks.emplace_back(data->dwData, Bytes(raw, raw + data->cbData));
    return 1;
  }
  if (msg >= WM_USER) {
    Inbox().messages.push_back(msg);
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}
inline HWND CreateHallWindow() {
  Inbox() = HallInbox{};
  WNDCLASS wc = {};
  wc.lpfnWndProc = HallProc;
  wc.lpszClassName = "GameHallFrame";
  RegisterClass(&wc);
  return CreateWindowEx(0, "GameHallFrame", "hall", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

// The hall's command line for user 1001 at table 3, chair 1.
inline std::string HallCommandLine(HWND hall, int lookOn = 0) {
  return "\"9|127.0.0.1|2|" + std::to_string(reinterpret_cast<uintptr_t>(hall)) + "|0|1001|3|1|" +
         std::to_string(lookOn) + "|0|name|9000\"";
}

// Sends a block as the hall does: enciphered (whole cipher blocks) unless `raw`.
inline LRESULT SendHallBlock(HWND to, HWND from, ULONG_PTR kind, const Bytes& plain, bool raw = false) {
  Bytes block = raw ? plain : EncryptHallData(plain.data(), static_cast<int>(plain.size()));
  COPYDATASTRUCT copy = {kind, static_cast<DWORD>(block.size()), block.data()};
  return SendMessage(to, WM_COPYDATA, reinterpret_cast<WPARAM>(from), reinterpret_cast<LPARAM>(&copy));
}

inline void PumpMessages() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
}

}  // namespace frametest
