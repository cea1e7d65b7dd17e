// What the senders make of each reply: stored blocks, application calls, texts and results,
// including replies shorter or stranger than the protocol promises.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/net/support/FakeAppServices.h"
#include "tests/net/support/ScriptedConnection.h"

using nettest::Calls;
using nettest::FakeAppServices;
using nettest::ScriptedConnection;
using nettest::Words;

namespace {

// Each test gets a fresh application and connection. The own player is seated first because an
// enter request returns before sending when there is no own record.
class Replies : public ::testing::Test {
 protected:
  void SetUp() override { app.SeatOwnPlayer(); }
  // Adds both room bits the safe-box senders look for. With the bits clear they return FALSE
  // before sending, so a scripted reply would not be reached.
  void AllowSafeBox() {
    app.records.GetRoomInfo().dwRoomOption |= ROOM_OPTION_SILVER;
    app.records.GetRoomInfo().dwRoomConfig |= ROOM_CONFIG_SAFE_BOX;
  }
  // A table-data body whose first word marks where it was cut from.
  static std::vector<BYTE> Marked(int size, int32_t mark) {
    std::vector<BYTE> data(size, 0);
    // A body shorter than four bytes has no place for the mark and stays zero.
    if (size >= 4) std::memcpy(data.data(), &mark, 4);
    return data;
  }
  FakeAppServices app;
  ScriptedConnection connection;
  CString text;
};

// The reply code picks the application call, and the number after its name is the reply's length:
// two words make 8. The running flag becomes 1 just for a seated player who enters a running game;
// a looker-on gets 0 for the same code. The two refusals reach the application with nothing.
TEST_F(Replies, EnterRepliesStoreTheirBlocksAndTellTheApplication) {
  struct Case {
    const char* name;
    int code;
    BOOL lookOn;
    BOOL result;
    Calls calls;
  };
  const Case cases[] = {
      {"enter block", RC_ENTER_OK, FALSE, TRUE, {"SetRunningGame:0", "OnEnterGameOK:8"}},
      {"running game as player", RC_ENTER_OK_PLAYERS, FALSE, TRUE, {"SetRunningGame:1", "OnEnterGameOKPlayers:8"}},
      {"running game as looker-on", RC_ENTER_OK_PLAYERS, TRUE, TRUE, {"SetRunningGame:0", "OnEnterGameOKPlayers:8"}},
      {"table data", RC_ENTER_OK_TABLE, FALSE, TRUE, {"SetRunningGame:0", "OnEnterGameOKTable:8"}},
      {"waiting for a result", RC_WAIT_RESULT, FALSE, FALSE, {}},
      {"refused", 210060, FALSE, FALSE, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app.records.SetLookOn(c.lookOn);
    // Empties the list of recorded calls, so the comparison below sees what this one request
    // caused.
    app.Take();
    connection.Answer(c.code, Words({11, 22}));
    EXPECT_EQ(connection.GC_EnterGame(text), c.result);
    EXPECT_EQ(app.Take(), c.calls);
  }
  // The loop's replies all carried 11 and 22. The table data shows the first word at its start,
  // and the enter reply shows the second word in its second place.
  EXPECT_EQ(app.info.GetTableData()->handStart.nWords[0], 11);
  EXPECT_EQ(app.info.GetEnterReply()->nWords0[1], 22);
  // Both refusals return FALSE, so the text is what tells the player whether to wait for the
  // result or to start again.
  connection.Answer(RC_WAIT_RESULT);
  connection.GC_EnterGame(text);
  EXPECT_EQ(text, CString("进入游戏失败，请等待本局结果提交。"));
  connection.Answer(210060);
  connection.GC_EnterGame(text);
  EXPECT_EQ(text, CString("进入游戏失败，请重新开始。"));
}

TEST_F(Replies, HiddenIdentitiesPutThePlayerListBeforeTheTable) {
  // This bit changes the layout of the reply: a 60-byte head, then records of 136 bytes, then the
  // table data. With two records the table starts at 60 + 2 * 136 = 332.
  app.records.GetRoomInfo().dwRoomConfig |= ROOM_CONFIG_BIT3;
  // Head with two records (chairs 0 and 2), then the table data.
  std::vector<BYTE> reply(60 + 2 * 136, 0);
  const int32_t two = 2;
  // The record count is the head's third word, at byte 8. The sender needs it to find where the
  // table begins.
  std::memcpy(reply.data() + 8, &two, 4);
  for (int i = 0; i < 2; ++i) {
    SERVER_PLAYER_INFO player = {};
    player.nUserID = 3000 + i;
    // Chairs 0 and 2 keep a record's place in the list apart from its chair number.
    player.nChairNO = 2 * i;
    std::strcpy(player.szUserName, i ? "west" : "east");
    std::memcpy(reply.data() + 60 + 136 * i, &player, sizeof(player));
  }
  const std::vector<BYTE> table = Marked(500, 777);
  reply.insert(reply.end(), table.begin(), table.end());
  connection.Answer(RC_ENTER_OK_PLAYERS, reply);
  EXPECT_TRUE(connection.GC_EnterGame(text));
  EXPECT_EQ(app.info.GetTableData()->handStart.nWords[0], 777);  // taken from byte 332 on
  EXPECT_EQ(app.records.GetUserIDAt(0), 3000);  // the list went to the records
}

TEST_F(Replies, PlayerListCountsTheReplyCannotHoldAreRefused) {
  app.records.GetRoomInfo().dwRoomConfig |= ROOM_CONFIG_BIT3;
  // The reply is 332 bytes long. Three records would need 468 and nine would need 1284. 1 << 28
  // tests the arithmetic: times 136 it is 17 * 2^31, which wraps to a negative number in 32 bits
  // and would slip past a plain "fits in the length" comparison.
  for (int32_t count : {-1, 9, 3, 1 << 28}) {
    SCOPED_TRACE(count);
    std::vector<BYTE> reply = Marked(60 + 2 * 136, 0);  // room for two records only
    std::memcpy(reply.data() + 8, &count, 4);
    connection.Answer(RC_ENTER_OK_PLAYERS, reply);
    app.Take();
    EXPECT_FALSE(connection.GC_EnterGame(text));
    // The running flag is already set when the list is examined, so that call remains. The missing
    // OnEnterGameOKPlayers shows that the application is not told of a successful entry.
    EXPECT_EQ(app.Take(), (Calls{"SetRunningGame:1"}));
  }
  // Eight bytes end just where the count word would begin, so the length has to be checked before
  // the count is read.
  connection.Answer(RC_ENTER_OK_PLAYERS, Words({0, 0}));  // shorter than the list's head
  EXPECT_FALSE(connection.GC_EnterGame(text));
}

TEST_F(Replies, BlocksLongerThanTheirPlaceAreCutToIt) {
  std::vector<BYTE> huge(30000, 0x5A);
  connection.Answer(RC_ENTER_OK_TABLE, huge);
  EXPECT_TRUE(connection.GC_EnterGame(text));
  // The pattern in a tail word shows that the copy fills the block down to its end and does not
  // stop early.
  EXPECT_EQ(app.info.GetTableData()->nTailWords[3], 0x5A5A5A5A);
  connection.Answer(RC_ENTER_OK, huge);
  EXPECT_TRUE(connection.GC_EnterGame(text));
}

// The result has the reverse sense of the other senders: TRUE means the server refused and the
// player stays. The seconds to wait come from the reply's first word and count as 0 if the reply
// is empty. A code such as 210030 is not taken as a refusal.
TEST_F(Replies, LeaveTellsWhetherTheServerRefused) {
  struct Case {
    int code;
    std::vector<BYTE> data;
    BOOL refused;
    const char* text;
  };
  const Case cases[] = {
      {RC_LEAVE_WAIT, Words({25}), TRUE, "系统已经为您分配了随机桌位，\r\n\r\n必须再等 25 秒钟才能离开。"},
      {RC_LEAVE_WAIT, {}, TRUE, "系统已经为您分配了随机桌位，\r\n\r\n必须再等 0 秒钟才能离开。"},
      {RC_LEAVE_KEEP_PLAYING, {}, TRUE,
       "生命不息，战斗不止，请继续游戏。\r\n(如果游戏中有玩家长时间不活动，请您等待2分钟后再退出)"},
      {RC_WAIT_RESULT, {}, TRUE, "离开游戏失败，请等待本局结果提交。"},
      {RC_SUCCESS, {}, FALSE, ""},
      {210030, {}, FALSE, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    connection.Answer(c.code, c.data);
    EXPECT_EQ(connection.GC_LeaveGame(text, 1001, 1), c.refused);
    // The success case follows four refusals that left their texts behind, so its empty text also
    // proves that the sender clears the old one.
    EXPECT_EQ(text, CString(c.text));
  }
  // A server that does not answer must not hold the player at the table, so a timeout counts as
  // not refused.
  connection.TimeOut();
  EXPECT_FALSE(connection.GC_LeaveGame(text, 1001, 1));
}

// The amount goes in by reference and comes back lowered when the server demands that some silver
// stay. With 5000 there and 2000 to keep, 4000 becomes 3000; with 1000 and 2000 the difference is
// -1000 and the amount becomes 0. A reply too short for its text's numbers gives the general
// failure text and leaves the amount alone.
TEST_F(Replies, SaveTexts) {
  AllowSafeBox();
  struct Case {
    int code;
    std::vector<BYTE> data;
    const char* text;
    int amountAfter;
  };
  const Case cases[] = {
      {RC_SUCCESS, {}, "", 4000},
      {RC_GRANT_KEEP, Words({5000, 2000}),
       "很抱歉，由于您在初次进入游戏房间时获赠了银两,系统只允许你转出3000两。(至少保留2000两)", 3000},
      // Keeping more than there is never lowers the amount below nothing.
      {RC_GRANT_KEEP, Words({1000, 2000}),
       "很抱歉，由于您在初次进入游戏房间时获赠了银两,系统只允许你转出0两。(至少保留2000两)", 0},
      {RC_GRANT_KEEP, Words({5000}), "操作失败！", 4000},
      {RC_GRANT_MIN_BOUTS, Words({3}), "很抱歉，由于您在初次进入游戏房间时获赠了银两，\r\n请您至少玩 3 局才能转出。", 4000},
      {RC_GRANT_MIN_MINUTES, {}, "操作失败！", 4000},
      {RC_BELOW_ROOM_MIN, Words({800}), "低于房间最低银子限制【800两】。", 4000},
      {RC_ROOM_FORBIDS_SILVER, {}, "系统禁止在【测试麻将】里存放银子。", 4000},
      {RC_SAFEBOX_NOT_ENOUGH, {}, "您的划帐数额超过现在拥有的金额。", 4000},
      {RC_ALREADY_READY, {}, "已经准备的游戏不能划帐。", 4000},
      {60040, {}, "对不起，此房间已关闭，请到别的房间。", 4000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Both are set anew for each case, because the sender writes to them and a lowered amount
    // would carry over.
    int amount = 4000, code = 0;
    connection.Answer(c.code, c.data);
    EXPECT_EQ(connection.GC_SaveToSafeBox(text, amount, code), c.code == RC_SUCCESS);
    EXPECT_EQ(text, CString(c.text));
    EXPECT_EQ(amount, c.amountAfter);
    // The server's code is handed back on failure too, so a caller can tell the refusals apart
    // without reading the text.
    EXPECT_EQ(code, c.code);
  }
}

TEST_F(Replies, TakeTexts) {
  AllowSafeBox();
  // The monthly reply is two 64-bit numbers, the amount used and then the limit. Ten thousand
  // million does not fit in 32 bits, so reading or printing them as int would show here.
  std::vector<BYTE> monthly(16);
  const int64_t ten = 10000000000LL;
  std::memcpy(monthly.data(), &ten, 8);
  std::memcpy(monthly.data() + 8, &ten, 8);
  std::vector<BYTE> monthlyLeft = monthly;
  const int64_t used = 9000000000LL;
  // Replaces the used amount and keeps the limit: 10000000000 - 9000000000 leaves the 1000000000
  // in the expected text. The daily cases work alike with 32-bit words, 5000 - 1000 = 4000, and
  // used equal to the limit counts as over it.
  std::memcpy(monthlyLeft.data(), &used, 8);
  struct Case {
    int code;
    std::vector<BYTE> data;
    const char* text;
  };
  const Case cases[] = {
      {RC_SUCCESS, {}, "银子已经成功划入您指定的游戏。"},
      {RC_INVALID_PARAM, {}, "保护密码计算结果错误。"},
      {RC_DAILY_LIMIT, Words({5000, 5000}), "系统限定每日划入【测试麻将】不能超过5000两，\r\n今天您已经超限，到明天才能划银。"},
      {RC_DAILY_LIMIT, Words({1000, 5000}), "系统限定每日划入【测试麻将】不能超过5000两，\r\n今天您最多还可以划入4000两。"},
      {RC_DAILY_LIMIT, Words({1000}), "操作失败！"},
      {RC_MONTHLY_LIMIT, monthly, "系统限定每月划入游戏不能超过10000000000两，\r\n本月您已经超限，到下个月才能划银。"},
      {RC_MONTHLY_LIMIT, monthlyLeft,
       "系统限定每月划入游戏总额不能超过10000000000两，\r\n本月您最多还可以划入1000000000两。"},
      {RC_ABOVE_ROOM_MAX, Words({90000}), "高于房间最高银子限制【90000两】。"},
      {RC_SAFEBOX_LOCKED, {}, "由于您连续的保护密码计算结果错误,系统禁止您在这段时间内取银子。"},
      {60023, {}, "请求失败，请您重新登录大厅进行身份验证。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    connection.Answer(c.code, c.data);
    EXPECT_EQ(connection.GC_TakeFromSafeBox(text, 100, 12345), c.code == RC_SUCCESS);
    EXPECT_EQ(text, CString(c.text));
  }
}

TEST_F(Replies, ShortRepliesAreCopiedAsFarAsTheyReach) {
  // A draw whose flag word asks for the long block, in a reply of 40 bytes only.
  std::vector<BYTE> reply = Words({0, 55, 12, 0x40, 9, 9, 9, 9, 9, 9});
  // The filler 0xEE differs from both zero and the reply's bytes, so written and untouched places
  // can be told apart.
  std::vector<BYTE> out(MJ_CAUGHT_CARD_EX_SIZE, 0xEE);
  CATCH_CARD body = {};
  connection.Answer(RC_SUCCESS, reply);
  EXPECT_TRUE(connection.GC_CatchCardEx(text, body, out.data(), static_cast<int>(out.size())));
  EXPECT_TRUE(std::equal(reply.begin(), reply.end(), out.begin()));
  EXPECT_EQ(out[40], 0);
  EXPECT_EQ(out.back(), 0);  // the wanted block is zeroed beyond the reply

  std::vector<BYTE> longReply(MJ_CAUGHT_CARD_EX_SIZE + 100, 7);
  std::memcpy(longReply.data() + 12, "\0\0\0\0", 4);  // flag clear: only the first 32 bytes
  // The filler is put back because the first draw overwrote the block. Byte 31 then shows the last
  // byte copied and byte 32 the first one left alone.
  out.assign(out.size(), 0xEE);
  connection.Answer(RC_SUCCESS, longReply);
  connection.GC_CatchCardEx(text, body, out.data(), static_cast<int>(out.size()));
  EXPECT_EQ(out[31], 7);
  EXPECT_EQ(out[32], 0xEE);

  // When no tile is left the request fails, yet the word at byte 4, where a drawn tile would
  // stand, is set to -1 so that a stale tile is not taken for a new one.
  connection.Answer(RC_MJ_NO_CARD);
  EXPECT_FALSE(connection.GC_CatchCardEx(text, body, out.data(), static_cast<int>(out.size())));
  int32_t tile;
  std::memcpy(&tile, out.data() + 4, 4);
  EXPECT_EQ(tile, -1);

  SAFEBOX_RANDOM random;
  // The reply has two words and the structure is longer. The last reserved byte turning from 0xEE
  // to 0 shows that the rest is cleared.
  std::memset(&random, 0xEE, sizeof(random));
  int code = 0;
  connection.Answer(RC_SUCCESS, Words({1, 424242}));
  EXPECT_TRUE(connection.GC_GetSafeBoxRandom(text, random, code));
  EXPECT_EQ(random.nRandom, 424242);
  EXPECT_EQ(random.reserved8[11], 0);
}

TEST_F(Replies, StartAndChangeTable) {
  app.Take();
  connection.Answer(RC_SILVER_TOO_LOW, Words({0, 0, 100, 500}));
  EXPECT_FALSE(connection.GC_StartGameEx(text));
  connection.Answer(RC_SUCCESS);
  EXPECT_TRUE(connection.GC_StartGameEx(text));
  // One Take covers both starts: the refusal passes its four words, 16 bytes, to the application,
  // and the success stops the idle timer.
  EXPECT_EQ(app.Take(), (Calls{"OnCarrySilverTooLittle:16", "view:StopIdleTimer"}));

  EXPECT_FALSE(connection.GC_ReadyToStart(text));  // room bits 1 and 7 are clear
  // Still the two start requests, so the refused ready request did not reach the connection.
  EXPECT_EQ(connection.requests.size(), 2u);

  connection.Answer(RC_CHANGE_TABLE_TOO_OFTEN);
  EXPECT_FALSE(connection.GC_ChangeTable(text));
  const char line[] = " <z=wq系统通知> <c=255>您的换桌操作过于频繁，请稍等片刻!\r\n";
  EXPECT_EQ(text, CString(line));
  // The same line is returned in the text and added to the chat.
  EXPECT_EQ(app.Take(), (Calls{std::string("AddChatText:") + line}));
}

// These four codes all give TRUE, even those that bring bad news, because TRUE means the reply was
// passed to its operation. A plain RC_SUCCESS is not among them and gives FALSE.
TEST_F(Replies, LogonRepliesGoToTheirOperations) {
  const std::pair<int, const char*> cases[] = {
      {RC_LOGON_OK, "OnLogonTableOK:4"},          {RC_MATCH_NOT_SIGNED_UP, "OnMatchNotSignedUp:4"},
      {RC_LOGON_ERROR_TEXT, "ShowErrorAndQuit:4"}, {RC_MATCH_LATE, "OnMatchLate:4"},
  };
  for (const auto& [code, call] : cases) {
    connection.Answer(code, Words({1}));
    app.Take();
    EXPECT_TRUE(connection.GC_LogonTable(text));
    EXPECT_EQ(app.Take(), (Calls{call}));
  }
  connection.Answer(RC_SUCCESS);
  EXPECT_FALSE(connection.GC_LogonTable(text));
  connection.TimeOut();
  EXPECT_FALSE(connection.GC_LogonTable(text));
  EXPECT_EQ(text, CString("服务器未回应登入请求!"));
}

// Without a connection: play requests that wait for nothing still report success (the
// table goes on), but nothing the client only sometimes sends claims a success it never had.
TEST(RequestsWithoutConnection, OnlyNoWaitPlayRequestsReportSuccess) {
  FakeAppServices app;
  app.SeatOwnPlayer();
  // The plain request class is used here in place of the scripted one, so there is nothing to send
  // through.
  CGameRequest connection;
  CString text;
  MELD_CARDS meld = {};
  PASS_CARD pass = {};
  EXPECT_TRUE(connection.GC_ClaimPeng(text, meld));
  EXPECT_TRUE(connection.GC_PassCard(text, pass));
  EXPECT_TRUE(connection.GC_AllowLookOn(2002, TRUE));
  int code = 0;
  // This request waits for an answer, so it has to fail, and it sets the code as well so that the
  // caller does not act on the old value.
  EXPECT_FALSE(connection.GC_PengCard(text, code, meld));
  EXPECT_EQ(code, RC_REQUEST_FAILED);
  EXPECT_FALSE(connection.GC_LotteryDraw());
  EXPECT_FALSE(connection.GC_ClaimTaskReward(1));
  EXPECT_FALSE(connection.GC_ChatEx("hello"));
}

}  // namespace
