// Each layer of the chain takes its own ids and passes the rest down; what no layer knows
// changes nothing. Every dispatched notification becomes the last one.
#include <gtest/gtest.h>

#include <cstring>

#include "net/GameNotifyEx.h"
#include "tests/net/support/FakeAppServices.h"
#include "tests/net/support/ScriptedConnection.h"

using nettest::Calls;
using nettest::FakeAppServices;

namespace {

class Routing : public ::testing::Test {
 protected:
  void SetUp() override {
    app.SeatOwnPlayer();
    app.notify = &notify;
    app.Take();
  }
  // Sends a body of zeros and returns the calls it caused. Length is what matters here: a body
  // below its handler's minimum would be refused and log nothing.
  Calls Dispatch(int id, int length) {
    std::vector<BYTE> body(length, 0);
    notify.OnNotify(id, body.data(), length);
    return app.Take();
  }
  FakeAppServices app;
  CGameNotifyEx notify;
};

TEST_F(Routing, EachLayerReachesItsHandler) {
  struct Case {
    int id;
    int length;
    Calls calls;
  };
  // The rows run in order on one fixture, so records changed by one row are still there for the
  // next. The order of calls inside a row counts too: 211900 reaches the panel before the view,
  // while 60031 goes to the view first.
  const Case cases[] = {
      // This game's layer.
      {211040, 7688, {"SetGameStarted", "view:OnHandStart 7688"}},
      {211080, 4496, {"SetGameEnded", "ApplyGameResult:4496", "view:OnHandEnd 4496"}},
      {211160, 23656, {"view:ClearTableCards", "view:OnEnterGameResume"}},
      {400002, 20, {"view:OnWelfareActivity 0"}},
      {400012, 10812, {"view:OnTingInfo 10812"}},
      {211200, 48, {"view:OnChatMessage 48", "panel:event 80000059 48"}},
      // The mahjong layer.
      {201160, 16, {"view:OnStartGame 0"}},
      {222170, 88, {"view:OnCardThrown 88"}},
      {229197, 64, {"view:OnGangCard 229197 64"}},
      {229500, 20, {"view:OnGameMsg 20"}},
      {211300, 0, {"view:OnWaitSolo"}},
      // The base.
      {60031, 8, {"view:event 80000070 8", "panel:event 80000070 8"}},
      {201210, 100, {"panel:event 80000058 100"}},
      {211900, 4, {"panel:event 80000061 4", "view:event 80000061 4"}},
      {211920, 520, {}},  // this game's layer takes it: no QR module, nothing
      {211430, 8, {"UpdatePlayerValue:8", "view:event 80000064 8", "panel:event 80000064 8"}},
      {211440, 8, {"UpdatePlayerFlag:8"}},  // the record did not change
      {211600, 12, {"SetPlayerSilver:12"}},
      {211190, 0, {"panel:event 80000026 0", "frame:QueueMatchEnd 0"}},
      {211202, 0, {}},
      {999999, 64, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(Dispatch(c.id, c.length), c.calls);
  }
}

TEST_F(Routing, AMissingViewOrPanelIsSkipped) {
  // Without a view or panel their calls fall away, but the rest of the handler still runs: the
  // hand start goes on marking the game as started.
  app.hasView = false;
  app.hasPanel = false;
  EXPECT_EQ(Dispatch(211200, 48), Calls{});
  EXPECT_EQ(Dispatch(211040, 7688), (Calls{"SetGameStarted"}));
}

TEST_F(Routing, TheLastNotificationKeepsAGameMessagesOwnId) {
  // The third word, at byte 8, is the message's own id.
  const std::vector<BYTE> gameMsg = nettest::Words({30, 1001, 19840329, 0, 4, 1});
  notify.SaveLastNotify(229500, gameMsg.data(), static_cast<int>(gameMsg.size()));
  EXPECT_EQ(notify.GetLastNotify().nNotifyID, 229500);
  EXPECT_EQ(notify.GetLastNotify().nSubID, 19840329);
  EXPECT_EQ(notify.GetLastNotify().nDataLen, 24);

  // These 12 bytes do include that word, but only a 229500 body is searched for a sub-id, so it is
  // recorded as 0.
  notify.SaveLastNotify(999999, gameMsg.data(), 12);
  EXPECT_EQ(notify.GetLastNotify().nNotifyID, 999999);
  EXPECT_EQ(notify.GetLastNotify().nSubID, 0);
  // A game message too short for its id is recorded with sub-id 0.
  notify.SaveLastNotify(229500, gameMsg.data(), 8);
  EXPECT_EQ(notify.GetLastNotify().nSubID, 0);
}

TEST_F(Routing, TheQRCodeReachesTheViewsModuleWhenThereIsOne) {
  struct Module : CQRCodeNotifySink {
    void OnQRCodeNotify(const BYTE*, int length) override { received = length; }
    // Starts at -1, a length no call would pass, so that a call that never came is noticed.
    int received = -1;
  } module;
  // The same id and length log nothing in the routing table, where the view has no module. The
  // module is a local of this test and is gone once the body ends, so nothing may be dispatched
  // after that.
  app.m_View.m_pQRCode = &module;
  Dispatch(211920, 520);
  EXPECT_EQ(module.received, 520);
}

}  // namespace
