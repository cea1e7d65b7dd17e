// Windows of another process: found by class, posted to, sent WM_COPYDATA with a result
// and a time-out, and gone once that process has ended.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "peer_process.h"
#include "port/port_clock.h"

using namespace ipc_test;

namespace {

constexpr DWORD kInvalidWindowHandle = 1400;

class CrossProcessTest : public ::testing::Test {
 protected:
  void SetUp() override { sink_ = CreateSink(); ASSERT_NE(sink_, nullptr); }
  void TearDown() override {
    KillPeer(peer_);
    DestroyWindow(sink_);
    if (port::IsManualClock()) port::UseRealClock();
  }
  void Start(const std::string& role, const std::string& cls) {
    peer_ = StartPeer(role, {"MJ_IPC_CLASS=" + cls});
    ASSERT_GT(peer_.pid, 0) << "peer did not start";
  }
  // Ends a hall peer through its window and waits for the process.
  void ClosePeer() {
    ASSERT_TRUE(PostMessageA(peer_.hwnd, WM_CLOSE, 0, 0));
    int code = -1;
    ASSERT_TRUE(WaitForExit(peer_.pid, code));
    EXPECT_EQ(code, 0);
    peer_.pid = -1;
  }
  bool RegistrationOf(HWND hwnd) {
    char name[32];
    std::snprintf(name, sizeof name, "/w%08x.win", static_cast<unsigned>(reinterpret_cast<uintptr_t>(hwnd)));
    return std::filesystem::exists(TestRuntimeFolder() + name);
  }

  HWND sink_ = nullptr;
  Peer peer_;
};

TEST_F(CrossProcessTest, FindsAnotherProcessWindowByClassAndTitle) {
  Start("hall", "GameHallFrameTest");
  EXPECT_EQ(FindWindowA("GameHallFrameTest", nullptr), peer_.hwnd);
  EXPECT_EQ(FindWindowA("gamehallframetest", nullptr), peer_.hwnd);  // classes ignore case
  EXPECT_EQ(FindWindowA("GameHallFrameTest", "Peer Hall"), peer_.hwnd);
  EXPECT_EQ(FindWindowA(nullptr, "Peer Hall"), peer_.hwnd);
  EXPECT_EQ(FindWindowA("GameHallFrameTest", "Other Title"), nullptr);
  EXPECT_EQ(FindWindowA("NoSuchClass", nullptr), nullptr);
  EXPECT_TRUE(IsWindow(peer_.hwnd));
  // Same process id, a slot that holds no window.
  EXPECT_FALSE(IsWindow(reinterpret_cast<HWND>(reinterpret_cast<uintptr_t>(peer_.hwnd) ^ 0x3FF)));
}

TEST_F(CrossProcessTest, PostedMessageArrivesAndItsAnswerComesBack) {
  Start("hall", "IpcPostHall");
  ASSERT_TRUE(PostMessageA(peer_.hwnd, kAskAnswer, reinterpret_cast<WPARAM>(sink_), 41));
  ASSERT_TRUE(PumpUntil([] { return !SinkLog().empty(); }));
  EXPECT_EQ(SinkLog()[0].message, kAnswer);
  EXPECT_EQ(SinkLog()[0].lParam, 42);
  // Posting a copied block would leave it without an owner.
  COPYDATASTRUCT cds{1, 0, nullptr};
  EXPECT_FALSE(PostMessageA(peer_.hwnd, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds)));
}

TEST_F(CrossProcessTest, SentCopyDataIsCopiedAcrossAndAnswered) {
  Start("hall", "IpcSendHall");
  std::string block("enter\0data|\xB4\xF3\xCC\xFC", 15);  // embedded zero and GBK bytes
  COPYDATASTRUCT cds{kEchoReversed, static_cast<DWORD>(block.size()), block.data()};
  DWORD_PTR result = 0;
  // The peer sends the block back reversed from inside its handler, so this also shows
  // that a waiting sender takes messages sent to it.
  ASSERT_NE(SendMessageTimeoutA(peer_.hwnd, WM_COPYDATA, reinterpret_cast<WPARAM>(sink_),
                                reinterpret_cast<LPARAM>(&cds), SMTO_NORMAL, 5000, &result),
            0);
  EXPECT_EQ(result, 1000u + block.size());
  ASSERT_EQ(SinkLog().size(), 1u);
  EXPECT_EQ(SinkLog()[0].copyKind, kEchoed);
  EXPECT_EQ(SinkLog()[0].copyBytes, std::string(block.rbegin(), block.rend()));
  EXPECT_EQ(SinkLog()[0].wParam, reinterpret_cast<WPARAM>(peer_.hwnd));
  // SendMessage without a time-out goes the same way.
  EXPECT_EQ(SendMessageA(peer_.hwnd, WM_COPYDATA, reinterpret_cast<WPARAM>(sink_), reinterpret_cast<LPARAM>(&cds)),
            static_cast<LRESULT>(1000 + block.size()));
}

TEST_F(CrossProcessTest, SendToPeerThatDoesNotPumpTimesOutOnThePortClock) {
  Start("hung", "IpcHungHall");
  EXPECT_TRUE(IsWindow(peer_.hwnd));  // hung, not gone
  port::UseManualClock(0);
  std::atomic<bool> sent{false};
  std::thread clock([&] {
    for (int i = 0; i < 1000 && !sent; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      port::AdvanceClock(250);
    }
  });
  COPYDATASTRUCT cds{kEchoReversed, 3, const_cast<char*>("abc")};
  DWORD_PTR result = 123;
  const int64_t before = port::ClockNowMs();
  const LRESULT answered = SendMessageTimeoutA(peer_.hwnd, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds),
                                               SMTO_NORMAL, 5000, &result);
  const DWORD error = GetLastError();
  const int64_t waited = port::ClockNowMs() - before;
  sent = true;
  clock.join();
  EXPECT_EQ(answered, 0);
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_TIMEOUT));
  EXPECT_EQ(result, 123u);  // not stored on a time-out
  EXPECT_GE(waited, 5000);
}

TEST_F(CrossProcessTest, EndedPeerIsNoWindowAndSendsFailAtOnce) {
  Start("hall", "IpcEndedHall");
  HWND hall = peer_.hwnd;
  ASSERT_TRUE(RegistrationOf(hall));
  ClosePeer();
  EXPECT_FALSE(IsWindow(hall));
  EXPECT_FALSE(PostMessageA(hall, kAskAnswer, 0, 0));
  EXPECT_EQ(FindWindowA("IpcEndedHall", nullptr), nullptr);
  EXPECT_FALSE(RegistrationOf(hall));  // a clean exit takes its registration along
  // A stopped clock proves the failure does not wait for the time-out.
  port::UseManualClock(0);
  COPYDATASTRUCT cds{kEchoReversed, 1, const_cast<char*>("x")};
  DWORD_PTR result = 0;
  EXPECT_EQ(SendMessageTimeoutA(hall, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds), SMTO_NORMAL, 5000, &result), 0);
  EXPECT_EQ(GetLastError(), kInvalidWindowHandle);
}

TEST_F(CrossProcessTest, KilledPeerLeavesNothingThatIsFound) {
  Start("hall", "IpcKilledHall");
  HWND hall = peer_.hwnd;
  const std::string socket = TestRuntimeFolder() + "/p" + std::to_string(peer_.pid) + ".sock";
  KillPeer(peer_);  // no exit handlers: its files stay behind
  ASSERT_TRUE(RegistrationOf(hall));
  EXPECT_EQ(FindWindowA("IpcKilledHall", nullptr), nullptr);
  EXPECT_FALSE(RegistrationOf(hall));
  EXPECT_FALSE(std::filesystem::exists(socket));
  EXPECT_FALSE(IsWindow(hall));
}

TEST_F(CrossProcessTest, PeerEndingInsideTheHandlerFailsTheSendAtOnce) {
  Start("hall", "IpcDyingHall");
  port::UseManualClock(0);
  COPYDATASTRUCT cds{kDieInHandler, 0, nullptr};
  DWORD_PTR result = 0;
  EXPECT_EQ(SendMessageTimeoutA(peer_.hwnd, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds), SMTO_NORMAL, 5000, &result),
            0);
  int code = -1;
  ASSERT_TRUE(WaitForExit(peer_.pid, code));
  EXPECT_EQ(code, 3);
  peer_.pid = -1;
}

TEST_F(CrossProcessTest, OwnWindowsAreRegisteredWhileTheyLive) {
  ASSERT_TRUE(RegistrationOf(sink_));
  HWND child = CreateWindowExA(0, "IpcTestSink", "child", WS_CHILD, 0, 0, 10, 10, sink_, nullptr, nullptr, nullptr);
  ASSERT_NE(child, nullptr);
  EXPECT_FALSE(RegistrationOf(child));  // only top-level windows are found by others
  SetWindowTextA(sink_, "renamed sink");
  // The peer sees the new title: the poster role would not do, so look at the file itself.
  const std::string entry = [&] {
    char name[32];
    std::snprintf(name, sizeof name, "/w%08x.win", static_cast<unsigned>(reinterpret_cast<uintptr_t>(sink_)));
    FILE* f = std::fopen((TestRuntimeFolder() + name).c_str(), "rb");
    std::string s(256, '\0');
    s.resize(f ? std::fread(s.data(), 1, s.size(), f) : 0);
    if (f) std::fclose(f);
    return s;
  }();
  EXPECT_NE(entry.find("IpcTestSinkrenamed sink"), std::string::npos);
  HWND sink = sink_;
  DestroyWindow(sink_);
  EXPECT_FALSE(RegistrationOf(sink));
  sink_ = CreateSink();
}

}  // namespace
