// The main window's handling of a relayed push: stale connections, the pseudo-notifications,
// the engine lock around the dispatch, and a handler that throws.
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include "net/GameNotifyEx.h"
#include "net/NotifyRelay.h"
#include "net/ombpack/ombpack.h"
#include "port/port_ui.h"
#include "tests/net/support/FakeAppServices.h"
#include "tests/net/support/ScriptedConnection.h"

using nettest::FakeAppServices;
using nettest::ScriptedConnection;
using nettest::Words;

namespace {

// Stands in for the main window. The lock count tells a push that never took the lock from one
// that took it and gave it back, since held is false after both.
class RecordingHost : public CNotifyRelayHost {
 public:
  void LockCore() override { ++locks, held = true; }
  void UnlockCore() override { held = false; }
  void OnServerDisconnected(int id) override { disconnected.push_back(id); }
  void OnPushArrived() override { ++pushes; }
  int locks = 0;
  int pushes = 0;
  bool held = false;
  std::vector<int> disconnected;
};

// A dispatcher whose throw handler fails, and which notes whether the lock was held.
class ThrowingNotify : public CGameNotifyEx {
 public:
  // Keeps a reference, so the host has to outlive the dispatcher.
  explicit ThrowingNotify(RecordingHost& host) : m_host(host) {}
  int OnCardThrown(const BYTE*, int) override {
    // Noted before the throw, as nothing after it would run.
    heldDuringDispatch = m_host.held;
    throw std::runtime_error("broken handler");
  }
  bool heldDuringDispatch = false;

 private:
  RecordingHost& m_host;
};

// Records as the socket client makes them: both on the heap, the body array-new.
struct Relayed {
  SOCKET_CONTEXT* context;
  REQUEST* request;
};
// An empty body leaves the pointer null and the length 0, as the braces set them. Nothing in the
// test frees the two records; they are handed to DispatchRelayedNotify.
Relayed MakePush(int id, int token, const std::vector<BYTE>& body) {
  SOCKET_CONTEXT* context = new SOCKET_CONTEXT{};
  context->nToken = token;
  REQUEST* request = new REQUEST{};
  request->head.nRequest = id;
  if (!body.empty()) {
    request->pDataPtr = new BYTE[body.size()];
    std::memcpy(request->pDataPtr, body.data(), body.size());
    request->nDataLen = static_cast<int>(body.size());
  }
  return {context, request};
}

class Relay : public ::testing::Test {
 protected:
  void SetUp() override {
    app.SeatOwnPlayer();
    app.notify = &notify;
    // Token 5 marks the current connection; a push carrying another token is stale.
    connection.SetToken(5);
  }
  BOOL Deliver(int id, int token, const std::vector<BYTE>& body) {
    Relayed push = MakePush(id, token, body);
    return DispatchRelayedNotify(push.context, push.request, connection, notify, host);
  }
  FakeAppServices app;
  ScriptedConnection connection;
  RecordingHost host;
  // Declared after host, which its constructor binds to.
  ThrowingNotify notify{host};
};

TEST_F(Relay, PushesOfAClosedConnectionAreDropped) {
  // Token 4 is not the current 5, so the push is dropped before the lock is taken and before it is
  // recorded. Its arrival is still counted.
  EXPECT_FALSE(Deliver(60031, 4, Words({1})));
  EXPECT_EQ(host.locks, 0);
  EXPECT_EQ(notify.GetLastNotify().nNotifyID, 0);
  EXPECT_EQ(host.pushes, 1);
}

TEST_F(Relay, PseudoNotificationsAreNeverDispatchedNorRecorded) {
  // Ids 1 and 2 go to OnServerDisconnected even though their token is current. They return false
  // like a dropped push.
  EXPECT_FALSE(Deliver(1, 5, {}));
  EXPECT_FALSE(Deliver(2, 5, {}));
  EXPECT_EQ(host.disconnected, (std::vector<int>{1, 2}));
  EXPECT_EQ(host.locks, 0);
  EXPECT_EQ(notify.GetLastNotify().nNotifyID, 0);
}

TEST_F(Relay, DispatchRunsUnderTheLockAndIsRecorded) {
  app.Take();
  EXPECT_TRUE(Deliver(60031, 5, Words({1, 2})));
  EXPECT_EQ(host.locks, 1);
  EXPECT_FALSE(host.held);
  EXPECT_EQ(notify.GetLastNotify().nNotifyID, 60031);
  EXPECT_EQ(notify.GetLastNotify().nDataLen, 8);
  // An empty request list means that no failure report was sent.
  EXPECT_TRUE(connection.requests.empty());
}

TEST_F(Relay, AThrowingHandlerIsReportedAndTheLockReleased) {
  // This id logs no calls and serves only to become the last notification, which the report below
  // must name as the previous one.
  EXPECT_TRUE(Deliver(211202, 5, {}));  // the one before
  // 88 bytes are enough for the message to reach OnCardThrown. The exception does not leave the
  // dispatch, which still returns true.
  EXPECT_TRUE(Deliver(222170, 5, std::vector<BYTE>(88, 0)));
  EXPECT_TRUE(notify.heldDuringDispatch);
  EXPECT_FALSE(host.held);
  ASSERT_EQ(connection.requests.size(), 1u);
  const nettest::SentRequest& report = connection.Last();
  EXPECT_EQ(report.id, 201162);
  EXPECT_FALSE(report.needReply);
  int32_t failing, previous;
  // The report carries the failing id at byte 20 and the one before it at 36. It therefore has to
  // be built before the failing id is saved as the last notification, or both fields would say
  // 222170.
  std::memcpy(&failing, report.body.data() + 20, 4);
  std::memcpy(&previous, report.body.data() + 36, 4);
  EXPECT_EQ(failing, 222170);
  EXPECT_EQ(previous, 211202);
  EXPECT_EQ(notify.GetLastNotify().nNotifyID, 222170);  // recorded after the report
}

TEST_F(Relay, MessageBoxesComeAfterTheLockIsReleased) {
  port::TakeShownMessageBoxes();
  const char text[] = "请重新登录";
  // Nothing here calls ShowPendingMessageBoxes, so the relay itself must have shown the queued box
  // by the time it returns.
  EXPECT_TRUE(Deliver(210530, 5, std::vector<BYTE>(text, text + sizeof(text))));
  EXPECT_EQ(port::TakeShownMessageBoxes().size(), 1u);
  EXPECT_FALSE(host.held);
}

}  // namespace
