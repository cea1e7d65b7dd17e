// The application's start-up road with a scripted connection: each failure shows its text
// for its time, sends the closing notice to the hall and ends with a non-zero exit code.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "net/support/TestGameApp.h"
#include "port/port_ui.h"

namespace {

// A connection whose connect and version check answer as told, without a network.
class ScriptedConnect : public CGameConnect {
 public:
  BOOL connectResult = TRUE;
  // 0 leaves the caller's error variable untouched, so a failed connect then has no specific
  // reason to report.
  int connectError = 0;
  BOOL versionResult = TRUE;
  int serverMajor = 0, serverMinor = 0;
  const char* versionText = "";
  int activityCalls = 0;
  std::string lastHost;

  BOOL ConnectServer(const char*, const char* host, int, int* error) override {
    lastHost = host;
    if (!connectResult && connectError != 0) *error = connectError;
    return connectResult;
  }
  // Text and version numbers are handed over whatever the result, so a refusal can carry the
  // version that the closing notice has to repeat.
  BOOL GC_CheckVersion(CString& text, int& major, int& minor) override {
    text = versionText;
    major = serverMajor;
    minor = serverMinor;
    return versionResult;
  }
  BOOL GC_GetActivityConfig() override {
    ++activityCalls;
    return TRUE;
  }
};

// The hall: a window of this process that keeps every closing notice it is sent.
std::vector<HALL_NOTICE> g_notices;
// Filled together with g_notices, so the same index in both belongs to one message.
std::vector<ULONG_PTR> g_kinds;

LRESULT CALLBACK HallProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COPYDATA) {
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    // A block of another size is still answered with 1 but is not recorded, so the tests count
    // only real closing notices.
    if (data->cbData == sizeof(HALL_NOTICE)) {
      HALL_NOTICE notice;
      // The block belongs to the sender and is valid only while this message is handled, hence the
      // copy.
      std::memcpy(&notice, data->lpData, sizeof notice);
      g_notices.push_back(notice);
      g_kinds.push_back(data->dwData);
    }
    return 1;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// Gives each test a fresh hall window and a command line that names it, so notices sent by the
// application land in HallProc. The applications are locals of the test bodies and hold a pointer
// to the connect member, which outlives them.
class StartupRoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The lists are globals shared by the tests of this program, so leftovers would spoil the
    // counts.
    g_notices.clear();
    g_kinds.clear();
    WNDCLASS wc = {};
    wc.lpfnWndProc = HallProc;
    wc.lpszClassName = "StartupTestHall";
    RegisterClass(&wc);
    hall = CreateWindowEx(0, "StartupTestHall", "hall", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hall, nullptr);
    // The fourth field is the hall's window handle as a decimal number; user 1001, table 3 and
    // chair 1 follow in the sixth to eighth, and the notices must repeat them.
    line = "\"9|127.0.0.1|2|" + std::to_string(reinterpret_cast<uintptr_t>(hall)) + "|0|1001|3|1|0|0|name|9000\"";
  }
  void TearDown() override { DestroyWindow(hall); }

  HWND hall = nullptr;
  std::string line;
  ScriptedConnect connect;
};

// Connection failures stay on screen for 2000 ms, refused versions for 3000 ms. ConnectGameServer
// sends the notice itself: nothing else in the loop calls for one.
TEST_F(StartupRoadTest, FailureMatrix) {
  struct Case {
    BOOL connects;
    int error;
    BOOL versionPasses;
    int major, minor;
    const char* versionText;
    const char* shown;
    DWORD pause;
  } cases[] = {
      {FALSE, 0, TRUE, 0, 0, "", "无法连接游戏服务器，请稍后再试。", 2000},
      {FALSE, CONNECT_ERROR_PROXY, TRUE, 0, 0, "", "无法连接代理服务器【】，请检查设置是否正确。", 2000},
      {FALSE, CONNECT_ERROR_BAD_HOST, TRUE, 0, 0, "", "游戏服务器地址太长，请检查游戏大厅的设置。", 2000},
      {TRUE, 0, FALSE, 2, 0, "您的游戏程序太旧了,必须下载新的程序才能玩游戏。",
       "您的游戏程序太旧了,必须下载新的程序才能玩游戏。", 3000},
      {TRUE, 0, FALSE, 0, 3, "您的游戏程序需要更新。", "您的游戏程序需要更新。", 3000},
      {TRUE, 0, FALSE, 0, 0, "服务器繁忙，请稍候再试。", "服务器繁忙，请稍候再试。", 3000},
  };
  for (const Case& c : cases) {
    // One ScriptedConnect serves all rows, so each of its answers is set anew, and the notices are
    // cleared to let the row expect exactly one.
    g_notices.clear();
    connect.connectResult = c.connects;
    connect.connectError = c.error;
    connect.versionResult = c.versionPasses;
    connect.serverMajor = c.major;
    connect.serverMinor = c.minor;
    connect.versionText = c.versionText;
    nettest::TestGameApp app(&connect);
    ASSERT_TRUE(app.UseCommandLine(line.c_str()));
    EXPECT_FALSE(app.ConnectGameServer()) << c.shown;
    // Only the first and last texts are fixed; others may come between them. The pauses, in
    // contrast, must be exactly the one listed.
    ASSERT_GE(app.waitTexts.size(), 2u);
    EXPECT_EQ(app.waitTexts.front(), "正在连接游戏服务器......");
    EXPECT_EQ(app.waitTexts.back(), c.shown);
    EXPECT_EQ(app.pauses, std::vector<DWORD>{c.pause});
    ASSERT_EQ(g_notices.size(), 1u) << c.shown;
    EXPECT_EQ(g_kinds[0], static_cast<ULONG_PTR>(COPYDATA_GAME_CLOSED));
    // The start-up road has no window of its own to name as sender, so the field is 0.
    EXPECT_EQ(g_notices[0].dwSenderWnd, 0u);
    EXPECT_EQ(g_notices[0].nUserID, 1001);
    EXPECT_EQ(g_notices[0].nTableNO, 3);
    EXPECT_EQ(g_notices[0].nChairNO, 1);
    EXPECT_EQ(g_notices[0].nGameID, 9);
    EXPECT_EQ(g_notices[0].nRequiredMajor, c.major);
    EXPECT_EQ(g_notices[0].nRequiredMinor, c.minor);
    EXPECT_EQ(app.ExitInstance(), 1);  // the process ends with a failure code
  }
}

TEST_F(StartupRoadTest, PassedVersionCheckLoadsActivitiesAndHidesTheText) {
  nettest::TestGameApp app(&connect);
  // Without a hall window the sign is not asked for (and not waited for).
  ASSERT_TRUE(app.UseCommandLine("9|127.0.0.1|2|0|0|1001|3|1|0|0|name|9000"));
  EXPECT_EQ(app.GetServerPort(), 9000);
  EXPECT_TRUE(app.ConnectGameServer());
  EXPECT_EQ(connect.lastHost, "127.0.0.1");
  EXPECT_EQ(connect.activityCalls, 1);
  EXPECT_TRUE(app.pauses.empty());
  // A successful start must stay silent towards the hall, as a notice would report the game as
  // closed.
  EXPECT_TRUE(g_notices.empty());
}

TEST_F(StartupRoadTest, NoticeKindAndRestartOnExit) {
  nettest::TestGameApp app(&connect);
  ASSERT_TRUE(app.UseCommandLine(line.c_str()));
  app.SetDroppedWhilePlaying(TRUE);
  // 77 is no real window; the handle is only carried into the notice as a number.
  app.NotifyHallGameClosed(reinterpret_cast<HWND>(static_cast<uintptr_t>(77)));
  ASSERT_EQ(g_notices.size(), 1u);
  EXPECT_EQ(g_kinds[0], static_cast<ULONG_PTR>(COPYDATA_GAME_CLOSED_DROPPED));
  EXPECT_EQ(g_notices[0].dwSenderWnd, 77u);
  EXPECT_EQ(g_notices[0].bDroppedWhilePlaying, 1);
  // A client that will start again says nothing: the new one takes over.
  app.SetRestartOnExit(TRUE);
  app.NotifyHallGameClosed(nullptr);
  // Still the one notice from before: the second call added nothing.
  EXPECT_EQ(g_notices.size(), 1u);
}

TEST_F(StartupRoadTest, TooFewFieldsOfferTheHallAndFail) {
  nettest::TestGameApp app(&connect);
  // Drops boxes recorded by earlier tests so that the count below covers this call alone. The
  // answer is queued before UseCommandLine because the box is shown inside it.
  port::TakeShownMessageBoxes();
  port::QueueMessageBoxAnswer(IDNO);
  EXPECT_FALSE(app.UseCommandLine("\"1|2|3\""));
  const auto boxes = port::TakeShownMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "该程序必须从游戏大厅中启动,是否启动游戏大厅？\r\n\r\n(frame2.0)");
  // The low four bits of the type hold the button set; masking leaves icon and other flags out of
  // the comparison.
  EXPECT_EQ(boxes[0].type & 0xF, static_cast<UINT>(MB_YESNO));
}

// The line goes in with looker 1, relaunched 0 and port 0. It must come out with the first two
// swapped and the default port in place of the 0, while the other fields compared here pass
// through unchanged.
TEST_F(StartupRoadTest, RelaunchLineHasLookerOffAndRelaunchedOn) {
  nettest::TestGameApp app(&connect);
  const std::string looker = "\"9|srv|2|300|5|1001|3|1|1|0|name|0|16|32|64\"";
  ASSERT_TRUE(app.UseCommandLine(looker.c_str()));
  GameCommandLine back;
  ASSERT_EQ(ParseGameCommandLine(app.BuildRelaunchCommandLine(), back), 15);
  EXPECT_EQ(back.bLookOn, 0);
  EXPECT_EQ(back.bRelaunched, 1);
  EXPECT_EQ(back.nPort, 21728);  // the default port written out
  EXPECT_EQ(back.nPassThrough, 5);
  EXPECT_EQ(back.dwRoomOption, 16u);
  EXPECT_EQ(back.dwAppFlags, 64u);
}

}  // namespace
