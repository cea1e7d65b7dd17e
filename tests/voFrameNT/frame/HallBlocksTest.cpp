// The hall's blocks to the main window: enter data, looker-on, player-left and the checks on
// every block's length and sender.
#include <gtest/gtest.h>

#include "port/port_clock.h"
#include "voFrameNT/support/FrameFixture.h"
#include "voFrameNT/support/RecordFixtures.h"

namespace {

using frametest::Bytes;

// Turns the window's reactions into counters. Entering still goes on to the base class, so the
// records are really processed, while closing stops here: the window survives a refused block and
// the same test can send the next one. The pause is noted without waiting, which keeps the failure
// cases fast.
class RecordingFrameWnd : public CGameFrameWnd {
 public:
  int enters = 0;
  int closes = 0;
  std::vector<DWORD> pauses;

 protected:
  LRESULT OnEnterGame(WPARAM w, LPARAM l) override {
    ++enters;
    return CGameFrameWnd::OnEnterGame(w, l);
  }
  void OnClose() override { ++closes; }
  void PauseAfterFailure(DWORD ms) override { pauses.push_back(ms); }
};

// Connects a main window to a stand-alone hall window. The members depend on their order: the app
// is built with the address of connect, and the window is destroyed before both of them.
class HallBlocksTest : public ::testing::Test {
 protected:
  // The hall window has to exist before the command line is built, because its handle goes into
  // that line and later decides whose blocks are accepted. The manual clock is set first so that
  // timers run on test time from the start.
  void SetUp() override {
    port::UseManualClock(0);
    frametest::InstallTestSecrets();
    hall = frametest::CreateHallWindow();
    ASSERT_TRUE(app.UseCommandLine(frametest::HallCommandLine(hall).c_str()));
    const RECT rect = {0, 0, 100, 100};
    ASSERT_TRUE(window.CreateWnd("main", 0, 0, rect, nullptr));
    app.SetMainFrame(&window);
  }
  // The app lets go of the window before it is destroyed, so it holds no pointer to a dead frame.
  // The real clock comes back last, for the tests that follow.
  void TearDown() override {
    app.SetMainFrame(nullptr);
    window.DestroyWindow();
    DestroyWindow(hall);
    port::UseRealClock();
  }
  // Game enter data of table 3 with the own user 1001 at chair 1 unless told otherwise.
  Bytes EnterData(int userID = 1001, int chair = 1, int lookOn = 0) {
    fixtures::EnterData data;
    data.room = fixtures::MakeRoomInfo(55);
    data.tableNO = 3;
    data.players = {fixtures::MakePlayerInfo(userID, chair, "自己", lookOn), fixtures::MakePlayerInfo(2002, 2, "对手")};
    for (PLAYER_INFO& p : data.players) p.nTableNO = 3;
    return fixtures::MakeEnterData(data);
  }
  // Pumps the queue after sending, since part of the reaction may be posted rather than done
  // inside the send. A caller sets raw when it has enciphered the bytes itself.
  LRESULT Send(ULONG_PTR kind, const Bytes& plain, bool raw = false) {
    const LRESULT r = frametest::SendHallBlock(window.GetSafeHwnd(), hall, kind, plain, raw);
    frametest::PumpMessages();
    return r;
  }

  frametest::ScriptedConnect connect;
  frametest::FrameTestApp app{&connect};
  RecordingFrameWnd window;
  HWND hall = nullptr;
};

TEST_F(HallBlocksTest, ValidEnterDataEntersAndASecondOneReplacesTheRecords) {
  Send(COPYDATA_ENTER_DATA, EnterData());
  EXPECT_EQ(window.enters, 1);
  EXPECT_EQ(app.GetRoomID(), 55);
  EXPECT_EQ(app.GetUserIDAt(2), 2002);

  fixtures::EnterData second;
  second.room = fixtures::MakeRoomInfo(66);
  second.tableNO = 3;
  second.players = {fixtures::MakePlayerInfo(1001, 1, "自己")};
  // The second block seats the own user alone. Chair 2 must then read 0, which shows that the old
  // players are cleared and not merged with the new ones.
  Send(COPYDATA_ENTER_DATA, fixtures::MakeEnterData(second));
  EXPECT_EQ(window.enters, 2);
  EXPECT_EQ(app.GetRoomID(), 66);
  EXPECT_EQ(app.GetUserIDAt(2), 0);
  EXPECT_EQ(window.closes, 0);
}

TEST_F(HallBlocksTest, EnterDataWithoutTheOwnSeatClosesAfterTheWaitText) {
  struct Case {
    const char* what;
    // Each row departs from the valid data (user 1001, chair 1, not looking on) in exactly one
    // value, so a row that fails points at one check.
    int userID, chair, lookOn;
  } cases[] = {{"another user", 3003, 1, 0}, {"another chair", 1001, 0, 0}, {"looking on", 1001, 1, 1}};
  for (const Case& c : cases) {
    // Window and app are shared by the rows, so their recorders are emptied first. The enter
    // counter is left alone because it has to stay 0 through all of them.
    window.closes = 0;
    window.pauses.clear();
    app.waitTexts.clear();
    Send(COPYDATA_ENTER_DATA, EnterData(c.userID, c.chair, c.lookOn));
    EXPECT_EQ(window.enters, 0) << c.what;
    EXPECT_EQ(window.closes, 1) << c.what;
    EXPECT_EQ(window.pauses, std::vector<DWORD>{2000}) << c.what;
    ASSERT_FALSE(app.waitTexts.empty()) << c.what;
    EXPECT_EQ(app.waitTexts.back(), "游戏程序初始化失败!") << c.what;
  }
}

TEST_F(HallBlocksTest, RefusesBlocksThatAreShortOrNotWholeCipherBlocks) {
  const Bytes enter = EnterData();
  // Cut to whole blocks but short of the records the counts announce.
  Bytes cut(enter.begin(), enter.begin() + 976);
  // 976 bytes are 61 blocks of 16, so the cut data passes the cipher length check and has to be
  // caught by the check against the announced counts.
  Send(COPYDATA_ENTER_DATA, cut);
  EXPECT_EQ(window.enters, 0);
  EXPECT_EQ(window.closes, 1);  // a short enter data is a failed one

  Bytes odd = frametest::Bytes(EncryptHallData(enter.data(), static_cast<int>(enter.size())));
  // Dropping one byte after enciphering leaves a length that is no multiple of 16. The block must
  // go raw, as enciphering it again would bring it back to whole blocks.
  odd.pop_back();
  Send(COPYDATA_ENTER_DATA, odd, true);
  EXPECT_EQ(window.enters, 0);
  EXPECT_EQ(window.closes, 1);  // refused before deciphering: nothing happened

  Send(COPYDATA_LOOKER_ON, Bytes(304, 0));  // 19 blocks: shorter than a player record
  EXPECT_EQ(app.GetTableInfo().nLookOnCount, 0);
  Send(COPYDATA_HALL_EXTRA, Bytes(32, 1));  // deciphered and dropped
  EXPECT_EQ(window.closes, 1);
}

TEST_F(HallBlocksTest, LookersOnTakeTheFirstFreePlaceAndThe65thIsDropped) {
  Send(COPYDATA_ENTER_DATA, EnterData());
  // A user ID other than 0 marks the place as taken. It is written straight into the record, so
  // the looker-on count does not include it.
  app.GetLookOnInfo(0)->nUserID = 5000;  // place 0 taken, place 1 free
  // Places 1 to 63 are free for 64 lookers-on: 6000 takes place 1, 6062 takes place 63 and 6063 is
  // left over. The count ends at 63, not 64, because the occupant of place 0 was never announced
  // by a block.
  for (int i = 0; i < 64; ++i) {
    const PLAYER_INFO looker = fixtures::MakePlayerInfo(6000 + i, 1, "看客", 1);
    Send(COPYDATA_LOOKER_ON, fixtures::BytesOf(&looker, sizeof looker));
  }
  EXPECT_EQ(app.GetLookOnInfo(1)->nUserID, 6000);
  EXPECT_EQ(app.GetLookOnInfo(63)->nUserID, 6062);
  EXPECT_EQ(app.GetTableInfo().nLookOnCount, 63);  // 6063 found no place
  EXPECT_EQ(app.FindUserRecord(6063), nullptr);
}

TEST_F(HallBlocksTest, PlayerLeftLogsOffOnlyAPlayerOfTheOwnTableFromTheOwnHall) {
  // The record carries the hall's handle as 32 bits, so the handle is cut to that width before it
  // is compared or sent.
  const uint32_t ownHall = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(hall));
  struct Case {
    const char* what;
    HALL_PLAYER_LEFT record;
    bool lookOn;
    // Logging off and closing are separate results. An unknown user or a looker-on still ends the
    // game with a text and a close, but no player is logged off; a wrong table or hall has no
    // effect at all.
    bool logsOff;
    bool closes;
  } cases[] = {
      {"a player of the table", {ownHall, 2002, 3, 2}, false, true, true},
      {"another table", {ownHall, 2002, 4, 2}, false, false, false},
      {"another hall window", {ownHall + 1, 2002, 3, 2}, false, false, false},
      {"a user the table does not seat there", {ownHall, 4242, 3, 2}, false, false, true},
      {"while looking on", {ownHall, 2002, 3, 2}, true, false, true},
  };
  for (const Case& c : cases) {
    // The app's looking-on flag and the one in the own player record have to change together,
    // because enter data whose flag disagrees with the app's is refused.
    app.SetLookOn(c.lookOn);
    fixtures::EnterData data;
    data.tableNO = 3;
    data.players = {fixtures::MakePlayerInfo(1001, 1, "自己", c.lookOn), fixtures::MakePlayerInfo(2002, 2, "对手")};
    Send(COPYDATA_ENTER_DATA, fixtures::MakeEnterData(data));
    // Cleared after the enter data and before the player-left block, so the checks below see just
    // what that block caused.
    connect.logoffs.clear();
    window.closes = 0;
    app.waitTexts.clear();
    Send(COPYDATA_PLAYER_LEFT, fixtures::BytesOf(&c.record, sizeof c.record));
    EXPECT_EQ(connect.logoffs.size(), c.logsOff ? 1u : 0u) << c.what;
    if (c.closes) {
      ASSERT_FALSE(app.waitTexts.empty()) << c.what;
      EXPECT_NE(app.waitTexts.back().find("已经退出,游戏结束。"), std::string::npos) << c.what;
    }
    // The text appears at once but the close waits for a timer. Moving the manual clock by 3000 ms
    // and pumping lets that delay run out without a real wait.
    port::AdvanceClock(3000);
    frametest::PumpMessages();
    EXPECT_EQ(window.closes, c.closes ? 1 : 0) << c.what;
  }
}

TEST_F(HallBlocksTest, AfterTheHandWasAbortedPlayerLeftChangesNothingAndTheDelayDoesNotClose) {
  Send(COPYDATA_ENTER_DATA, EnterData());
  const HALL_PLAYER_LEFT left = {static_cast<uint32_t>(reinterpret_cast<uintptr_t>(hall)), 2002, 3, 2};
  Send(COPYDATA_PLAYER_LEFT, fixtures::BytesOf(&left, sizeof left));  // the close delay runs
  // Clearing the table-open state while the delay is pending has two effects checked below: the
  // repeated block adds no second logoff, and the timer, when it fires, no longer closes the
  // window.
  window.ClearTableOpen();
  Send(COPYDATA_PLAYER_LEFT, fixtures::BytesOf(&left, sizeof left));
  EXPECT_EQ(connect.logoffs.size(), 1u);
  port::AdvanceClock(3000);
  frametest::PumpMessages();
  EXPECT_EQ(window.closes, 0);
}

}  // namespace
