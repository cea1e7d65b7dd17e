/*
 * Drives a hall session through window messages and checks both the blocks a client receives and
 * the lines in the log. A test calls StartHall first, then posts a message or command and pumps.
 * The session's enciphered answer lands in the blocks of a RecordingWindow, where Open deciphers
 * it. In the other direction SendToHall plays the client. The clock is manual, so delayed answers
 * come only when a test moves it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "port/port_clock.h"
#include "tests/tools/testhall/support/HallTestSupport.h"
#include "tools/testhall/HallBlocks.h"
#include "tools/testhall/HallWindow.h"

namespace {

using halltest::Bytes;
using halltest::WordAt;
using halltest::RecordingWindow;
using testhall::HandleValue;

// A hall window and a stand-in client window on this thread: the hall's sends reach the
// client's procedure at once, and posted messages run when the test pumps.
class HallSessionTest : public ::testing::Test {
 protected:
  // The log is opened before StartHall hands it to the session and the window, so their first
  // lines are caught.
  void SetUp() override {
    port::UseManualClock(1000);
    ASSERT_TRUE(log.Open(scratch.Path("hall.log")));
  }
  // The window goes first because it was built on the session.
  void TearDown() override {
    window.reset();
    session.reset();
    port::UseRealClock();
  }

  // Sets user 5001, table 7 and chair 1 over whatever the caller passed, and keeps the other
  // settings. The session must exist before the window that is built on it.
  void StartHall(testhall::HallSettings settings = {}) {
    settings.seat.userID = 5001;
    settings.seat.tableNO = 7;
    settings.seat.chairNO = 1;
    session = std::make_unique<testhall::HallSession>(settings, cipher, log);
    window = std::make_unique<testhall::HallWindow>(*session, log);
    ASSERT_TRUE(window->Create());
  }
  // Pumps before it returns, so the hall has handled the message, and any answer it sent has
  // arrived, when the caller checks. A failed ASSERT leaves only this helper, not the test.
  void Post(UINT msg, WPARAM wParam, LPARAM lParam) {
    ASSERT_TRUE(PostMessage(window->Handle(), msg, wParam, lParam));
    halltest::PumpMessages();
  }
  // Takes the same route as an outside command: the line is posted to the hall window by its
  // handle and handled in the pump.
  void Command(const std::string& line) {
    ASSERT_TRUE(testhall::HallWindow::PostCommand(window->Handle(), line));
    halltest::PumpMessages();
  }
  // Tells the hall which window is the client's: the handle goes in wParam and table 7 in lParam.
  void Announce() { Post(testhall::kMsgGameWnd, reinterpret_cast<WPARAM>(client.Handle()), 7); }
  // The result may end in zero padding, so callers compare only the length they expect. A block
  // that can't be deciphered fails the test and gives empty bytes.
  Bytes Open(const Bytes& sealed) const {
    Bytes plain;
    EXPECT_TRUE(cipher.Decipher(sealed, &plain));
    return plain;
  }
  bool Logged(const std::string& text) const { return log.Text().find(text) != std::string::npos; }
  // Takes the bytes by value because COPYDATASTRUCT needs a pointer that isn't const. Returns the
  // hall's own answer, which is TRUE for a block it accepted.
  LRESULT SendToHall(ULONG_PTR kind, Bytes bytes) {
    COPYDATASTRUCT copy = {kind, static_cast<DWORD>(bytes.size()), bytes.data()};
    return SendMessage(window->Handle(), WM_COPYDATA, reinterpret_cast<WPARAM>(client.Handle()),
                       reinterpret_cast<LPARAM>(&copy));
  }

  halltest::ScratchFolder scratch;
  const std::vector<BYTE> key = halltest::TestHallKey();
  // Built from key.data(), so `key` must stay declared above it.
  const testhall::HallCipher cipher{key.data()};
  testhall::HallLog log;
  RecordingWindow client;
  // Has a class name of its own and stands apart from `client`, so a test can tell which window an
  // answer went to.
  RecordingWindow waitDialog{"HallTestWaitDialog"};
  // Declared after the log and the cipher they are given, so these two would be destroyed first
  // even without TearDown.
  std::unique_ptr<testhall::HallSession> session;
  std::unique_ptr<testhall::HallWindow> window;
};

TEST_F(HallSessionTest, AnswersTheGameWindowWithTheEncipheredEnterData) {
  StartHall();
  Announce();
  ASSERT_EQ(client.blocks.size(), 1u);
  const halltest::ReceivedBlock& block = client.blocks[0];
  EXPECT_EQ(block.kind, testhall::kKindEnterData);
  EXPECT_EQ(block.sender, window->Handle());
  EXPECT_EQ(block.bytes.size() % 16, 0u);
  const Bytes expected = testhall::MakeGameEnterBlock(session->Settings().seat, 1);
  const Bytes plain = Open(block.bytes);
  // The block is 444 + 176 + 320 + 360 = 1300 bytes and is padded to 1312, so only the first 1300
  // are compared.
  EXPECT_EQ(Bytes(plain.begin(), plain.begin() + expected.size()), expected);
  EXPECT_TRUE(Logged("game-wnd wnd=" + std::to_string(HandleValue(client.Handle())) + " table=7"));
  EXPECT_TRUE(Logged("sent kind=1 mode=game"));
  EXPECT_TRUE(Logged("delivered=1 result=1"));
}

TEST_F(HallSessionTest, SendsTheMatchEnterDataToAMatchWindow) {
  testhall::HallSettings settings;
  settings.match = true;
  settings.noticePeriod = 30;
  StartHall(settings);
  // This message carries the user id in lParam, where the game message carries the table.
  Post(testhall::kMsgMatchWnd, reinterpret_cast<WPARAM>(client.Handle()), 5001);
  ASSERT_EQ(client.blocks.size(), 1u);
  EXPECT_EQ(client.blocks[0].bytes.size(), 2560u);  // 2548 padded to whole blocks
  const Bytes plain = Open(client.blocks[0].bytes);
  EXPECT_EQ(WordAt(plain, 288), 30);
  // The own player's record starts at 748 in the match form, and its first word is the user id.
  EXPECT_EQ(WordAt(plain, 572 + 176), 5001);
  EXPECT_TRUE(Logged("match-wnd wnd=" + std::to_string(HandleValue(client.Handle())) + " user=5001"));
}

TEST_F(HallSessionTest, SendsTheEnterDataOnlyWhenAskedWithoutAutoEnter) {
  testhall::HallSettings settings;
  settings.autoEnter = false;
  StartHall(settings);
  // No client window is known yet, so the command is logged as not sent and isn't kept: after
  // Announce the list is still empty.
  Command("enter");
  EXPECT_TRUE(Logged("not-sent kind=1 no-client-window"));
  Announce();
  EXPECT_TRUE(client.blocks.empty());
  // The word `match` counts for this command alone; the plain `enter` after it goes back to game
  // data.
  Command("enter match");
  Command("enter");
  ASSERT_EQ(client.blocks.size(), 2u);
  EXPECT_EQ(client.blocks[0].bytes.size(), 2560u);
  EXPECT_EQ(WordAt(Open(client.blocks[1].bytes), 444), 7);  // game data: the table record follows the room
}

TEST_F(HallSessionTest, AnswersASignRequestToItsReplyWindowWithTheRequestId) {
  testhall::HallSettings settings;
  settings.sign = "abc123";
  StartHall(settings);
  // The answer goes to the window named in wParam, so the client's own window must stay empty. The
  // id has its top bit set and must come back with the same 32 bits.
  Post(testhall::kMsgHallGetSign, reinterpret_cast<WPARAM>(waitDialog.Handle()), static_cast<LPARAM>(0xFFFFFFFEu));
  ASSERT_EQ(waitDialog.blocks.size(), 1u);
  EXPECT_EQ(waitDialog.blocks[0].kind, testhall::kKindHallSign);
  const Bytes answer = Open(waitDialog.blocks[0].bytes);
  // 272 is 17 * 16, so this block gets no padding.
  ASSERT_EQ(answer.size(), 272u);
  EXPECT_EQ(WordAt(answer, 0), 5001);
  EXPECT_STREQ(reinterpret_cast<const char*>(answer.data() + 8), "abc123");
  EXPECT_EQ(static_cast<uint32_t>(WordAt(answer, 268)), 0xFFFFFFFEu);
  EXPECT_TRUE(client.blocks.empty());
  EXPECT_FALSE(Logged("abc123"));  // the sign is a credential: never in the log
}

TEST_F(HallSessionTest, AnswersLateOrForAnotherUserWhenSetTo) {
  testhall::HallSettings settings;
  settings.signDelayMs = 7000;
  settings.signUserID = 6002;
  StartHall(settings);
  Post(testhall::kMsgHallGetSign, reinterpret_cast<WPARAM>(waitDialog.Handle()), 1);
  Post(testhall::kMsgHallGetSign, reinterpret_cast<WPARAM>(waitDialog.Handle()), 2);
  EXPECT_TRUE(waitDialog.blocks.empty());
  // Both requests arrive at 1000 and fall due at 8000. At 7999 nothing may be sent; one more
  // millisecond releases both, in the order they were asked.
  port::AdvanceClock(6999);
  halltest::PumpMessages();
  EXPECT_TRUE(waitDialog.blocks.empty());
  port::AdvanceClock(1);
  halltest::PumpMessages();
  ASSERT_EQ(waitDialog.blocks.size(), 2u);
  EXPECT_EQ(WordAt(Open(waitDialog.blocks[0].bytes), 268), 1);
  EXPECT_EQ(WordAt(Open(waitDialog.blocks[1].bytes), 268), 2);
  // signUserID replaces the seat's 5001 in the first word.
  EXPECT_EQ(WordAt(Open(waitDialog.blocks[1].bytes), 0), 6002);
}

TEST_F(HallSessionTest, SendsTheRequestedBlocks) {
  StartHall();
  Announce();
  client.blocks.clear();
  struct Case {
    const char* command;
    ULONG_PTR kind;
    size_t plainSize;
    std::vector<std::pair<size_t, int32_t>> words;
  };
  // The block stores the sender in a 32-bit word, so the handle is narrowed the same way for the
  // comparison.
  const int32_t hall = static_cast<int32_t>(HandleValue(window->Handle()));
  // Left-out arguments fall back on the hall's own values: `looker 6001` gets table 7 and chair 1,
  // and `left 6004 3` gets table 7 with the hall window as sender. In `left 6004 3 8 99` the last
  // two replace the table and the sender. Offsets 140, 144 and 148 of a player record hold table,
  // chair and looker-on mark. `extra 5` opens to 16 bytes because 5 is padded to a whole block.
  const std::vector<Case> kCases = {
      {"looker 6001", testhall::kKindLookerOn, 320, {{0, 6001}, {140, 7}, {144, 1}, {148, 1}}},
      {"looker 6002 3 bob", testhall::kKindLookerOn, 320, {{0, 6002}, {144, 3}, {148, 1}}},
      {"show 6003 2", testhall::kKindShowPlayer, 320, {{0, 6003}, {144, 2}, {148, 0}}},
      {"left 6004 3", testhall::kKindPlayerLeft, 16, {{0, hall}, {4, 6004}, {8, 7}, {12, 3}}},
      {"left 6004 3 8 99", testhall::kKindPlayerLeft, 16, {{0, 99}, {8, 8}}},
      {"extra 5", testhall::kKindExtra, 16, {}},
  };
  for (const Case& c : kCases) {
    client.blocks.clear();
    Command(c.command);
    ASSERT_EQ(client.blocks.size(), 1u) << c.command;
    EXPECT_EQ(client.blocks[0].kind, c.kind) << c.command;
    const Bytes plain = Open(client.blocks[0].bytes);
    EXPECT_EQ(plain.size(), c.plainSize) << c.command;
    for (const auto& [offset, value] : c.words) EXPECT_EQ(WordAt(plain, offset), value) << c.command << " +" << offset;
  }
  Bytes looker = Open([&] {
    client.blocks.clear();
    Command("looker 6002 3 bob");
    return client.blocks.at(0).bytes;
  }());
  EXPECT_STREQ(reinterpret_cast<const char*>(looker.data() + 20), "bob");

  client.blocks.clear();
  // `left` can't do without its chair number. Both lines are logged as bad and nothing reaches the
  // client.
  Command("left 6004");
  Command("dance");
  EXPECT_TRUE(client.blocks.empty());
  EXPECT_TRUE(Logged("bad-command left 6004"));
  EXPECT_TRUE(Logged("bad-command dance"));

  // The client's window is asked to close by a posted WM_CLOSE, so it shows up in `posted` and not
  // in `blocks`.
  Command("close");
  EXPECT_EQ(client.posted, std::vector<UINT>{WM_CLOSE});
}

TEST_F(HallSessionTest, RecordsWhatTheClientSendsAndPosts) {
  StartHall();
  Bytes notice(188, 0);
  notice[4] = 0x89;  // user 0x1389 = 5001
  notice[5] = 0x13;
  // The closed notice travels in plain bytes, while the open-url block below is enciphered first.
  EXPECT_EQ(SendToHall(testhall::kKindGameClosed, notice), TRUE);
  EXPECT_TRUE(Logged("notice kind=2 sender=0 user=5001"));
  EXPECT_EQ(SendToHall(testhall::kKindGameClosedDropped, Bytes(100, 0)), FALSE);
  EXPECT_TRUE(Logged("refused game-closed bytes=100 need=188"));

  Bytes url(544, 0);
  const char address[] = "http://h/p?sign=xyz";
  // sizeof counts the terminator, so the address ends inside its field.
  std::memcpy(url.data() + 20, address, sizeof(address));
  EXPECT_EQ(SendToHall(testhall::kKindOpenUrl, cipher.Encipher(url)), TRUE);
  EXPECT_TRUE(Logged("url=http://h/p?sign=***"));
  EXPECT_FALSE(Logged("xyz"));
  // 161 is one byte more than ten cipher blocks, so it is refused before its content is read.
  EXPECT_EQ(SendToHall(testhall::kKindChangeRoom, Bytes(161, 0)), FALSE);
  EXPECT_TRUE(Logged("refused kind=15 bytes=161 partial-cipher-block"));
  // An unknown kind is answered FALSE but still logged with its size.
  EXPECT_EQ(SendToHall(99, Bytes(3, 0)), FALSE);
  EXPECT_TRUE(Logged("copydata kind=99 bytes=3"));

  Post(testhall::kMsgChangeClothing, 5001, 0);
  Post(testhall::kMsgBecomeMember, 5001, 0);
  // An id without a handler of its own is logged with its raw parameters.
  Post(37128, 1, 2);
  EXPECT_TRUE(Logged("change-clothing user=5001"));
  EXPECT_TRUE(Logged("become-member user=5001"));
  EXPECT_TRUE(Logged("message id=37128 w=1 l=2"));
}

TEST_F(HallSessionTest, QuitClosesTheHallWindow) {
  StartHall();
  // The handle is kept in a local because the checks below need its value after the window is
  // gone.
  const HWND hall = window->Handle();
  Command("quit");
  EXPECT_FALSE(IsWindow(hall));
  EXPECT_EQ(FindWindow(testhall::HallWindow::kClassName, nullptr), nullptr);
  EXPECT_TRUE(Logged("command quit"));
  // Posting to the dead handle must report failure, which is how a sender learns that the hall has
  // gone.
  EXPECT_FALSE(testhall::HallWindow::PostCommand(hall, "enter"));
}

}  // namespace
