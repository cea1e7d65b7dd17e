// The client's start-up road end to end: the test game server and the real client, started
// with a hall command line whose hall window belongs to this test. The client connects,
// passes the version check, creates its main window headless, tells the hall its window,
// and ends when the hall window goes away.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "net/DeploymentSecrets.h"
#include "port/win32.h"
#include "voFrameNT/HallCipher.h"
#include "voFrameNT/HallNotice.h"
#include "voFrameNT/HallSignRequests.h"
#include "tests/common/MessagePump.h"

namespace fs = std::filesystem;

namespace {

using testcommon::PumpUntil;

// HallProc is a plain function with no way to the fixture, so what it learns is kept in a global.
// It runs on the test's own thread while that thread pumps, so no lock is needed. A null mainWnd
// means that no window was announced yet, and -1 that no table was.
struct HallState {
  HWND mainWnd = nullptr;
  LPARAM table = -1;
  int signRequests = 0;
};
HallState g_hall;

// Plays the hall's side of the talk. The window announcement carries the client's window in wParam
// and the table in lParam; the sign request carries the window that wants the answer in wParam and
// the request id in lParam.
LRESULT CALLBACK HallProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_HALL_GAME_WND) {
    g_hall.mainWnd = reinterpret_cast<HWND>(wParam);
    g_hall.table = lParam;
    return 0;
  }
  if (msg == WM_HALL_GET_SIGN) {
    // Answer as the hall does: the sign for the request id, enciphered, to the wait dialog.
    ++g_hall.signRequests;
    HALL_SIGN_ANSWER answer = {};
    // The same user id as in the command line the test gives the client.
    answer.nUserID = 1001;
    std::strcpy(answer.szSign, "e2esign");
    answer.dwRequestID = static_cast<uint32_t>(lParam);
    // The block has to live until the send returns, because the COPYDATASTRUCT holds just a
    // pointer into it. Its length is taken from the enciphered block and not from the struct.
    std::vector<BYTE> block = EncryptHallData(reinterpret_cast<const BYTE*>(&answer), sizeof answer);
    COPYDATASTRUCT data = {COPYDATA_HALL_SIGN, static_cast<DWORD>(block.size()), block.data()};
    DWORD_PTR result = 0;
    // The 3 s bound keeps a client that does not answer from hanging the test's thread.
    SendMessageTimeout(reinterpret_cast<HWND>(wParam), WM_COPYDATA, reinterpret_cast<WPARAM>(hwnd),
                       reinterpret_cast<LPARAM>(&data), SMTO_NORMAL, 3000, &result);
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// A missing file gives an empty string, so SetUp can poll the server's log before it exists.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The program is named twice: as the file to start, and quoted at the head of the command line,
// where a path with spaces must stay one argument. CreateProcess wants a writable command line,
// hence the local string and data(). On success the caller owns both handles in `info`.
BOOL Start(const std::string& program, const std::string& arguments, PROCESS_INFORMATION* info) {
  std::string line = "\"" + program + "\" " + arguments;
  STARTUPINFO startup = {};
  startup.cb = sizeof startup;
  return CreateProcess(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, info);
}

class StartupEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() / ("mj_e2e_" + std::to_string(GetCurrentThreadId()) + "_" +
                                          std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::create_directories(folder / "system");
    // No hall installation leaks in from the machine: the client reads no proxy settings.
    setenv("PORT_SYSTEM_DIR", (folder / "system").c_str(), 1);
    DeploymentSecrets secrets;
    std::string error;
    ASSERT_TRUE(secrets.LoadFile(std::string(MJ_BIN_DIR) + "/secrets.ini", &error)) << error;
    DeploymentSecrets::Install(secrets);

    const std::string log = (folder / "server.log").string();
    ASSERT_TRUE(Start(MJ_SERVER_EXE, "--port 0 --exit-after-ms 30000 --log \"" + log + "\"", &server));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Polls until the server has logged a port. An absent file, an absent entry and a number that
    // reads as 0 all leave port at 0 and lead to another round, for 5 s at most.
    while (port == 0 && std::chrono::steady_clock::now() < end) {
      const std::string text = ReadFile(log);
      const size_t at = text.find("start port=");
      if (at != std::string::npos) port = std::atoi(text.c_str() + at + 11);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_NE(port, 0) << "the test server did not start";
  }
  void TearDown() override {
    // The handle is still null when SetUp stopped before the server was started.
    if (server.hProcess != nullptr) {
      kill(static_cast<pid_t>(server.dwProcessId), SIGTERM);
      // Gives the server time to end before its folder, which holds its log, is removed.
      WaitForSingleObject(server.hProcess, 5000);
      CloseHandle(server.hProcess);
      CloseHandle(server.hThread);
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
  }

  fs::path folder;
  PROCESS_INFORMATION server = {};
  int port = 0;
};

TEST_F(StartupEndToEnd, ConnectsTellsTheHallItsWindowAndEndsWithTheHall) {
  WNDCLASS wc = {};
  wc.lpfnWndProc = HallProc;
  wc.lpszClassName = "GameHallFrame";
  RegisterClass(&wc);
  // The window must exist before the client is started, because its handle is part of the command
  // line.
  HWND hall = CreateWindowEx(0, "GameHallFrame", "hall", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(hall, nullptr);

  // The fields are parted by '|'. The hall window's handle is the fourth, in decimal; the user id
  // 1001 is the sixth, the table 3 the seventh and the server's port the twelfth.
  const std::string fields = "9|127.0.0.1|2|" + std::to_string(reinterpret_cast<uintptr_t>(hall)) +
                             "|0|1001|3|1|0|0|e2e|" + std::to_string(port) + "|0|0|0";
  PROCESS_INFORMATION client = {};
  // The quotes keep the whole field list one argument.
  ASSERT_TRUE(Start(MJ_CLIENT_EXE, "\"" + fields + "\"", &client));

  // Pumping is what lets HallProc run: the client's messages to the hall window are handled on
  // this thread, the sign request among them.
  EXPECT_TRUE(PumpUntil([] { return g_hall.mainWnd != nullptr; }, 20000)) << "no 37125 from the client";
  EXPECT_EQ(g_hall.signRequests, 1);
  // The table comes back from the seventh field of the command line.
  EXPECT_EQ(g_hall.table, 3);
  EXPECT_TRUE(IsWindow(g_hall.mainWnd));

  const std::string log = ReadFile(folder / "server.log");
  EXPECT_NE(log.find("id=201001"), std::string::npos);
  EXPECT_NE(log.find("id=201308"), std::string::npos);

  // The hall goes away: the client follows within its watch period.
  DestroyWindow(hall);
  DWORD exitCode = STILL_ACTIVE;
  // The wait has a time-out of 0 and so only polls, which leaves the thread free to go on pumping.
  const bool ended = PumpUntil([&] { return WaitForSingleObject(client.hProcess, 0) == WAIT_OBJECT_0; }, 10000);
  // A client that hangs is killed, so it does not outlive the test; the check below still reports
  // it.
  if (!ended) kill(static_cast<pid_t>(client.dwProcessId), SIGKILL);
  EXPECT_TRUE(ended) << "the client did not end with its hall";
  GetExitCodeProcess(client.hProcess, &exitCode);
  // exitCode began as STILL_ACTIVE, so a query that fails cannot pass for a clean exit with 0.
  EXPECT_EQ(exitCode, 0u);
  EXPECT_FALSE(IsWindow(g_hall.mainWnd));
  CloseHandle(client.hProcess);
  CloseHandle(client.hThread);
}

}  // namespace
