// Only processes of the same user are served.
#include <unistd.h>

#include <gtest/gtest.h>

#include "peer_process.h"
#include "port/ipc/peer_check.h"

using namespace ipc_test;
using port::detail::PeerCredential;

namespace {

TEST(PeerCheck, AcceptsOnlyALiveProcessOfTheSameUser) {
  struct Case {
    pid_t pid;
    uid_t uid;
    bool accepted;
  } const cases[] = {
      {1234, 1000, true},
      {1234, 1001, false},  // another user
      {1234, 0, false},     // not even root gets in to a user's windows
      {0, 1000, false},     // no process behind it
  };
  for (const auto& c : cases)
    EXPECT_EQ(port::detail::AcceptPeer(PeerCredential{c.pid, c.uid}, 1000), c.accepted) << c.pid << "/" << c.uid;
}

// The tests cannot switch users, so the receiver is told the poster is someone else.
TEST(PeerCheck, ReceiverRefusesAPeerOfAnotherUser) {
  HWND sink = CreateSink();
  ASSERT_NE(sink, nullptr);
  const std::string target = "MJ_IPC_TARGET=" + std::to_string(reinterpret_cast<uintptr_t>(sink));

  port::detail::SetPeerCredentialSourceForTest([](int, PeerCredential& out) {
    out.pid = 4242;
    out.uid = geteuid() + 1;
    return true;
  });
  Peer refused = StartPeer("poster", {target});
  ASSERT_GT(refused.pid, 0);
  int code = -1;
  ASSERT_TRUE(WaitForExit(refused.pid, code));
  port::detail::SetPeerCredentialSourceForTest(nullptr);
  EXPECT_EQ(code, 2);  // PostMessage FALSE with ERROR_ACCESS_DENIED
  PumpUntil([] { return false; }, 50);
  EXPECT_TRUE(SinkLog().empty());

  Peer allowed = StartPeer("poster", {target});
  ASSERT_GT(allowed.pid, 0);
  ASSERT_TRUE(WaitForExit(allowed.pid, code));
  EXPECT_EQ(code, 0);
  ASSERT_TRUE(PumpUntil([] { return !SinkLog().empty(); }));
  EXPECT_EQ(SinkLog()[0].message, kFromPoster);
  EXPECT_EQ(SinkLog()[0].wParam, 7u);
  EXPECT_EQ(SinkLog()[0].lParam, 9);
  DestroyWindow(sink);
}

}  // namespace
