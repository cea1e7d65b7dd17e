// The connection against a scripted loopback server: request failures and their codes,
// reply texts, time-outs by request id on the manual clock, the pulse statistics, the
// version check and the activity configuration.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "net/GameConnect.h"
#include "net/ombpack/ombpack.h"
#include "net/support/LoopbackPeer.h"
#include "net/support/TestGameApp.h"
#include "port/port_clock.h"
#include "tests/common/ManualClockWait.h"

using nettest::Bytes;

namespace {

class GameConnectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    nettest::InstallTestSecrets();
    OMB_RegisterSocketWndClass();
    // A thread can receive posted thread messages only once it has a message queue, and this
    // thread is the notification target.
    nettest::EnsureThreadQueue();
    connect.InitKey();
    connect.SetNotifyThread(GetCurrentThreadId());
  }
  void TearDown() override {
    connect.Disconnect();
    port::UseRealClock();
  }
  void ConnectToPeer() {
    int error = 0;
    // The listening socket completes the connection by itself, so connecting and then accepting on
    // the same thread does not block.
    ASSERT_TRUE(connect.ConnectServer("", "127.0.0.1", peer.Port(), &error));
    ASSERT_TRUE(peer.Accept());
    // The greeting has to be consumed here, or ReadFrame would take its bytes for the start of a
    // request.
    ASSERT_EQ(peer.Read(25).size(), 25u);  // the greeting, unframed
  }
  // Reads one request frame and answers it with `code` and `body`.
  int32_t AnswerNext(int32_t code, const Bytes& body) {
    // Blocks until a request arrives. Its serial, at byte 28, is sent back in the reply, which is
    // how the connection finds the request it belongs to; a frame under 60 bytes gives -1 and no
    // answer.
    const Bytes frame = peer.ReadFrame();
    if (frame.size() < 60) return -1;
    const int32_t serial = nettest::Get32(frame, 28);
    peer.Write(nettest::MakeMessageFrames(OMB_KIND_REPLY, serial, nettest::PackMessage(code, body)));
    return serial;
  }
  Bytes Words(std::initializer_list<int32_t> words) {
    Bytes b;
    for (int32_t w : words) nettest::Put32(b, w);
    return b;
  }

  // The order matters: app holds a pointer to connect, so connect must be built before it and
  // destroyed after it.
  nettest::LoopbackPeer peer;
  CGameConnect connect;
  nettest::TestGameApp app{&connect};
};

TEST_F(GameConnectTest, NotConnectedFailsAtOnceWithDisconnected) {
  CString text;
  // Code and data start with values that a failed request must overwrite; otherwise a caller could
  // take the pointer for a reply.
  int length = 0, code = 10;
  void* data = reinterpret_cast<void*>(1);
  EXPECT_FALSE(connect.ProcessRequest(text, 201001, length, nullptr, code, data, TRUE));
  EXPECT_EQ(code, RC_DISCONNECTED);
  EXPECT_STREQ(text, "与服务器连接断开。");
  EXPECT_EQ(data, nullptr);
}

TEST_F(GameConnectTest, HostThatDoesNotFitIsRefused) {
  int error = 0;
  EXPECT_FALSE(connect.ConnectServer("", std::string(32, 'a').c_str(), peer.Port(), &error));
  EXPECT_EQ(error, CONNECT_ERROR_BAD_HOST);
  // No connection arrives within 200 ms, so the name is refused before anything is sent to the
  // port.
  EXPECT_FALSE(peer.Accept(200));
}

TEST_F(GameConnectTest, ReplyCodesAndTexts) {
  ConnectToPeer();
  struct Case {
    int32_t code;
    Bytes body;
    // TRUE does not mean that the operation succeeded: RC_OPERATE_FAILED returns TRUE too, and
    // callers have to look at the code. Of these cases only the server's own text gives FALSE.
    BOOL result;
    const char* text;
  } cases[] = {
      {RC_OPERATE_FAILED, {}, TRUE, "请求处理失败。"},
      {RC_GAME_PLAYING, {}, TRUE, ""},
      {RC_ENTER_FAILED_4, {}, TRUE, "进入游戏失败，请重新开始。"},
      // The server's text, unterminated: read no further than the data.
      {RC_SERVER_TEXT, Bytes{'b', 'u', 's', 'y'}, FALSE, "busy"},
      {RC_SERVER_TEXT, Bytes{'o', 'k', 0, 'x'}, FALSE, "ok"},
  };
  for (const Case& c : cases) {
    std::atomic<bool> done{false};
    CString text;
    int length = 0, code = 0;
    void* data = nullptr;
    BOOL result = FALSE;
    // ProcessRequest holds this thread until the reply arrives, so the server side needs a thread
    // of its own. It is joined before the next case uses the peer again.
    std::thread answer([&] { AnswerNext(c.code, c.body); });
    result = connect.ProcessRequest(text, 201140, length, nullptr, code, data, TRUE);
    answer.join();
    EXPECT_EQ(result, c.result) << c.code;
    EXPECT_EQ(code, c.code);
    EXPECT_STREQ(text, c.text) << c.code;
    // Here the reply body has become the text, so no data is handed out. "ok" stops at the zero
    // byte and leaves out the x behind it.
    if (c.code == RC_SERVER_TEXT) {
      EXPECT_EQ(data, nullptr);
      EXPECT_EQ(length, 0);
    }
    // Reply data belongs to the caller, who releases it as a byte array; deleting null is
    // harmless.
    delete[] static_cast<BYTE*>(data);
  }
}

TEST_F(GameConnectTest, WaitsEachRequestForItsOwnTimeOut) {
  ConnectToPeer();
  struct Case {
    int32_t id;
    int64_t seconds;
  } cases[] = {{201001, 15}, {200110, 30}, {201130, 5}, {201140, 10}};
  port::UseManualClock(1000);
  for (const Case& c : cases) {
    std::atomic<bool> done{false};
    std::atomic<DWORD> requestThread{0};
    CString text;
    int length = 0, code = 0;
    void* data = nullptr;
    std::thread request([&] {
      requestThread = GetCurrentThreadId();
      connect.ProcessRequest(text, c.id, length, nullptr, code, data, TRUE);
      done = true;
    });
    // Reading the frame proves that the request left, and the next line that its thread is asleep.
    // Advancing the clock earlier could shift the deadline.
    ASSERT_FALSE(peer.ReadFrame().empty());  // sent; the server never answers
    EXPECT_TRUE(testcommon::AwaitManualClockWaiter(requestThread));
    // Stops one millisecond short: for 15 seconds that is 14999, and the single step below
    // completes the limit.
    port::AdvanceClock(c.seconds * 1000 - 1);
    // Real time, so that a thread woken too early has a chance to set the flag before it is
    // checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(done) << c.id;
    port::AdvanceClock(1);
    request.join();
    EXPECT_EQ(code, RC_TIMEOUT) << c.id;
    EXPECT_STREQ(text, "请求处理超时。");
  }
  EXPECT_EQ(connect.GetRequestTimeout(214010), 30);
}

TEST_F(GameConnectTest, RequestWithoutReplyReturnsAtOnce) {
  ConnectToPeer();
  CString text;
  // Code starts at 99 to show that it is reset to 0 even though no reply is awaited. Length is the
  // size of the four-byte body.
  int length = 4, code = 99;
  void* data = nullptr;
  const int32_t body = 7;
  EXPECT_TRUE(connect.ProcessRequest(text, 201211, length, &body, code, data, FALSE));
  EXPECT_EQ(code, 0);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(connect.GetReplyCount(), 0u);
}

TEST_F(GameConnectTest, PulseStatisticsRestartAfterEachPulse) {
  ConnectToPeer();
  port::UseManualClock(0);
  CString text;
  int length = 0, code = 0;
  void* data = nullptr;
  std::thread request([&] { connect.ProcessRequest(text, 200110, length, nullptr, code, data, TRUE); });
  const Bytes frame = peer.ReadFrame();
  // 29 seconds stay within the 30 allowed for 200110, so the reply is still accepted and counted
  // with 29000 ms.
  port::AdvanceClock(29000);
  peer.Write(nettest::MakeMessageFrames(OMB_KIND_REPLY, nettest::Get32(frame, 28), nettest::PackMessage(10, {})));
  request.join();
  EXPECT_EQ(connect.GetReplyCount(), 1u);
  EXPECT_EQ(connect.GetReplyTimeMax(), 29000u);
  connect.GC_Pulse();
  // The counters are checked only after the pulse has arrived at the server.
  ASSERT_FALSE(peer.ReadFrame().empty());
  EXPECT_EQ(connect.GetReplyCount(), 0u);
  EXPECT_EQ(connect.GetReplyTimeMax(), 0u);
}

TEST_F(GameConnectTest, VersionCheckOutcomes) {
  ConnectToPeer();
  // The 5 s reply limit is not under test here: on the manual clock a slow machine cannot
  // make it expire.
  port::UseManualClock(0);
  struct Case {
    // The first word decides. 1 leads on to the second word, where 0 passes and 2 is reported as a
    // required minor version; 2 is reported as the major version. With 0 the 9 behind it is
    // ignored and both outputs stay 0.
    Bytes reply;
    BOOL result;
    const char* text;
    int major, minor;
  } cases[] = {
      {Words({1, 0, 0, 0, 0, 0, 0}), TRUE, "", 0, 0},
      {Words({1, 2, 0, 0, 0, 0, 0}), FALSE, "您的游戏程序需要更新。", 0, 2},
      {Words({0, 9, 0, 0, 0, 0, 0}), FALSE, "服务正在更新中，请稍候再试。", 0, 0},
      {Words({2, 0, 0, 0, 0, 0, 0}), FALSE, "您的游戏程序太旧了,必须下载新的程序才能玩游戏。", 2, 0},
      {Words({1}), FALSE, "服务器繁忙，请稍候再试。", 0, 0},  // too short to hold the minor
      {Bytes{}, FALSE, "服务器繁忙，请稍候再试。", 0, 0},
  };
  for (const Case& c : cases) {
    CString text;
    int major = 0, minor = 0;
    std::thread answer([&] { AnswerNext(10, c.reply); });
    const BOOL result = connect.GC_CheckVersion(text, major, minor);
    answer.join();
    EXPECT_EQ(result, c.result) << c.text;
    EXPECT_STREQ(text, c.text);
    EXPECT_EQ(major, c.major);
    EXPECT_EQ(minor, c.minor);
  }
}

TEST_F(GameConnectTest, ActivityConfigurationIsReadAsFarAsItReaches) {
  app.LoadActivityButtonNames();  // nine names: index 9 is out of range
  ConnectToPeer();
  ACTIVITY_CONFIG config = {};
  config.nEnabled = 5;
  config.nCount = 14;  // more than the ten indices: clamped
  // Nine names allow the indices 0 to 8, so 9 and -1 are dropped and the other eight keep their
  // order.
  const int32_t indices[10] = {0, 9, 3, -1, 4, 5, 6, 7, 8, 2};
  std::memcpy(config.nIndices, indices, sizeof indices);
  // Pieces are matched by position in the index list, not by index value. Index 3 stands third and
  // gets the third piece, while the second piece goes unused because it belongs to the dropped 9.
  std::strcpy(config.szEntries, "200x100!http://a/0|1x1!skipped|x5!http://c/3|||noexclaim");
  Bytes reply(reinterpret_cast<BYTE*>(&config), reinterpret_cast<BYTE*>(&config) + sizeof config);
  std::thread answer([&] { AnswerNext(10, reply); });
  EXPECT_TRUE(connect.GC_GetActivityConfig());
  answer.join();
  EXPECT_TRUE(app.IsActivityEnabled());
  EXPECT_EQ(app.GetActivities(), (std::vector<int>{0, 3, 4, 5, 6, 7, 8, 2}));
  const ACTIVITY_PAGE* first = app.GetActivityPage(0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->nWidth, 200);
  EXPECT_EQ(first->nHeight, 100);
  EXPECT_STREQ(first->strPage, "http://a/0");
  const ACTIVITY_PAGE* third = app.GetActivityPage(3);  // "x" at the start: no size
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->nWidth, 0);
  EXPECT_STREQ(third->strPage, "http://c/3");
  const ACTIVITY_PAGE* sixth = app.GetActivityPage(6);  // piece "noexclaim"
  ASSERT_NE(sixth, nullptr);
  EXPECT_STREQ(sixth->strPage, "");
  const ACTIVITY_PAGE* missing = app.GetActivityPage(2);  // the text holds no tenth piece
  ASSERT_NE(missing, nullptr);
  EXPECT_STREQ(missing->strPage, "");

  // Two words are less than the structure, so the whole reply is refused.
  std::thread shortReply([&] { AnswerNext(10, Words({1, 1})); });
  EXPECT_FALSE(connect.GC_GetActivityConfig());
  shortReply.join();
}

TEST(ActivityEntry, PieceTable) {
  struct Case {
    const char* piece;
    int width, height;
    const char* page;
  } cases[] = {{"200x100!page", 200, 100, "page"}, {"!page", 0, 0, "page"}, {"x100!page", 0, 0, "page"},
               {"200!page", 0, 0, "page"},         {"200x100", 0, 0, ""},   {"", 0, 0, ""}};
  for (const Case& c : cases) {
    // The outputs start with odd values because even an empty piece must set all three. A size
    // counts only with a number on both sides of the x and a "!" behind it; "200x100" alone gives
    // neither size nor page.
    int width = -1, height = -1;
    CString page = "old";
    ParseActivityEntry(c.piece, width, height, page);
    EXPECT_EQ(width, c.width) << c.piece;
    EXPECT_EQ(height, c.height) << c.piece;
    EXPECT_STREQ(page, c.page) << c.piece;
  }
}

}  // namespace
