// A real connection against the test game server of this build (bin/mj_testserver on a free
// loopback port): the communication thread relays the pushes to a main window on this
// thread, which hands them to the dispatch chain as the client's main window does. The
// client enters a table, hears of the computer players there, chats and leaves.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>

#include "net/DeploymentSecrets.h"
#include "net/GameCommThread.h"
#include "net/GameNotifyEx.h"
#include "net/GameRequest.h"
#include "net/NotifyRelay.h"
#include "net/ombpack/ombpack.h"
#include "tests/net/support/FakeAppServices.h"
#include "voFrameNT/GameWinApp.h"
#include "tests/common/MessagePump.h"

extern char** environ;

namespace {

using testcommon::PumpUntil;

using nettest::Calls;
using nettest::FakeAppServices;

std::filesystem::path BinDir() {
  std::error_code ec;
  return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "bin";
}

// The server program, stopped and reaped at the end of the test.
class ServerProcess {
 public:
  ServerProcess() {
    const std::string exe = (BinDir() / "mj_testserver").string();
    int out[2];
    if (access(exe.c_str(), X_OK) != 0 || pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    // A budget of its own, so a test that fails half-way leaves no server behind.
    std::vector<std::string> args = {exe, "--port", "0", "--exit-after-ms", "30000", "--log", LogPath()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&m_pid, exe.c_str(), &actions, nullptr, argv.data(), environ) != 0) m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    m_out = out[0];
  }
  ~ServerProcess() {
    if (m_pid > 0) {
      kill(m_pid, SIGTERM);
      waitpid(m_pid, nullptr, 0);
    }
    if (m_out >= 0) close(m_out);
    std::error_code ec;
    std::filesystem::remove(LogPath(), ec);
  }
  // The port of the "listening 127.0.0.1:<port>" line, waiting at most 5 s; 0 when none came.
  int ReadPort() {
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    char c;
    while (m_pid > 0 && std::chrono::steady_clock::now() < deadline && read(m_out, &c, 1) == 1) {
      if (c != '\n') {
        text += c;
        continue;
      }
      std::smatch match;
      if (std::regex_search(text, match, std::regex("listening 127\\.0\\.0\\.1:(\\d+)"))) return std::stoi(match[1]);
      text.clear();
    }
    return 0;
  }
  bool Started() const { return m_pid > 0; }

 private:
  static std::string LogPath() { return "/tmp/mj_live_table_" + std::to_string(getpid()) + ".log"; }
  pid_t m_pid = -1;
  int m_out = -1;
};

// The main window's side: the engine lock is a flag that must be free outside a dispatch.
class Host : public CNotifyRelayHost {
 public:
  void LockCore() override { held = true; }
  void UnlockCore() override { held = false; }
  void OnServerDisconnected(int id) override { disconnected.push_back(id); }
  bool held = false;
  std::vector<int> disconnected;
};

struct Wiring {
  CGameConnect* connection = nullptr;
  CGameNotify* notify = nullptr;
  Host host;
};
Wiring g_wiring;

LRESULT CALLBACK MainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_OMB_NOTIFY) {
    DispatchRelayedNotify(reinterpret_cast<SOCKET_CONTEXT*>(wParam), reinterpret_cast<REQUEST*>(lParam),
                          *g_wiring.connection, *g_wiring.notify, g_wiring.host);
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

size_t CountPrefix(const Calls& calls, const std::string& prefix) {
  size_t n = 0;
  for (const auto& c : calls) n += c.rfind(prefix, 0) == 0;
  return n;
}

TEST(LiveTable, EnterHearTheTableChatAndLeave) {
  DeploymentSecrets secrets;
  std::string error;
  if (!secrets.LoadFile((BinDir() / DeploymentSecrets::kFileName).string(), &error))
    GTEST_SKIP() << "no secrets file beside the test server: " << error;
  DeploymentSecrets::Install(secrets);
  ServerProcess server;
  if (!server.Started()) GTEST_SKIP() << "the test server is not built in " << BinDir();
  const int port = server.ReadPort();
  ASSERT_GT(port, 0);

  FakeAppServices app;
  app.SeatOwnPlayer("me", 1000);
  CGameNotifyEx notify;
  app.notify = &notify;
  CGameRequest connection;
  g_wiring.connection = &connection;
  g_wiring.notify = &notify;

  WNDCLASS wc = {};
  wc.lpfnWndProc = MainProc;
  wc.lpszClassName = "LiveTableMain";
  RegisterClass(&wc);
  HWND main = CreateWindowEx(0, "LiveTableMain", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  auto* thread = static_cast<CGameCommThread*>(AfxBeginThread(RUNTIME_CLASS(CGameCommThread)));
  ASSERT_NE(thread, nullptr);
  thread->PostThreadMessage(TM_COMM_SET_NOTIFY_WND, reinterpret_cast<WPARAM>(main), 0);
  ASSERT_TRUE(PumpUntil([&] { return thread->GetNotifyWnd() == main; }));

  ASSERT_TRUE(OMB_RegisterSocketWndClass());
  connection.InitKey();
  connection.SetNotifyThread(thread->m_nThreadID);
  int connectError = 0;
  ASSERT_TRUE(connection.ConnectServer("", "127.0.0.1", port, &connectError));
  app.Take();

  CString text;
  ASSERT_TRUE(connection.GC_EnterGame(text)) << text.GetString();
  // The three computer players arrive, then each says it is ready.
  ASSERT_TRUE(PumpUntil([&] { return CountPrefix(app.calls, "view:OnStartGame") == 3; }));
  const Calls entered = app.Take();
  ASSERT_GE(entered.size(), 7u);
  EXPECT_EQ(entered[0], "SetRunningGame:0");
  EXPECT_EQ(entered[1].rfind("OnEnterGameOK:", 0), 0u);
  for (int i = 2; i < 5; ++i) EXPECT_EQ(entered[i].rfind("frame:OnPlayerEnter ", 0), 0u) << entered[i];
  EXPECT_EQ(std::vector<std::string>(entered.begin() + 5, entered.end()),
            (Calls{"view:OnStartGame 0", "view:OnStartGame 2", "view:OnStartGame 3"}));
  EXPECT_EQ(app.records.GetPlayerCount(), 4);
  EXPECT_TRUE(app.info.IsChairReady(2));

  ASSERT_TRUE(connection.GC_ChatEx("大家好"));
  ASSERT_TRUE(PumpUntil([&] { return CountPrefix(app.calls, "panel:event 80000059") == 1; }));
  const Calls chat = app.Take();
  ASSERT_EQ(chat.size(), 2u);
  EXPECT_EQ(chat[0].rfind("view:OnChatMessage ", 0), 0u);
  EXPECT_EQ(chat[1].rfind("panel:event 80000059 ", 0), 0u);

  EXPECT_FALSE(connection.GC_LeaveGame(text, 1001, 1));  // not refused: the client may go
  EXPECT_TRUE(text.IsEmpty());
  EXPECT_FALSE(g_wiring.host.held);
  EXPECT_TRUE(g_wiring.host.disconnected.empty());

  connection.Disconnect();
  thread->RequestStop();
  thread->PostThreadMessage(TM_COMM_END_THREAD, 0, 0);
  EXPECT_EQ(WaitForSingleObject(thread->m_hThread, 3000), WAIT_OBJECT_0);
  delete thread;
  DestroyWindow(main);
}

}  // namespace
