// Relayed server pushes, the lost connection, the timers and the close path of the main window.
#include <gtest/gtest.h>

#include <stdexcept>

#include "net/GameNotify.h"
#include "net/ombpack/SocketRecords.h"
#include "port/port_clock.h"
#include "voFrameNT/AppMessageIds.h"
#include "voFrameNT/CGameInfo.h"
#include "voFrameNT/support/FrameFixture.h"

namespace {

// Stands at the end of the notify chain and lists which ids were dispatched and which were saved.
// Id 666 plays a handler that fails.
class RecordingNotify : public CGameNotify {
 public:
  std::vector<int> dispatched;
  std::vector<int> saved;
  int OnNotify(int id, const BYTE*, int) override {
    // Noted before the throw, so a failing push still counts as dispatched.
    dispatched.push_back(id);
    if (id == 666) throw std::runtime_error("handler failed");
    return 0;
  }
  void SaveLastNotify(int id, const BYTE*, int) override { saved.push_back(id); }
};

// Table data with only the running-hand flag.
class RunningHandInfo : public CGameInfo {
 public:
  BOOL running = FALSE;
  BOOL GetStartFlag0() override { return running; }
  int GetStartWord22() override { return 0; }
  BOOL IsChairReady(int) override { return FALSE; }
  int GetStartFlags() override { return 0; }
  void SetStartFlags(int) override {}
  int GetHandNO() override { return 0; }
  int GetBaseSilver() override { return 0; }
  int GetBaseScore() override { return 0; }
  int GetCurrentChair() override { return 0; }
  int GetBankerChair() override { return 0; }
  void ClearTableData() override {}
  void SetCurrentChair(int) override {}
  void SetChairReady(const BYTE*, int) override {}
};

// Uses the real frame window, so WM_CLOSE runs the whole close path and may destroy it. The object
// is on the heap and deleted in TearDown; destroying the window does not delete it.
class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A start of 100000 ms lets a test set a time ten seconds back and still get a positive tick,
    // distinct from the 0 that stands for no exit request.
    port::UseManualClock(100000);
    frametest::InstallTestSecrets();
    hall = frametest::CreateHallWindow();
    ASSERT_TRUE(app.UseCommandLine(frametest::HallCommandLine(hall).c_str()));
    window = new CGameFrameWnd;
    const RECT rect = {0, 0, 100, 100};
    ASSERT_TRUE(window->CreateWnd("main", 0, 0, rect, nullptr));
    app.SetMainFrame(window);
  }
  void TearDown() override {
    app.SetMainFrame(nullptr);
    // A test in which the leave was accepted has already destroyed the window, hence the check
    // before destroying it here.
    if (IsWindow(hwnd())) window->DestroyWindow();
    delete window;
    DestroyWindow(hall);
    port::UseRealClock();
  }
  HWND hwnd() const { return window->GetSafeHwnd(); }
  // Posts a push the way the connection delivers it: a context that carries the token and a
  // request with four zero bytes. Nothing is freed here, so both objects pass to the window along
  // with the message.
  void Push(LONG token, int id) {
    auto* context = new SOCKET_CONTEXT{};
    context->nToken = token;
    auto* request = new REQUEST{};
    request->head.nRequest = id;
    request->nDataLen = 4;
    request->pDataPtr = new BYTE[4]{};
    PostMessage(hwnd(), WM_OMB_NOTIFY, reinterpret_cast<WPARAM>(context), reinterpret_cast<LPARAM>(request));
    frametest::PumpMessages();
  }

  frametest::ScriptedConnect connect;
  RecordingNotify notify;
  frametest::FrameTestApp app{&connect, &notify};
  CGameFrameWnd* window = nullptr;
  HWND hall = nullptr;
};

TEST_F(MainWindowTest, PushesOfAnOldConnectionAndPseudoIdsNeverReachTheChain) {
  // A token one higher than the current one stands for another connection. The push is dropped
  // without a dispatch and without a box.
  Push(connect.token + 1, 211010);
  EXPECT_TRUE(notify.dispatched.empty());
  EXPECT_TRUE(app.leaveBoxes.empty());

  Push(connect.token, OMB_NOTIFY_CLOSED);
  // The closed push came while no game was played and gives the plain text. The failed push comes
  // during a game, so its text asks the player to re-enter the room and the dropped-while-playing
  // mark is set.
  app.playing = TRUE;
  Push(connect.token, OMB_NOTIFY_FAILED);
  EXPECT_TRUE(notify.dispatched.empty());
  EXPECT_TRUE(notify.saved.empty());
  EXPECT_EQ(app.connectionsClosed, 2);
  ASSERT_EQ(app.leaveBoxes.size(), 2u);
  EXPECT_EQ(app.leaveBoxes[0].text, "与服务器连接断开。");
  EXPECT_EQ(app.leaveBoxes[0].seconds, 30);
  EXPECT_EQ(app.leaveBoxes[1].text.rfind("断线了！请尽快重入房间续玩。", 0), 0u);
  EXPECT_TRUE(app.IsDroppedWhilePlaying());
}

TEST_F(MainWindowTest, AThrowingHandlerIsReportedAndTheNextPushStillRuns) {
  // The exception must not leave the message loop. The failed id is reported to the connection and
  // saved like the good one, and the following push is dispatched as usual.
  Push(connect.token, 666);
  Push(connect.token, 211010);
  EXPECT_EQ(notify.dispatched, (std::vector<int>{666, 211010}));
  EXPECT_EQ(connect.reportedNotifies, std::vector<int>{666});
  EXPECT_EQ(notify.saved, (std::vector<int>{666, 211010}));
  // The engine frame lock was released: a frame can run.
  window->GetGameCore()->LockFrame();
  window->GetGameCore()->UnlockFrame();
}

TEST_F(MainWindowTest, PulseTimerSendsThePulseEachPeriod) {
  window->StartDefaultPulseTimer();
  // Each period is advanced and pumped by itself, because timer messages for one timer do not pile
  // up in the queue: two periods in one step could yield a single pulse.
  port::AdvanceClock(60000);
  frametest::PumpMessages();
  port::AdvanceClock(60000);
  frametest::PumpMessages();
  EXPECT_EQ(connect.pulses, 2);
}

TEST_F(MainWindowTest, HallWatchEndsTheLoopWhenTheHallIsGone) {
  DestroyWindow(hall);
  // Set to null so that TearDown does not destroy the same handle again.
  hall = nullptr;
  port::AdvanceClock(1000);
  MSG msg = {};
  bool quit = false;
  // The loop is written out here so that the test itself sees WM_QUIT, the sign that the watch on
  // the hall has ended the program.
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) quit = true;
    DispatchMessage(&msg);
  }
  EXPECT_TRUE(quit);
}

TEST_F(MainWindowTest, ClosePathDuringAHandAsksInsteadOfLeaving) {
  RunningHandInfo info;
  app.gameInfo = &info;
  connect.playing = TRUE;
  // The exit request is 10 seconds old. The chat line must name 20 seconds, so the others have 30
  // seconds in total to answer.
  info.SetExitRequestTime(GetTickCount() - 10000);
  // Only a running hand keeps the window waiting for the others' answers.
  info.running = TRUE;
  SendMessage(hwnd(), WM_CLOSE, 0, 0);
  ASSERT_EQ(app.chatLines.size(), 1u);
  EXPECT_NE(app.chatLines[0].find("(20秒)"), std::string::npos);

  // Time 0 withdraws the pending request, so the next close takes the other branch instead of
  // showing the remaining seconds once more.
  info.SetExitRequestTime(0);
  info.SetExitRequestCount(2);  // asked the others too often already: only leaving with a penalty
  SendMessage(hwnd(), WM_CLOSE, 0, 0);
  ASSERT_EQ(app.boxes.size(), 1u);
  // The box merely offers to quit. Leaving would follow from its OK message, so up to here no
  // leave is sent and the window still exists.
  EXPECT_EQ(app.boxes[0].okMessage, static_cast<DWORD>(GMSG_QUIT_GAME));
  EXPECT_EQ(app.boxes[0].icon, 53);
  EXPECT_EQ(connect.leaves, 0);
  EXPECT_TRUE(IsWindow(hwnd()));
}

TEST_F(MainWindowTest, ARefusedLeaveKeepsTheWindowAndAnAcceptedOneTellsTheHall) {
  connect.refuseLeave = TRUE;
  // The refusal must stop the close before anything is announced: the reason is shown, the window
  // stays and no closing notice is made.
  SendMessage(hwnd(), WM_CLOSE, 0, 0);
  ASSERT_EQ(app.boxes.size(), 1u);
  EXPECT_EQ(app.boxes[0].text, "不能离开");
  EXPECT_TRUE(IsWindow(hwnd()));
  EXPECT_EQ(app.closingNotices, 0);

  connect.refuseLeave = FALSE;
  SendMessage(hwnd(), WM_CLOSE, 0, 0);
  EXPECT_EQ(app.closingNotices, 1);
  // One block after two attempts shows that the refused one told the hall nothing.
  ASSERT_EQ(frametest::Inbox().blocks.size(), 1u);
  EXPECT_EQ(frametest::Inbox().blocks[0].first, static_cast<ULONG_PTR>(COPYDATA_GAME_CLOSED));
  EXPECT_FALSE(IsWindow(hwnd()));
}

TEST_F(MainWindowTest, MatchClosePathAsksOnlyWhileTheMatchRuns) {
  app.match = TRUE;
  struct Case {
    int phase;
    // The match counts as running from phase 500 to 599. The rows sit on both sides of each limit:
    // 499 and 600 ask the server to leave, 500 and 599 do not.
    bool leaves;
  } cases[] = {{499, true}, {500, false}, {599, false}, {600, true}};
  for (const Case& c : cases) {
    // A refused leave is still counted, so the attempt can be seen although the window stays open.
    connect.refuseLeave = TRUE;  // keeps the window for the next case
    connect.leaves = 0;
    app.GetMatchState().nWords[MATCH_PHASE_WORD] = c.phase;
    SendMessage(hwnd(), WM_CLOSE, 0, 0);
    EXPECT_EQ(connect.leaves, c.leaves ? 1 : 0) << c.phase;
  }
}

}  // namespace
