// The hall's top-level window, of class "GameHallFrame": the client finds it by class and by
// the handle on its command line, posts its messages to it and sends it its blocks. Hidden:
// the hall has no lobby to draw. Control commands reach it as a posted message, so they run on
// its thread between the client's messages. UI thread, except PostCommand.
#pragma once

#include <string>

#include "port/win32.h"
#include "tools/testhall/ClientProcess.h"
#include "tools/testhall/HallLog.h"
#include "tools/testhall/HallSession.h"

namespace testhall {

class HallWindow {
 public:
  static constexpr const char* kClassName = "GameHallFrame";
  static constexpr const char* kTitle = "GameHall";
  // A control command: lParam is a std::string made with new, owned by the window from then on.
  static constexpr UINT kMsgControl = WM_APP + 1;

  HallWindow(HallSession& session, HallLog& log) : m_session(session), m_log(log) {}
  ~HallWindow();
  HallWindow(const HallWindow&) = delete;
  HallWindow& operator=(const HallWindow&) = delete;

  // Registers the class and creates the window; false when either fails.
  bool Create();
  HWND Handle() const { return m_hwnd; }

  // Watches the started client; when it ends the hall logs its exit code and, unless
  // `stayAfterClient`, quits.
  void WatchClient(const ClientProcess* client, bool stayAfterClient);
  // The hall quits after `seconds` (a bound for unattended runs).
  void SetBudget(int seconds);
  // Queues one command line for the hall window's thread. "quit" closes the hall; the others
  // go to the session. Any thread; false when the window is gone.
  static bool PostCommand(HWND hall, const std::string& line);
  // Runs the message loop until the window is destroyed; returns the exit code.
  int Run();

 private:
  static constexpr UINT_PTR kClientWatchTimer = 3;
  static constexpr UINT_PTR kBudgetTimer = 4;
  static constexpr UINT kClientWatchMs = 250;

  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  void OnTimer(UINT_PTR id);
  void RunCommand(const std::string& line);

  HallSession& m_session;
  HallLog& m_log;
  HWND m_hwnd = nullptr;
  const ClientProcess* m_client = nullptr;
  bool m_stayAfterClient = false;
};

}  // namespace testhall
