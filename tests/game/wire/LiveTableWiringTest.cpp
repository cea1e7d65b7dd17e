// This game's application started for real against the test game server: the start-up
// road, the hall's enter data, the table entered, the server's pushes relayed by the
// communication thread through the main window to the dispatcher, the records and the
// scene, and the close that tells the hall.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "net/DeploymentSecrets.h"
#include "tests/game/support/TestServerProcess.h"
#include "tests/game/support/WiredScene.h"
#include "voFrameNT/HallNotice.h"
#include "voFrameNT/support/FrameFixture.h"
#include "voFrameNT/support/RecordFixtures.h"
#include "tests/common/MessagePump.h"

namespace {

using testcommon::PumpUntil;

namespace fs = std::filesystem;

bool Has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class LiveTableWiring : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() / ("mj_wire_" + std::to_string(getpid()));
    fs::create_directories(folder / "system");
    // No hall installation of the machine leaks in (no proxy settings).
    setenv("PORT_SYSTEM_DIR", (folder / "system").c_str(), 1);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  fs::path folder;
};

TEST_F(LiveTableWiring, TheStartedClientEntersHearsItsTableAndClosesWithTheNotice) {
  DeploymentSecrets secrets;
  std::string error;
  if (!secrets.LoadFile((wiretest::BinDir() / DeploymentSecrets::kFileName).string(), &error))
    GTEST_SKIP() << "no secrets file beside the test server: " << error;
  DeploymentSecrets::Install(secrets);
  wiretest::TestServerProcess server(folder / "server.log");
  if (!server.Started()) GTEST_SKIP() << "the test server is not built in " << wiretest::BinDir();
  const int port = server.WaitForPort();
  ASSERT_GT(port, 0);
  HWND hall = frametest::CreateHallWindow();

  wiretest::WiredApp app;
  app.UseCommandLine("9|127.0.0.1|2|" + std::to_string(reinterpret_cast<uintptr_t>(hall)) +
                     "|0|1001|3|1|0|0|wire|" + std::to_string(port) + "|0|0|0");
  ASSERT_TRUE(app.InitInstance());
  const HWND main = app.GetMainFrame()->GetSafeHwnd();
  ASSERT_TRUE(PumpUntil([] {
    const auto& posted = frametest::Inbox().messages;
    return std::find(posted.begin(), posted.end(), WM_HALL_GAME_WND) != posted.end();
  }));

  // The hall's enter data refreshes the frame, which then enters the table.
  fixtures::EnterData data;
  data.room = fixtures::MakeRoomInfo(55);
  data.tableNO = 3;
  data.players = {fixtures::MakePlayerInfo(1001, 1, "自己")};
  data.players[0].nTableNO = 3;
  frametest::SendHallBlock(main, hall, COPYDATA_ENTER_DATA, fixtures::MakeEnterData(data));
  ASSERT_TRUE(PumpUntil([&] { return app.log.refreshes == 1; }));
  CString text;
  ASSERT_TRUE(app.GetGameConnect()->GC_EnterGame(text)) << text.GetString();

  // The computer players at the table arrive and say they are ready.
  ASSERT_TRUE(PumpUntil([&] { return app.log.view.size() >= 3 && app.log.entered.size() == 3; }));
  EXPECT_EQ(app.GetPlayerCount(), 4);
  for (int chair : {0, 2, 3}) {
    EXPECT_NE(app.GetUserIDAt(chair), 0) << chair;
    EXPECT_TRUE(Has(app.log.view, "start " + std::to_string(chair))) << chair;
  }
  EXPECT_TRUE(app.GetGameInfo()->IsChairReady(2));

  // The own line comes back as a table message to the view and the panel.
  ASSERT_TRUE(app.GetGameConnect()->GC_ChatEx("大家好"));
  EXPECT_TRUE(PumpUntil([&] { return Has(app.log.panel, "event 80000059"); }));

  PostMessage(main, WM_CLOSE, 0, 0);
  ASSERT_TRUE(PumpUntil([&] { return !IsWindow(main); }, 10000)) << "the window stayed open";
  const auto& blocks = frametest::Inbox().blocks;
  EXPECT_TRUE(std::any_of(blocks.begin(), blocks.end(), [](const auto& b) { return b.first == 2; }))
      << "no closing notice to the hall";
  const std::string log = server.Log();
  EXPECT_NE(log.find("id=200110"), std::string::npos) << log;
  EXPECT_NE(log.find("id=201125"), std::string::npos) << log;

  app.DeleteMainFrame();
  app.CGameWinApp::ExitInstance();  // the settings file of the build folder stays untouched
  DestroyWindow(hall);
}

}  // namespace
