// What the handlers do with the records and what they show.
#include <gtest/gtest.h>

#include <cstring>

#include "net/GameNotifyEx.h"
#include "port/port_ui.h"
#include "tests/net/support/FakeAppServices.h"
#include "tests/net/support/ScriptedConnection.h"
#include "voFrameNT/ChatMarkupEscape.h"

using nettest::Calls;
using nettest::FakeAppServices;
using nettest::Words;

namespace {

// Fixture for tests that feed raw notification bodies to the handlers and compare the calls the
// fake app logged, in order. The log keeps growing until Take empties it, so one Take can check
// several dispatches at once. SetUp ends with a Take, so that seating the own player does not show
// up in the first comparison.
class Handlers : public ::testing::Test {
 protected:
  void SetUp() override {
    app.SeatOwnPlayer();
    app.notify = &notify;
    app.Take();
  }
  void Dispatch(int id, const std::vector<BYTE>& body) {
    notify.OnNotify(id, body.data(), static_cast<int>(body.size()));
  }
  // The whole record is the body. Table 7 is the own player's table, which PlayerLeave has to name
  // for a departure to count.
  static std::vector<BYTE> PlayerEnter(int userID, int chair, const char* name) {
    SERVER_PLAYER_INFO player = {};
    player.nUserID = userID;
    player.nChairNO = chair;
    player.nTableNO = 7;
    std::strcpy(player.szUserName, name);
    std::vector<BYTE> body(sizeof(player));
    std::memcpy(body.data(), &player, sizeof(player));
    return body;
  }
  // Nine 32-bit words: user id at byte 0, chair at 4, table at 28, and at 32 whether the others
  // agreed to the exit.
  static std::vector<BYTE> PlayerLeave(int userID, int chair, int table, int agreed = 0) {
    std::vector<BYTE> body = Words({userID, chair, 0, 0, 0, 0, 0, table, agreed});
    return body;
  }
  FakeAppServices app;
  CGameNotifyEx notify;
};

TEST(ChatMarkupEscape, OutsideTextCannotOpenMarkup) {
  struct Case {
    const char* text;
    const char* escaped;
  };
  // A '#' goes before each '#', '<' and '>', and other text passes unchanged: "#r red" becomes
  // "##r red".
  const Case cases[] = {
      {"plain", "plain"},
      {"<url=http://x>bad", "#<url=http://x#>bad"},
      {"#r red", "##r red"},
      {"<z=wq系统通知>", "#<z=wq系统通知#>"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(EscapeChatMarkup(c.text), CString(c.escaped)) << c.text;
  // A lead byte takes the next byte with it, as the chat box scans it: a '<' right after a
  // lead byte opens nothing there, and stays as it is.
  const char pair[] = {'\x81', '<', '<', 0};
  // The pair 0x81 '<' is copied whole, and only the second '<' gets its '#'. The hex escape in the
  // literal ends at '<', which is no hex digit.
  EXPECT_EQ(EscapeChatMarkup(pair), CString("\x81<#<"));
  // A null text counts as an empty one.
  EXPECT_EQ(EscapeChatMarkup(nullptr), CString(""));
}

TEST_F(Handlers, NamesInChatLinesAreEscaped) {
  // The name would open a link if it reached the chat box raw. The colour tags in the expected
  // lines are the handler's own markup and must stay unescaped, so escaping belongs to the names
  // and not to the finished line.
  app.SeatPlayer(2, 2002, "<url=http://evil>x");
  Dispatch(201200, Words({2002, 0, 0, 0, 1001}));
  EXPECT_EQ(app.Take(), (Calls{"AddChatText: #<url=http://evil#>x呼叫 <c=32768>me\n", "frame:PlaySoundByName SndAhoo"}));

  Dispatch(201213, Words({2002, 0, 0, 0, 1001, 0}));
  EXPECT_EQ(app.Take(), (Calls{"AddChatText: <c=2906200>#<url=http://evil#>x拒绝me的退出请求 \r\n"}));
}

TEST_F(Handlers, ARefusedExitForgetsTheRequestTime) {
  // The sixth word decides: 1 leaves the stored 1234 alone, 0 is a refusal and sets it back to 0.
  app.info.SetExitRequestTime(1234);
  Dispatch(201213, Words({2002, 0, 0, 0, 1001, 1}));
  EXPECT_EQ(app.info.GetExitRequestTime(), 1234u);
  Dispatch(201213, Words({2002, 0, 0, 0, 1001, 0}));
  EXPECT_EQ(app.info.GetExitRequestTime(), 0u);
}

TEST_F(Handlers, PlayersEnterAndLeave) {
  // The own player is already seated, so this arrival makes the count 2.
  Dispatch(211011, PlayerEnter(3003, 3, "north"));
  EXPECT_EQ(app.records.GetUserIDAt(3), 3003);
  EXPECT_EQ(app.records.GetPlayerCount(), 2);
  EXPECT_EQ(app.Take(), (Calls{"frame:OnPlayerEnter north"}));

  // The new record replaces the one in chair 3. Counting arrivals instead of occupied chairs would
  // give 3 here.
  Dispatch(211011, PlayerEnter(3004, 3, "again"));  // the same chair: no one more
  EXPECT_EQ(app.records.GetPlayerCount(), 2);

  // User and chair both match, so table 99 alone makes the handler ignore it.
  Dispatch(211010, PlayerLeave(3004, 3, 99));  // another table: nothing
  EXPECT_EQ(app.records.GetUserIDAt(3), 3004);

  // Drops the call logged by the second arrival, so that the next comparison holds the departure
  // alone.
  app.Take();
  Dispatch(211010, PlayerLeave(3004, 3, 7));
  EXPECT_EQ(app.records.GetUserIDAt(3), 0);
  EXPECT_EQ(app.records.GetPlayerCount(), 1);
  EXPECT_EQ(app.Take(), (Calls{"frame:OnPlayerLeave 3004"}));
}

TEST_F(Handlers, DuringAHandPlayersComeAndGoOnlyWhereTheRoomSaysSo) {
  // With a hand running and the room flag unset, the arrival is ignored and chair 3 still reads
  // user id 0.
  app.records.m_bPlaying = TRUE;
  Dispatch(211011, PlayerEnter(3003, 3, "north"));
  EXPECT_EQ(app.records.GetUserIDAt(3), 0);
  // Bit 0x1000 of the room configuration lets the same body through while the hand is still
  // running.
  app.records.GetRoomInfo().dwRoomConfig |= 0x1000;
  Dispatch(211011, PlayerEnter(3003, 3, "north"));
  EXPECT_EQ(app.records.GetUserIDAt(3), 3003);
}

TEST_F(Handlers, EnteringRefusesOddRecords) {
  // Each body breaks one rule: user id 0, then a chair above and one below the range 0 to 3. None
  // may log a call or change the count.
  Dispatch(211011, PlayerEnter(0, 2, "nobody"));
  Dispatch(211011, PlayerEnter(3005, 4, "fifth chair"));
  Dispatch(211011, PlayerEnter(3005, -1, "no chair"));
  EXPECT_EQ(app.Take(), Calls{});
  EXPECT_EQ(app.records.GetPlayerCount(), 1);
}

TEST_F(Handlers, OwnChairLeavingTellsALookerOnOrAnAgreedPlayer) {
  // The last argument sets the agreed word, which selects this text. The box is shown before the
  // frame hears of the departure.
  Dispatch(211010, PlayerLeave(1001, 1, 7, 1));
  EXPECT_EQ(app.Take(), (Calls{"ShowLeaveBox:其他玩家同意您退出游戏！|10|48|vof胜利", "frame:OnPlayerLeave 1001"}));
}

TEST_F(Handlers, TimeLimitListsTheOpenPeriods) {
  // The period count is at byte 8. Eight start times begin at 28 and eight end times at 60, four
  // bytes apart, so the last one ends at 92, the body's length. A time is hour times 100 plus
  // minute: 1405 gives hour 14 and minute 5, shown as 05.
  std::vector<BYTE> body(92, 0);
  auto put = [&](int offset, int32_t v) { std::memcpy(body.data() + offset, &v, 4); };
  put(8, 2);
  put(28, 930);
  put(60, 1200);
  put(32, 1405);
  put(64, 2359);
  Dispatch(211137, body);
  EXPECT_EQ(app.Take(), (Calls{"ShowLeaveBox:已超出限定时间，不能继续游戏。下列时间段开放：\r\n\r\n"
                               "9点30分 ~ 12点00分\r\n14点05分 ~ 23点59分\r\n|60|0|"}));
  put(8, 1000);  // more periods than the body holds: the eight it has
  Dispatch(211137, body);
  const Calls calls = app.Take();
  ASSERT_EQ(calls.size(), 1u);
  size_t lines = 0;
  // Only an end time is followed directly by a line break, a start time by " ~ ", so this counts
  // one match for each period.
  for (size_t p = calls[0].find("分\r\n"); p != std::string::npos; p = calls[0].find("分\r\n", p + 1)) ++lines;
  EXPECT_EQ(lines, 8u);
}

// The text starts at byte 16. An all-zero body has an empty text there and gets the default. The
// eight bytes copied in bring no terminator; the zeros after them end the text.
TEST_F(Handlers, SignUpFailureShowsItsTextOrTheDefault) {
  std::vector<BYTE> body(40, 0);
  Dispatch(211205, body);
  std::memcpy(body.data() + 16, "名额已满", 8);
  Dispatch(211205, body);
  Dispatch(211206, std::vector<BYTE>(16, 0));
  EXPECT_EQ(app.Take(), (Calls{"frame:ShowSystemBoard 报名失败,请重试! 16777215 16",
                               "frame:ShowSystemBoard 名额已满 16777215 16",
                               "frame:ShowSystemBoard 退赛失败,请重试! 16777215 16"}));
}

TEST_F(Handlers, AsksToSeeTheHandAreTurnedAwayWhenTheyShouldBe) {
  // The reference is to the seated record itself, so the refuse flag set through it below is what
  // the handler reads.
  PLAYER_INFO& asker = app.SeatPlayer(2, 2002, "asker");
  Dispatch(229550, Words({2002}));
  EXPECT_EQ(app.Take(), (Calls{"view:OnAskToSeeCards 4"}));
  app.rejectKanPai = TRUE;
  Dispatch(229550, Words({2002}));
  // Switched off again so that only the asker's own flag can turn away the third request. The
  // single Take then shows that both refusals were silent.
  app.rejectKanPai = FALSE;
  asker.nRefuseFlag = 1;
  Dispatch(229550, Words({2002}));
  EXPECT_EQ(app.Take(), Calls{});
}

TEST_F(Handlers, GameAbortClosesAndSaysWhoLeft) {
  app.SeatPlayer(2, 2002, "quitter");
  // The second word is the chair of the player who left, here 2. The last two are the changes in
  // score and silver: -30 and -200 appear without their signs, silver first. The connection is
  // closed before the box comes up.
  Dispatch(211000, Words({0, 2, 1, 0, 0, -30, -200}));
  EXPECT_EQ(app.Take(), (Calls{"ClearPlayerLeftFlag", "ShowWaitText:|0", "CloseConnection", "BringMainWindowToFront",
                               "ShowLeaveBox:quitter 已经强行退出，游戏结束。(扣除200两,30分)|10|48|vof抱歉"}));
}

TEST_F(Handlers, MatchOverSplitsTitleAndBody) {
  // The text follows a 32-byte head, and sizeof brings its terminator along. The part before '|'
  // is the title, the rest the body.
  std::vector<BYTE> body(32, 0);
  const char text[] = "比赛结束|您获得第3名";
  body.insert(body.end(), text, text + sizeof(text));
  Dispatch(211410, body);
  EXPECT_EQ(app.Take(), (Calls{"CloseConnection", "ShowLeaveBoxEx:比赛结束|您获得第3名|60|查看成绩|退出"}));
}

TEST_F(Handlers, TheMessageBoxWaitsUntilTheDispatchHasReturned) {
  // The list of shown boxes does not belong to the fixture, so whatever earlier tests left in it
  // is dropped first.
  port::TakeShownMessageBoxes();
  const char text[] = "比赛已取消";
  Dispatch(210530, std::vector<BYTE>(text, text + sizeof(text)));
  // The handler only queues the text in the dispatcher. ShowPendingMessageBoxes shows it and
  // empties the queue.
  EXPECT_TRUE(port::TakeShownMessageBoxes().empty());
  notify.ShowPendingMessageBoxes();
  const auto shown = port::TakeShownMessageBoxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "比赛已取消");
  EXPECT_TRUE(notify.GetPendingMessageBoxes().empty());
}

TEST_F(Handlers, PlayerInfoUpdatesTheListedRecords) {
  // The body is a count and then 52-byte entries. In an entry the user id is at 16, score at 24,
  // silver at 28, level at 32 and the level text in the 16 bytes from 36 to 51.
  std::vector<BYTE> body = Words({1});
  std::vector<BYTE> entry(52, 0);
  auto put = [&](int offset, int32_t v) { std::memcpy(entry.data() + offset, &v, 4); };
  put(16, 1001);
  put(24, -15);
  put(28, 9000);
  put(32, 4);
  std::memset(entry.data() + 36, 'L', 16);  // a level text that fills its field
  body.insert(body.end(), entry.begin(), entry.end());
  Dispatch(211030, body);
  const PLAYER_INFO& own = *app.records.GetPlayerInfo(1);
  EXPECT_EQ(own.nScore, -15);
  EXPECT_EQ(own.nSilver, 9000);
  EXPECT_EQ(own.nLevelID, 4);
  // The field has 16 bytes and the text fills them all, so its last letter gives way to the
  // terminator and 15 remain.
  EXPECT_EQ(std::string(own.szLevelName), std::string(15, 'L'));
}

TEST_F(Handlers, AdvertAddressIsCutAndHandedOver) {
  // The address starts after a 32-byte head. It is cut to 255 characters, and the page and the
  // panel event both get the cut text; the event's length leaves the terminator out.
  std::vector<BYTE> body(32, 0);
  body.insert(body.end(), 400, 'a');  // no terminator at all
  Dispatch(211400, body);
  const std::string cut(255, 'a');
  EXPECT_EQ(app.Take(), (Calls{"SetAdvertPage:" + cut, "panel:event 80000060 255 " + cut}));
}

}  // namespace
