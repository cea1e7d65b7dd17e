// The application's objects and operations behind the connection and the notification
// chain: what the application owns and registers, and pushes relayed to the main window
// reaching the records, the table data and the scene objects found by name.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "net/GameAppServices.h"
#include "net/NotifyIds.h"
#include "net/ombpack/SocketRecords.h"
#include "port/port_clock.h"
#include "tests/game/support/WiredScene.h"
#include "voFrameNT/GameFrameWnd.h"
#include "voFrameNT/PlayerRecords.h"
#include "voFrameNT/TableDataRecords.h"

namespace {

using Bytes = std::vector<BYTE>;
using wiretest::WiredApp;

Bytes ServerPlayer(int userID, int chair, const char* name) {
  SERVER_PLAYER_INFO player = {};
  player.nUserID = userID;
  player.nTableNO = 3;
  player.nChairNO = chair;
  SetRecordText(player.szUserName, name);
  const auto* raw = reinterpret_cast<const BYTE*>(&player);
  return Bytes(raw, raw + sizeof player);
}

// A body with a text at `offset`.
Bytes TextBody(int size, int offset, const char* text) {
  Bytes body(static_cast<size_t>(size), 0);
  std::memcpy(body.data() + offset, text, std::strlen(text));
  return body;
}

void Pump() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
}

TEST(ApplicationWiring, TheApplicationOwnsTheGameLayersObjectsAndRegistersItsOperations) {
  {
    WiredApp app;
    CGameWinApp& base = app;
    CGameAppServices* services = GetGameAppServices();
    ASSERT_NE(services, nullptr);
    // One connection, dispatcher and table data, whichever road reaches them.
    EXPECT_EQ(base.GetGameConnect(), app.GetGameConnect());
    EXPECT_EQ(services->GetGameNotify(), base.GetGameNotify());
    EXPECT_EQ(&services->GetGameInfo(), base.GetGameInfo());
    EXPECT_EQ(&services->GetRecords(), static_cast<CGameRecords*>(&app));
    EXPECT_EQ(app.GetGameConnect()->GetGameApp(), &base);
    EXPECT_EQ(app.GetGameConnect()->GetAppServices(), services);
    // No main window yet: no windows and no scene objects.
    EXPECT_EQ(services->GetMainWindow(), nullptr);
    EXPECT_EQ(services->GetMainGame(), nullptr);
    EXPECT_EQ(services->GetSubSystem(), nullptr);
    EXPECT_EQ(services->GetGameFrame(), nullptr);
  }
  EXPECT_EQ(GetGameAppServices(), nullptr) << "a destroyed application stays registered";
}

TEST(ApplicationWiring, NotificationsKeepTheApplicationsStateWithoutAScene) {
  WiredApp app;
  CGameNotify& notify = *app.GetGameNotify();
  const Bytes start(sizeof(HAND_START), 0);
  notify.OnNotify(NTF_HAND_START, start.data(), static_cast<int>(start.size()));
  EXPECT_TRUE(app.IsGamePlaying());
  const Bytes end(sizeof(HAND_END), 0);
  notify.OnNotify(NTF_HAND_END, end.data(), static_cast<int>(end.size()));
  EXPECT_FALSE(app.IsGamePlaying());

  const Bytes player = ServerPlayer(2002, 2, "东风");
  notify.OnNotify(NTF_PLAYER_ENTER, player.data(), static_cast<int>(player.size()));
  EXPECT_EQ(app.GetUserIDAt(2), 2002);
  EXPECT_EQ(app.GetPlayerName(2), "东风");

  const Bytes charge = TextBody(32, 0, "https://pay.example/charge");
  notify.OnNotify(NTF_APP_TEXT, charge.data(), static_cast<int>(charge.size()));
  EXPECT_EQ(app.GetChargeUrl(), "https://pay.example/charge");
  // An advert address without a side panel is kept, and no copy is handed to anybody.
  const Bytes advert = TextBody(64, 32, "https://ads.example/");
  notify.OnNotify(NTF_ADVERT_TEXT, advert.data(), static_cast<int>(advert.size()));
  EXPECT_EQ(app.GetAdvertPage(), "https://ads.example/");
}

class RelayedPushTest : public ::testing::Test {
 protected:
  void SetUp() override {
    port::UseManualClock(100000);
    ASSERT_TRUE(app.CreateMainFrame());
    window = dynamic_cast<CGameFrameWnd*>(app.GetMainFrame());
    ASSERT_NE(window, nullptr);
    app.SetOwnIdentity(88, 3, 1001, 3, 1, FALSE);
  }
  void TearDown() override {
    app.DeleteMainFrame();
    port::UseRealClock();
  }
  // As the communication thread hands a push of the live connection to the main window.
  void Relay(int id, const Bytes& body) {
    auto* context = new SOCKET_CONTEXT{};
    context->nToken = app.GetGameConnect()->GetToken();
    auto* request = new REQUEST{};
    request->head.nRequest = id;
    request->nDataLen = static_cast<int32_t>(body.size());
    request->pDataPtr = new BYTE[body.size()];
    std::memcpy(request->pDataPtr, body.data(), body.size());
    PostMessage(window->GetSafeHwnd(), WM_OMB_NOTIFY, reinterpret_cast<WPARAM>(context),
                reinterpret_cast<LPARAM>(request));
    Pump();
  }

  WiredApp app;
  CGameFrameWnd* window = nullptr;
};

TEST_F(RelayedPushTest, PushesReachTheFrameTheViewAndAPlainPanelFoundByName) {
  Relay(NTF_PLAYER_ENTER, ServerPlayer(2002, 2, "东风"));
  EXPECT_EQ(app.log.entered, std::vector<int>{2002});
  EXPECT_EQ(app.GetUserIDAt(2), 2002);

  // The table message goes to the view's own handler, then as an engine message to the
  // panel, which takes it through its event operation.
  Relay(NTF_CHAT_EX, TextBody(128, 36, "你好"));
  EXPECT_EQ(app.log.view, std::vector<std::string>{"chat 128"});
  EXPECT_EQ(app.log.panel, std::vector<std::string>{"event 80000059"});

  app.log.panel.clear();
  Relay(NTF_ADVERT_TEXT, TextBody(64, 32, "https://ads.example/"));
  EXPECT_EQ(app.log.panel, std::vector<std::string>{"advert https://ads.example/"});
}

TEST_F(RelayedPushTest, AnAbortedHandClosesTheTableAndTellsThePlayerWhoLeft) {
  Relay(NTF_PLAYER_ENTER, ServerPlayer(2002, 2, "东风"));
  ASSERT_TRUE(window->IsTableOpen());
  Bytes abort(28, 0);
  const int32_t chair = 2;
  std::memcpy(abort.data() + 4, &chair, sizeof chair);
  Relay(NTF_GAME_ABORT, abort);
  EXPECT_FALSE(window->IsTableOpen()) << "a later player-left block would close the window";
  ASSERT_EQ(app.log.leaveBoxes.size(), 1u);
  EXPECT_EQ(app.log.leaveBoxes[0], "东风 已经离开，游戏结束。");
}

}  // namespace
