// The bytes the senders put on the wire, compared with bodies laid out by hand from the
// protocol's offsets (every byte not named is zero).
#include <gtest/gtest.h>

#include <cstring>

#include "net/GameNotifyEx.h"
#include "tests/net/support/FakeAppServices.h"
#include "tests/net/support/ScriptedConnection.h"

using nettest::FakeAppServices;
using nettest::ScriptedConnection;
using nettest::SentRequest;

namespace {

// Builds an expected body by offset. Word and Text return the object so that calls can be chained.
// The bytes start as zero, so comparing whole bodies also checks the gaps between fields. An
// offset plus its data must stay within the size given.
struct Body {
  explicit Body(int size) : bytes(size, 0) {}
  Body& Word(int offset, int32_t value) {
    std::memcpy(bytes.data() + offset, &value, 4);
    return *this;
  }
  Body& Text(int offset, const char* text) {
    // The closing zero is not copied; the zero-filled body supplies it when the field is longer
    // than the text.
    std::memcpy(bytes.data() + offset, text, std::strlen(text));
    return *this;
  }
  std::vector<BYTE> bytes;
};

// Must match the machine id that the fake application reports, since several bodies are compared
// with it.
const char kMachine[] = "MACHINE-ID-0123";

class RequestBodies : public ::testing::Test {
 protected:
  void SetUp() override {
    app.SeatOwnPlayer("me", 500).dwFlags = 5;
    // The two room numbers differ so that a sender taking the wrong one is noticed. The enter body
    // carries the second, 4242, at byte 88.
    app.records.GetRoomInfo().nRoomNumberA = 4141;
    app.records.GetRoomInfo().nRoomNumberB = 4242;
  }
  FakeAppServices app;
  ScriptedConnection connection;
  CString text;
};

// The short body has 108 bytes. The 5 at byte 4 comes from the flags set in SetUp, and the four
// letters at byte 84 are the game code.
TEST_F(RequestBodies, EnterGameIsShortUnlessTheRoomWantsThePackedRecord) {
  app.quickCatch = TRUE;
  connection.Answer(RC_ENTER_OK);
  connection.GC_EnterGame(text);
  const std::vector<BYTE> expected = Body(108)
                                         .Word(0, 1001)
                                         .Word(4, 5)
                                         .Word(8, 88)
                                         .Word(12, 30)
                                         .Word(16, 7)
                                         .Word(20, 1)
                                         .Text(24, kMachine)
                                         .Word(72, 1)
                                         .Text(84, "ferq")
                                         .Word(88, 4242)
                                         .bytes;
  EXPECT_EQ(connection.Last().id, 200110);
  EXPECT_TRUE(connection.Last().needReply);
  EXPECT_EQ(connection.Last().body, expected);

  // With this bit the own player's packed record follows the short body: 108 + 136 = 244 bytes,
  // with the first 108 unchanged.
  app.records.GetRoomInfo().dwRoomConfig |= ROOM_CONFIG_BIT6;
  connection.Answer(RC_ENTER_OK);
  connection.GC_EnterGame(text);
  const std::vector<BYTE>& longBody = connection.Last().body;
  // Stops the test on a wrong size, because the copy below reads up to byte 244.
  ASSERT_EQ(longBody.size(), 244u);
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), longBody.begin()));
  SERVER_PLAYER_INFO packed;
  std::memcpy(&packed, longBody.data() + 108, sizeof(packed));
  EXPECT_EQ(packed.nUserID, 1001);
  EXPECT_EQ(packed.nChairNO, 1);
  EXPECT_STREQ(packed.szUserName, "me");
}

// A code of five characters is left out whole, not cut to four, so its field stays zero.
TEST_F(RequestBodies, GameCodeGoesOnlyWhenItHasFourCharacters) {
  app.gameCode = "MAHJ5";
  connection.Answer(RC_ENTER_OK);
  connection.GC_EnterGame(text);
  EXPECT_EQ(std::memcmp(connection.Last().body.data() + 84, "\0\0\0\0", 4), 0);
}

TEST_F(RequestBodies, EnterWithoutTheOwnRecordSendsNothing) {
  *app.records.GetPlayerInfo(1) = PLAYER_INFO{};
  // The record at the own chair has just been blanked. The sender notices this before it builds a
  // body, so no reply needs to be scripted.
  EXPECT_FALSE(connection.GC_EnterGame(text));
  EXPECT_EQ(text, CString("对象不存在。"));
  EXPECT_TRUE(connection.requests.empty());
}

// The one who leaves, 2002 on chair 3, stands at bytes 0 and 12; the one who asks, 1001 on chair
// 1, at bytes 28 and 24. Byte 16 is 1 here because they differ, while the logoff below names the
// own user and has 0 there.
TEST_F(RequestBodies, LeaveNamesWhoLeavesAndWhoAsks) {
  connection.Answer(RC_SUCCESS);
  connection.GC_LeaveGame(text, 2002, 3);
  const std::vector<BYTE> expected = Body(96)
                                         .Word(0, 2002)
                                         .Word(4, 30)
                                         .Word(8, 7)
                                         .Word(12, 3)
                                         .Word(16, 1)
                                         .Word(20, 7)
                                         .Word(24, 1)
                                         .Word(28, 1001)
                                         .Text(32, kMachine)
                                         .bytes;
  EXPECT_EQ(connection.Last().id, 201125);
  EXPECT_EQ(connection.Last().body, expected);
  // Logoff does not wait for a reply, so no answer is scripted for it.
  connection.GC_LogoffGame(1001, 1);
  EXPECT_EQ(connection.Last().id, 201120);
  EXPECT_FALSE(connection.Last().needReply);
  EXPECT_EQ(connection.Last().body[16], 0);  // the own user
}

// The amount 1200 and the answer 987654 come from the call. The 500 at byte 80 is the silver the
// player was seated with in SetUp.
TEST_F(RequestBodies, SafeBoxTakeCarriesAmountAnswerAndCarriedSilver) {
  app.records.GetRoomInfo().dwRoomOption |= ROOM_OPTION_SILVER;
  app.records.GetRoomInfo().dwRoomConfig |= ROOM_CONFIG_SAFE_BOX;
  connection.Answer(RC_SUCCESS);
  connection.GC_TakeFromSafeBox(text, 1200, 987654);
  const std::vector<BYTE> expected = Body(112)
                                         .Word(0, 1001)
                                         .Word(4, 88)
                                         .Word(8, 30)
                                         .Word(12, 7)
                                         .Word(16, 1)
                                         .Word(20, 1200)
                                         .Word(24, 987654)
                                         .Text(48, kMachine)
                                         .Word(80, 500)
                                         .Word(84, 2)
                                         .bytes;
  EXPECT_EQ(connection.Last().id, 200041);
  EXPECT_EQ(connection.Last().body, expected);
}

TEST_F(RequestBodies, SafeBoxIsRefusedWithoutSendingWhereItIsNotAllowed) {
  int amount = 100, code = 0;
  EXPECT_FALSE(connection.GC_SaveToSafeBox(text, amount, code));  // not a silver room
  EXPECT_FALSE(connection.GC_TakeFromSafeBox(text, 100, 1));
  // The first two calls fail because the room lacks the safe-box bits; the query is made as a
  // looker-on. The empty request list at the end covers all three.
  app.records.SetLookOn(TRUE);
  SAFEBOX_BALANCE balance;
  EXPECT_FALSE(connection.GC_QuerySafeBox(text, balance));
  EXPECT_TRUE(connection.requests.empty());
}

TEST_F(RequestBodies, ChatLineIsCutOnACharacterBoundary) {
  // 60 ASCII bytes, then a two-byte character that would straddle byte 61.
  std::string line(60, 'a');
  // Its first byte would be the 61st of the line. Cutting between its two bytes would leave half a
  // character, so the whole character has to go and 60 letters remain.
  line += "中文";
  connection.GC_ChatEx(line.c_str());
  const SentRequest& sent = connection.Last();
  ASSERT_EQ(sent.body.size(), 128u);
  EXPECT_EQ(sent.id, 201211);
  EXPECT_FALSE(sent.needReply);
  // Building the string from a pointer reads up to the first zero, so this also proves that the
  // cut line is terminated.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(sent.body.data() + 48)), std::string(60, 'a'));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(sent.body.data() + 16)), kMachine);
}

// The reason starts at byte 20 and has 64 places, which makes the 84-byte body. Seventy characters
// are cut to 64 and leave no room for a closing zero, so the receiver must go by the field's
// length.
TEST_F(RequestBodies, ExitReasonIsZeroFilledOrFillsTheFieldWhole) {
  connection.GC_AskExit("abc");
  Body expected(84);
  expected.Word(0, 1001).Word(4, 30).Word(8, 7).Word(12, 1).Text(20, "abc");
  EXPECT_EQ(connection.Last().body, expected.bytes);

  const std::string longReason(70, 'x');
  connection.GC_AskExit(longReason.c_str());
  const std::vector<BYTE>& body = connection.Last().body;
  // Built from a range and not from a pointer, because no zero ends the text inside the body.
  EXPECT_EQ(std::string(body.begin() + 20, body.end()), std::string(64, 'x'));
}

TEST_F(RequestBodies, PlayRequestsSendTheirOwnLength) {
  THROW_CARDS throwBody = {};
  throwBody.nCardCount = 1;
  throwBody.nCardIDs[0] = 17;
  int code = 0;
  connection.Answer(RC_SUCCESS);
  connection.GC_ThrowCards(text, throwBody, code);
  // The length follows the card count: 104 bytes plus 4 for each card. One card gives 108, and a
  // count of 1000 is held to 64, giving 104 + 256 = 360.
  EXPECT_EQ(connection.Last().body.size(), 108u);
  throwBody.nCardCount = 1000;  // a count the body cannot hold is cut to its 64 places
  connection.Answer(RC_SUCCESS);
  connection.GC_ThrowCards(text, throwBody, code);
  EXPECT_EQ(connection.Last().body.size(), 360u);

  const BYTE data[] = {1, 2, 3};
  connection.GC_SendGameMsg(19840329, 3, data, FALSE);
  // A 20-byte head and three data bytes make 23. The word at byte 16 is the data length. The data
  // bytes are zero in this expected body, so the comparison stops after the head and they are
  // checked one by one.
  const std::vector<BYTE> expected = Body(23).Word(0, 30).Word(4, 1001).Word(8, 19840329).Word(16, 3).bytes;
  std::vector<BYTE> sent = connection.Last().body;
  ASSERT_EQ(sent.size(), 23u);
  EXPECT_TRUE(std::equal(expected.begin(), expected.begin() + 20, sent.begin()));
  EXPECT_EQ(sent[20], 1);
  EXPECT_EQ(sent[22], 3);
}

TEST_F(RequestBodies, FailureReportCarriesTheFailingAndThePreviousNotification) {
  CGameNotifyEx notify;
  app.notify = &notify;
  const std::vector<BYTE> gameMsg = nettest::Words({30, 1001, 19840324, 0, 0});
  // Saved before the report, so this is the notification the report finds as the previous one. The
  // failing one is passed directly and not saved, which keeps the two apart.
  notify.SaveLastNotify(229500, gameMsg.data(), static_cast<int>(gameMsg.size()));
  const std::vector<BYTE> failing = nettest::Words({30, 1001, 19840330, 0, 0});
  connection.GC_ReportNotifyError(229500, failing.data(), static_cast<int>(failing.size()));
  const std::vector<BYTE>& body = connection.Last().body;
  ASSERT_EQ(body.size(), 128u);
  auto word = [&](int offset) {
    int32_t w;
    std::memcpy(&w, body.data() + offset, 4);
    return w;
  };
  EXPECT_EQ(connection.Last().id, 201162);
  EXPECT_EQ(word(0), 1001);
  EXPECT_EQ(word(20), 229500);
  // Both notifications have the same outer number, 229500, so the inner id, the third word of each
  // message, is what distinguishes them in the report.
  EXPECT_EQ(word(24), 19840330);  // the failing game message's own id
  EXPECT_EQ(word(28), 20);
  EXPECT_EQ(word(36), 229500);    // the one before it
  EXPECT_EQ(word(40), 19840324);
  EXPECT_EQ(word(44), 20);
}

}  // namespace
