/*
 * Turns server notifications into changes of the local records, chat lines, boxes and calls to the
 * frame, the view and the side panel. OnNotify is the entry: it first checks the body against the
 * smallest length its handler needs, then picks the handler by ID. Handlers read words and text at
 * fixed byte offsets, update the records or application services first where they have to, and
 * then tell the windows. The window sinks are looked up afresh at each use and may be null.
 * Message box texts are the exception to direct delivery: they wait in a queue until
 * ShowPendingMessageBoxes is called.
 */
#include "net/GameNotify.h"

#include <cstring>

#include "net/GameAppServices.h"
#include "net/NotifyIds.h"
#include "net/NotifySinks.h"
#include "net/ombpack/OMBLog.h"
#include "port/win32.h"
#include "voFrameNT/AppMessageIds.h"
#include "voFrameNT/BlockRead.h"
#include "voFrameNT/CGameInfoEx.h"
#include "voFrameNT/CGameRecords.h"
#include "voFrameNT/ChatMarkupEscape.h"
#include "voFrameNT/RecordText.h"

namespace {

constexpr UINT WM_HALL_FORWARD = 37127;  // to the hall: wParam the main window, lParam a word
// 32768 is 0x008000, which as a COLORREF is green 128 with no red or blue. The value is printed in
// decimal into the <c=...> tag of the chat line.
constexpr COLORREF kCallColour = 32768;
// 2906200 is 0x2C5858, and a COLORREF holds red in its lowest byte: red 88, green 88, blue 44.
constexpr COLORREF kAnswerExitColour = 2906200;
constexpr COLORREF kBoardColour = 0xFFFFFF;
constexpr int kBoardSize = 16;
constexpr int kAdvertMaxBytes = 255;
constexpr int kEndTimePeriods = 8;
// One entry ends with the level name: it starts at byte 36 and takes 16 bytes, which makes 52.
constexpr int kPlayerInfoEntrySize = 52;
// Both the smallest body accepted for NTF_RANDOM_TABLE and the offset at which its player list
// starts, so the two uses have to change together.
constexpr int kRandomTableHead = 64;
constexpr int kLevelNameSize = 16;

int Word(const BYTE* data, int length, int offset) { return ReadBlockWord(data, length, offset); }

}  // namespace

// The smallest body each handler may be given, normally the end of the last fixed field it reads:
// NTF_CALL_PLAYER reads a word at 16, so it needs 20. For lists and trailing text only the fixed
// part counts, and the handler bounds the rest itself. IDs without an entry get 0. When a handler
// starts to read a later field, its number here has to grow too.
int GetNotifyMinLength(int32_t notifyID) {
  switch (notifyID) {
    case NTF_CALL_PLAYER: return 20;
    case NTF_ANSWER_EXIT: return 24;
    case NTF_GAME_ABORT: return 28;
    case NTF_PLAYER_LEAVE: return 36;
    case NTF_PLAYER_ENTER: return static_cast<int>(sizeof(SERVER_PLAYER_INFO));
    case NTF_LOOKER_LEAVE:
    case NTF_HALL_FORWARD:
    case NTF_PLAYER_INFO:
    case NTF_END_NO_SILVER:
    case NTF_END_NO_SCORE:
    case NTF_END_SCORE_LIMIT:
    case NTF_MJ_PLAYER_OFFLINE:
    case NTF_MJ_ASK_SEE_CARDS: return 4;
    case NTF_RANDOM_TABLE: return kRandomTableHead;
    case NTF_END_PLAYER_ROUNDS: return 16;
    case NTF_END_TABLE_ROUNDS:
    case NTF_MATCH_OUT_FULL:
    case NTF_IDLE_ROUNDS: return 12;
    // Eight start times fill bytes 28 to 59 and eight end times bytes 60 to 91, so 92 bytes are
    // needed even when fewer periods are in use.
    case NTF_END_TIME_LIMIT: return 60 + 4 * kEndTimePeriods;
    case NTF_END_TEXT: return 8;
    case NTF_MATCH_RANK_LIST: return static_cast<int>(sizeof(MATCH_RANK_HEAD));
    case NTF_SIGN_UP_FAILED:
    case NTF_WITHDRAW_FAILED:
    case NTF_MJ_START_GAME: return 16;
    case NTF_MATCH_NOTICE: return 24;
    case NTF_ADVERT_TEXT:
    case NTF_MATCH_OVER: return 32;
    case NTF_ACTIVITY_ID: return 20;
    case NTF_HAND_START: return static_cast<int>(sizeof(HAND_START));
    case NTF_HAND_END: return static_cast<int>(sizeof(HAND_END));
    case NTF_CARDS_INFO: return static_cast<int>(sizeof(CARDS_INFO));
    case NTF_QRCODE: return 520;
    default: return 0;
  }
}

// ---- Helpers ----

BOOL CGameNotify::CheckBodyLength(int notifyID, int length) {
  const int need = GetNotifyMinLength(notifyID);
  if (length >= need) return TRUE;
  OMBLOGPOS pos = OMBLOG_HERE(OMBLOG_WARN);
  OMBLog_Printf(&pos, "notification %d refused: %d bytes, its handler needs %d", notifyID, length, need);
  return FALSE;
}

// These four look the object up on each call and keep nothing, so a window that has gone or does
// not exist yet shows up as null. Callers have to test the result.
CGameAppServices* CGameNotify::App() { return GetGameAppServices(); }
CGameViewNotifySink* CGameNotify::View() { return App() ? App()->GetMainGame() : nullptr; }
CSubSystemNotifySink* CGameNotify::Panel() { return App() ? App()->GetSubSystem() : nullptr; }
CGameFrameNotifySink* CGameNotify::Frame() { return App() ? App()->GetGameFrame() : nullptr; }

// The message carries the address of the body, not a copy, so it holds good only as long as the
// caller's buffer does. Compare OnAdvertText, which hands over memory of its own.
void CGameNotify::SendToView(DWORD msg, const BYTE* data, int length) {
  if (CGameViewNotifySink* view = View())
    view->OnEvent(Tarvex::MakeTarvexMsg(0, msg, reinterpret_cast<intptr_t>(data), length));
}

void CGameNotify::SendToPanel(DWORD msg, const BYTE* data, int length) {
  if (CSubSystemNotifySink* panel = Panel())
    panel->OnEvent(Tarvex::MakeTarvexMsg(0, msg, reinterpret_cast<intptr_t>(data), length));
}

void CGameNotify::SendToViewAndPanel(DWORD msg, const BYTE* data, int length) {
  SendToView(msg, data, length);
  SendToPanel(msg, data, length);
}

// Without a main window the line is dropped, not kept for later.
void CGameNotify::AddChatLine(const char* text) {
  if (App() && App()->GetMainWindow()) App()->AddChatText(text);
}

void CGameNotify::ShowTimedBox(const char* text, int seconds) {
  if (App() && App()->GetMainWindow()) App()->ShowLeaveBox(text, seconds, 0, "");
}

// Chat lines carry tags such as <c=...>, so a name goes through EscapeChatMarkup before it is put
// into one; otherwise characters in the name could be read as a tag.
CString CGameNotify::MarkupDisplayName(int userID) {
  return App() ? EscapeChatMarkup(App()->GetRecords().GetUserDisplayName(userID)) : CString();
}

CString CGameNotify::MarkupUserName(int userID) {
  return App() ? EscapeChatMarkup(App()->GetRecords().GetUserNameByID(userID)) : CString();
}

// Takes text that may lack its terminator: it stops at the first zero byte, at the end of the body
// or after maxBytes, whichever comes first. With length 40, offset 32 and maxBytes 255 at most 8
// bytes are read. A negative maxBytes leaves the body as the only limit, and an offset at or past
// the end gives an empty string.
CString CGameNotify::BodyText(const BYTE* data, int length, int offset, int maxBytes) {
  if (!data || offset < 0 || offset >= length) return CString();
  int room = length - offset;
  if (maxBytes >= 0 && maxBytes < room) room = maxBytes;
  const char* text = reinterpret_cast<const char*>(data + offset);
  return CString(text, static_cast<int>(strnlen(text, static_cast<size_t>(room))));
}

// Keeps only the ID, the length and the tick count; the body itself is not stored.
void CGameNotify::SaveLastNotify(int notifyID, const BYTE* /*data*/, int length) {
  m_LastNotify = LAST_NOTIFY{notifyID, 0, length, GetTickCount()};
}

// Texts queued while a box is open go into the emptied member and wait for the next call. Looping
// over the member itself would break, as a push_back during the loop can move its elements.
void CGameNotify::ShowPendingMessageBoxes() {
  std::vector<CString> boxes;
  boxes.swap(m_PendingBoxes);  // a box's own loop may dispatch more notifications
  for (const CString& text : boxes) MessageBox(App() ? App()->GetMainWindow() : nullptr, text, nullptr, MB_OK);
}

// ---- Dispatch ----

int CGameNotify::OnNotify(int notifyID, const BYTE* data, int length) {
  if (!CheckBodyLength(notifyID, length)) return 0;
  switch (notifyID) {
    case NTF_SYSTEM_NOTICE: return OnSystemNotice(data, length);
    case NTF_CALL_PLAYER: return OnCallPlayer(data, length);
    case NTF_CHAT: return OnChatMsg(data, length);
    case NTF_ASK_EXIT: return OnAskExit(data, length);
    case NTF_ANSWER_EXIT: return OnAnswerExit(data, length);
    case NTF_MESSAGE_BOX: return OnMessageBox(data, length);
    case NTF_GAME_ABORT: return OnGameAbort(data, length);
    case NTF_PLAYER_LEAVE: return OnPlayerLeave(data, length);
    case NTF_PLAYER_ENTER: return OnPlayerEnter(data, length);
    case NTF_LOOKER_LEAVE: return OnLookerLeave(data, length);
    case NTF_HALL_FORWARD: return OnHallForward(data, length);
    case NTF_RANDOM_TABLE: return OnRandomTable(data, length);
    case NTF_PLAYER_INFO: return OnPlayerInfo(data, length);
    case NTF_END_NO_SILVER: return OnEndNoSilver(data, length);
    case NTF_END_NOT_SEATED: return OnEndNotSeated(data, length);
    case NTF_END_NO_SCORE: return OnEndNoScore(data, length);
    case NTF_END_SCORE_LIMIT: return OnEndScoreLimit(data, length);
    case NTF_END_PLAYER_ROUNDS: return OnEndPlayerRoundLimit(data, length);
    case NTF_END_TABLE_ROUNDS: return OnEndTableRoundLimit(data, length);
    case NTF_END_TIME_LIMIT: return OnEndTimeLimit(data, length);
    case NTF_END_TEXT: return OnEndText(data, length);
    case NTF_GAME_START: return OnGameStart(data, length);
    case NTF_MATCH_RANK_LIST: return OnMatchRankList(data, length);
    case NTF_MATCH_END: return OnMatchEnd(data, length);
    case NTF_MATCH_RESULT: return OnMatchResult(data, length);
    case NTF_MATCH_BEGIN: return OnMatchBegin(data, length);
    case NTF_CHAT_EX: return OnChatMsgEx(data, length);
    case NTF_MATCH_SYSTEM_CANCEL: return OnMatchSystemCancel(data, length);
    case NTF_211202: return OnNotify211202(data, length);
    case NTF_SIGN_UP_OK: return OnSignUpOk(data, length);
    case NTF_WITHDRAW_OK: return OnWithdrawOk(data, length);
    case NTF_SIGN_UP_FAILED: return OnSignUpFailed(data, length);
    case NTF_WITHDRAW_FAILED: return OnWithdrawFailed(data, length);
    case NTF_MATCH_OUT_FULL: return OnMatchOutFull(data, length);
    case NTF_MATCH_PROGRESS: return OnMatchProgress(data, length);
    case NTF_GAME_TIMEOUT: return OnGameTimeout(data, length);
    case NTF_PLAYER_MATCH_INFO: return OnPlayerMatchInfo(data, length);
    case NTF_211242: return OnNotify211242(data, length);
    case NTF_MATCH_NOTICE: return OnMatchNotice(data, length);
    case NTF_ADVERT_TEXT: return OnAdvertText(data, length);
    case NTF_MATCH_OVER: return OnMatchOver(data, length);
    case NTF_PLAYER_VALUE: return OnPlayerValueChange(data, length);
    case NTF_211440: return OnNotify211440(data, length);
    case NTF_PLAYER_STATS: return OnPlayerStats(data, length);
    case NTF_PLAYER_SILVER: return OnPlayerSilver(data, length);
    case NTF_PLAYER_SCORE: return OnPlayerScore(data, length);
    case NTF_TABLE_CHANGED: return OnTableChanged(data, length);
    case NTF_IDLE_ROUNDS: return OnIdleRoundsWarning(data, length);
    case NTF_SCORE_AMULET: return OnScoreAmulet(data, length);
    case NTF_PLAYER_NAMES: return OnPlayerNames(data, length);
    case NTF_QRCODE: return OnQRCodeNotify(data, length);
    case NTF_PLAYER_MONEY: return OnPlayerMoney(data, length);
    case NTF_PLAYER_MONEY_EX: return OnPlayerMoneyEx(data, length);
    case NTF_LOTTERY_INFO: return OnLotteryInfo(data, length);
    case NTF_LOTTERY_INFO2: return OnLotteryInfo2(data, length);
    case NTF_LOTTERY_RESULT: return OnLotteryResult(data, length);
    case NTF_LOTTERY_BROADCAST: return OnLotteryBroadcast(data, length);
    case NTF_TASK_REWARD_RESULT: return OnTaskRewardResult(data, length);
    default: return 0;
  }
}

// ---- Chat lines, boxes and exit questions ----

int CGameNotify::OnCallPlayer(const BYTE* data, int length) {
  if (!App()) return 0;
  const int caller = Word(data, length, 0);
  const int called = Word(data, length, 16);
  CString line;
  line.Format(" %s呼叫 <c=%d>%s\n", MarkupDisplayName(caller), kCallColour, MarkupDisplayName(called));
  AddChatLine(line);
  if (called == App()->GetRecords().GetUserID())
    if (CGameFrameNotifySink* frame = Frame()) frame->PlaySoundByName("SndAhoo");
  return 1;
}

// The word at 0 is the player who answers, the one at 16 the player whose request it is, and the
// one at 20 is nonzero for consent. A refusal also sets the stored exit request time back to 0;
// consent leaves it alone.
int CGameNotify::OnAnswerExit(const BYTE* data, int length) {
  if (!App()) return 0;
  const BOOL agreed = Word(data, length, 20) != 0;
  CString line;
  line.Format(" <c=%d>%s%s%s的退出请求 \r\n", kAnswerExitColour, MarkupUserName(Word(data, length, 0)),
              agreed ? "答应" : "拒绝", MarkupUserName(Word(data, length, 16)));
  AddChatLine(line);
  if (!agreed) App()->GetGameInfo().SetExitRequestTime(0);
  return 1;
}

int CGameNotify::OnAskExit(const BYTE* data, int length) {
  if (CGameFrameNotifySink* frame = Frame()) frame->OnExitRequest(data, length);
  return 1;
}

// Only queues the text. MessageBox does not return until the user closes it, so showing it here
// would hold up the dispatch.
int CGameNotify::OnMessageBox(const BYTE* data, int length) {
  m_PendingBoxes.push_back(BodyText(data, length, 0));
  return 1;
}

int CGameNotify::OnEndNoSilver(const BYTE* data, int length) {
  if (!App()) return 0;
  CString text;
  text.Format("%s的银子不够了，这一桌游戏结束。", App()->GetRecords().GetUserNameByID(Word(data, length, 0)));
  ShowTimedBox(text, 5);
  return 1;
}

int CGameNotify::OnEndNotSeated(const BYTE* /*data*/, int /*length*/) {
  ShowTimedBox("有玩家未入座，游戏结束。", 5);
  return 1;
}

int CGameNotify::OnEndNoScore(const BYTE* data, int length) {
  if (!App()) return 0;
  CString text;
  text.Format("%s的积分不够了，这一桌游戏结束。", App()->GetRecords().GetUserNameByID(Word(data, length, 0)));
  ShowTimedBox(text, 5);
  return 1;
}

int CGameNotify::OnEndScoreLimit(const BYTE* data, int length) {
  if (!App()) return 0;
  CString text;
  text.Format("%s的积分超出限制，这一桌游戏结束。", App()->GetRecords().GetUserNameByID(Word(data, length, 0)));
  ShowTimedBox(text, 5);
  return 1;
}

// The player is at 0 and the round limit at 12, which is why this ID needs 16 bytes.
int CGameNotify::OnEndPlayerRoundLimit(const BYTE* data, int length) {
  if (!App()) return 0;
  CString text;
  text.Format("%s的总局数超出限制(%d局)，这一桌游戏结束。",
              App()->GetRecords().GetUserNameByID(Word(data, length, 0)), Word(data, length, 12));
  ShowTimedBox(text, 30);
  return 1;
}

int CGameNotify::OnEndTableRoundLimit(const BYTE* data, int length) {
  CString text;
  text.Format("这一桌的局数超出限制(%d局)，游戏结束。", Word(data, length, 8));
  ShowTimedBox(text, 30);
  return 1;
}

// Shows the opening periods, if there are any. Times are packed as hour times 100 plus minute: 930
// prints as 9 and 30, 2205 as 22 and 05. Period i has its start at 28 + 4i and its end at 60 + 4i,
// so the second one uses bytes 32 and 64. With a count of 0 or less only the first sentence is
// shown.
int CGameNotify::OnEndTimeLimit(const BYTE* data, int length) {
  CString text = "已超出限定时间，不能继续游戏。";
  int periods = Word(data, length, 8);
  if (periods > kEndTimePeriods) periods = kEndTimePeriods;  // the body holds eight
  if (periods > 0) {
    text += "下列时间段开放：\r\n\r\n";
    for (int i = 0; i < periods; ++i) {
      const int start = Word(data, length, 28 + 4 * i);
      const int end = Word(data, length, 60 + 4 * i);
      text.AppendFormat("%d点%02d分 ~ %d点%02d分\r\n", start / 100, start % 100, end / 100, end % 100);
    }
  }
  ShowTimedBox(text, 60);
  return 1;
}

int CGameNotify::OnEndText(const BYTE* data, int length) {
  ShowTimedBox(BodyText(data, length, 8), 60);
  return 1;
}

int CGameNotify::OnIdleRoundsWarning(const BYTE* data, int length) {
  if (!App()) return 0;
  CGameRecords& records = App()->GetRecords();
  // The warning is meant for one seat: a looker-on, another user or the same user at another chair
  // gets no box, and the result is 0.
  if (records.IsLookOn() || Word(data, length, 0) != records.GetUserID() || Word(data, length, 4) != records.GetChairNO())
    return 0;
  CString text;
  text.Format("您已经连续%d局未参与本桌游戏了，请您换张桌子！", Word(data, length, 8));
  ShowTimedBox(text, 5);
  return 1;
}

int CGameNotify::OnMatchOutFull(const BYTE* data, int length) {
  CString line;
  line.Format(" <z=wq系统通知><c=255,s=240> 出局人数已满，本局结束后将等待其他桌结束确定前%d名晋级者。\r\n",
              Word(data, length, 8));
  AddChatLine(line);
  return 1;
}

int CGameNotify::OnGameTimeout(const BYTE* /*data*/, int /*length*/) {
  AddChatLine(" <z=wq系统通知>#r 游戏超时，本局结束!\r\n");
  return 1;
}

// ---- The table's players ----

int CGameNotify::OnGameAbort(const BYTE* /*data*/, int /*length*/) {
  if (!App()) return 0;
  App()->ClearPlayerLeftFlag();
  App()->ShowWaitText("", FALSE);
  App()->CloseConnection();
  return 1;
}

// Handles both a seated player and a looker-on. Only a seated player, whose chair matches and
// whose nLookOn is 0, frees the chair and lowers the player count; for a looker-on just his own
// record is cleared. A record that is missing or belongs to another table makes the notification
// count as not handled.
int CGameNotify::OnPlayerLeave(const BYTE* data, int length) {
  if (!App()) return 0;
  CGameRecords& records = App()->GetRecords();
  // While a game is being played, arrivals and departures are ignored unless bit 0x1000 of the
  // room configuration is set. OnPlayerEnter has the same test, and the two have to agree or the
  // player count would drift.
  if (records.IsGamePlaying() && !(records.GetRoomConfig() & 0x1000)) return 0;
  PLAYER_INFO* found = records.FindUserRecord(Word(data, length, 0));
  if (!found || found->nTableNO != Word(data, length, 28)) return 0;
  const int chair = Word(data, length, 4);
  if (chair == found->nChairNO && found->nLookOn == 0) {
    // The chair is the local one either because the user looks on from it, and then looking on
    // ends, or because the user sat there and is leaving. The box text needs the player's name, so
    // it is built before the record is cleared below.
    if (chair == records.GetChairNO()) {
      if (records.IsLookOn()) {
        CString text;
        text.Format("%s 已经离开，旁观结束。", records.GetPlayerDisplayName(chair));
        if (App()->GetMainWindow()) App()->ShowLeaveBox(text, 10, 48, "vof抱歉");
      } else if (Word(data, length, 32) != 0) {
        if (App()->GetMainWindow()) App()->ShowLeaveBox("其他玩家同意您退出游戏！", 10, 48, "vof胜利");
      }
    }
    if (PLAYER_INFO* seat = records.GetPlayerInfo(chair)) {
      if (seat->nUserID != 0) {
        // The frame gets the record while it still holds the leaving player's data; after the next
        // statement it would see an empty seat.
        if (CGameFrameNotifySink* frame = Frame()) frame->OnPlayerLeave(*seat);
        *seat = PLAYER_INFO{};
        records.SetPlayerCount(records.GetPlayerCount() > 0 ? records.GetPlayerCount() - 1 : 0);
      }
    }
  }
  *found = PLAYER_INFO{};  // (a no-op when it was the chair's record, cleared above)
  return 1;
}

int CGameNotify::OnPlayerEnter(const BYTE* data, int length) {
  if (!App()) return 0;
  CGameRecords& records = App()->GetRecords();
  if (records.IsGamePlaying() && !(records.GetRoomConfig() & 0x1000)) return 0;
  SERVER_PLAYER_INFO server;
  // A user ID of 0 marks an empty seat, so a record with 0 or less may not be stored as a player.
  if (!ReadBlockRecord(data, length, 0, server) || server.nUserID <= 0) return 0;
  PLAYER_INFO* seat = records.GetPlayerInfo(server.nChairNO);
  if (!seat || server.nChairNO >= records.GetChairCount()) return 0;  // a chair outside the table
  // Only a seat that was empty raises the count, so a repeated notification for the same player
  // does not count him twice. The count also stops at the number of chairs: with 4 chairs and a
  // count of 4 it stays 4.
  if (seat->nUserID == 0) {
    const int count = records.GetPlayerCount() + 1;
    records.SetPlayerCount(count > records.GetChairCount() ? records.GetChairCount() : count);
  }
  *seat = PLAYER_INFO{};
  records.UnpackPlayerInfo(*seat, server);
  if (CGameFrameNotifySink* frame = Frame()) frame->OnPlayerEnter(*seat);
  return 1;
}

// Passes the looker-on's record to the frame but does not clear it here. An unknown user is
// ignored, still with result 1.
int CGameNotify::OnLookerLeave(const BYTE* data, int length) {
  if (!App()) return 0;
  if (PLAYER_INFO* record = App()->GetRecords().FindUserRecord(Word(data, length, 0)))
    if (CGameFrameNotifySink* frame = Frame()) frame->OnLookerLeave(*record);
  return 1;
}

// PostMessage only puts the message in the hall window's queue, so this does not wait for the hall
// to act on it. Without a hall window the result is 0.
int CGameNotify::OnHallForward(const BYTE* data, int length) {
  if (!App() || !App()->GetHallWindow()) return 0;
  PostMessage(App()->GetHallWindow(), WM_HALL_FORWARD, reinterpret_cast<WPARAM>(App()->GetMainWindow()),
              Word(data, length, 0));
  return 1;
}

int CGameNotify::OnRandomTable(const BYTE* data, int length) {
  if (!App()) return 0;
  // The records are loaded before the frame is told, so the frame finds the new players in them.
  App()->GetRecords().LoadTablePlayers(data, length);
  if (CGameFrameNotifySink* frame = Frame()) frame->OnRandomTable(data, length);
  // The hand-start block follows the player list; a count the body cannot hold has none.
  const int count = Word(data, length, 8);
  // The limit also keeps the multiplication below from running out of range. With a count of 0 the
  // block starts right after the head, at 64.
  if (count < 0 || count > CGameRecords::kMaxPlayers) return 1;
  const int offset = kRandomTableHead + static_cast<int>(sizeof(SERVER_PLAYER_INFO)) * count;
  if (offset <= length) OnRandomTableStart(data + offset, length - offset);
  return 1;
}

int CGameNotify::OnRandomTableStart(const BYTE* /*data*/, int /*length*/) { return 0; }

// Refreshes players who already have a record and skips the others; none is added. The body is a
// count followed by entries of 52 bytes.
int CGameNotify::OnPlayerInfo(const BYTE* data, int length) {
  if (!App()) return 0;
  CGameRecords& records = App()->GetRecords();
  int count = Word(data, length, 0);
  // Number of whole entries in the body: 108 bytes give (108 - 4) / 52 = 2, so a stated count of 5
  // is cut to 2. A negative count passes the cut but makes the loop run zero times.
  const int fits = (length - 4) / kPlayerInfoEntrySize;
  if (count > fits) count = fits;
  for (int i = 0; i < count; ++i) {
    const int entry = 4 + i * kPlayerInfoEntrySize;
    PLAYER_INFO* record = records.FindUserRecord(Word(data, length, entry + 16));
    if (!record) continue;
    record->nSilver = Word(data, length, entry + 28);
    record->nScore = Word(data, length, entry + 24);
    record->nLevelID = Word(data, length, entry + 32);
    SetRecordText(record->szLevelName, BodyText(data, length, entry + 36, kLevelNameSize));
  }
  return 1;
}

int CGameNotify::OnTableChanged(const BYTE* data, int length) {
  if (!App()) return 0;
  App()->GetRecords().LoadTablePlayersByChair(data, length);
  if (CGameFrameNotifySink* frame = Frame()) frame->OnTableChanged(data, length);
  return 1;
}

int CGameNotify::OnPlayerValueChange(const BYTE* data, int length) {
  // The view and the panel are told only if the application service reports that it took the
  // value, so they are not called for a body it rejected.
  if (App() && App()->UpdatePlayerValue(data, length)) SendToViewAndPanel(GMSG_PLAYER_VALUE, data, length);
  return 1;
}

int CGameNotify::OnNotify211440(const BYTE* data, int length) {
  if (App() && App()->UpdatePlayerFlag(data, length)) SendToViewAndPanel(GMSG_PLAYER_FLAG, data, length);
  return 1;
}

// This and the next five handlers leave reading the body to the application service. Their IDs
// have no minimum length, so the length passed along is the service's only bound.
int CGameNotify::OnPlayerStats(const BYTE* data, int length) {
  if (App()) App()->UpdatePlayerStats(data, length);
  return 1;
}

int CGameNotify::OnPlayerSilver(const BYTE* data, int length) {
  if (App()) App()->SetPlayerSilver(data, length);
  return 1;
}

int CGameNotify::OnPlayerScore(const BYTE* data, int length) {
  if (App()) App()->SetPlayerScore(data, length);
  return 1;
}

int CGameNotify::OnPlayerMoney(const BYTE* data, int length) {
  if (App()) App()->OnPlayerMoneyChanged(data, length);
  return 1;
}

int CGameNotify::OnPlayerMoneyEx(const BYTE* data, int length) {
  if (App()) App()->OnPlayerMoneyChangedEx(data, length);
  return 1;
}

int CGameNotify::OnPlayerNames(const BYTE* data, int length) {
  if (App()) App()->SetPlayerNames(data, length);
  return 1;
}

// ---- Match ----

int CGameNotify::OnGameStart(const BYTE* data, int length) {
  // Anything but 1 from the loading ends the handling here: the frame is not told, and the game is
  // not marked as started.
  if (!App() || App()->GetRecords().LoadMatchTable(data, length) != 1) return 0;
  if (CGameFrameNotifySink* frame = Frame()) frame->OnMatchTableArranged(data, length);
  App()->SetGameStarted();
  return 1;
}

// Stores the rank list, then copies the values of each entry into the matching player's record,
// and sorts last, when all new values are in place. Entries for unknown users are skipped.
int CGameNotify::OnMatchRankList(const BYTE* data, int length) {
  if (!App()) return 0;
  CGameRecords& records = App()->GetRecords();
  if (!records.SetMatchRankList(data, length)) return 0;
  const int count = records.GetMatchRankHead().nCount;  // already cut to the body and the list
  for (int i = 0; i < count; ++i) {
    const int entry = static_cast<int>(sizeof(MATCH_RANK_HEAD)) + i * static_cast<int>(sizeof(MATCH_RANK_ENTRY));
    MATCH_PLAYER* player = records.FindMatchUserRecord(Word(data, length, entry));
    if (!player) continue;
    BYTE* bytes = reinterpret_cast<BYTE*>(player);
    const int32_t score = Word(data, length, entry + 4), silver = Word(data, length, entry + 8),
                  third = Word(data, length, entry + 12);
    // The three values are written by byte offset, covering bytes 184 to 195 of MATCH_PLAYER, and
    // the entry's last word goes to the lowest offset. A change to the layout of that type has to
    // be followed here, as the compiler will not notice it.
    std::memcpy(bytes + 188, &score, 4);
    std::memcpy(bytes + 192, &silver, 4);
    std::memcpy(bytes + 184, &third, 4);
  }
  records.SortMatchRankList();
  return 1;
}

int CGameNotify::OnMatchEnd(const BYTE* data, int length) {
  if (!App()) return 0;
  // The phase is set before the panel and the frame are told, so code they run already sees the
  // match as ended. OnMatchBegin does the same with 500.
  App()->GetRecords().GetMatchState().nWords[MATCH_PHASE_WORD] = 600;
  SendToPanel(GMSG_MATCH_CLOCK_STOP, data, length);
  if (CGameFrameNotifySink* frame = Frame()) frame->QueueMatchEnd(data, length);
  return 1;
}

int CGameNotify::OnMatchResult(const BYTE* data, int length) {
  if (CGameFrameNotifySink* frame = Frame()) frame->QueueMatchResult(data, length);
  return 1;
}

int CGameNotify::OnMatchBegin(const BYTE* data, int length) {
  if (!App()) return 0;
  App()->GetRecords().GetMatchState().nWords[MATCH_PHASE_WORD] = 500;
  if (CGameFrameNotifySink* frame = Frame()) frame->OnMatchBegin(data, length);
  return 1;
}

int CGameNotify::OnMatchSystemCancel(const BYTE* data, int length) {
  if (CGameFrameNotifySink* frame = Frame()) frame->OnMatchSystemCancelled(data, length);
  return 1;
}

int CGameNotify::OnNotify211202(const BYTE* /*data*/, int /*length*/) { return 0; }

int CGameNotify::OnSignUpOk(const BYTE* data, int length) {
  if (CGameFrameNotifySink* frame = Frame()) frame->OnSignUpOk(data, length);
  return 1;
}

int CGameNotify::OnWithdrawOk(const BYTE* data, int length) {
  if (CGameFrameNotifySink* frame = Frame()) frame->OnWithdrawOk(data, length);
  return 1;
}

int CGameNotify::OnSignUpFailed(const BYTE* data, int length) {
  CString text = BodyText(data, length, 16);
  // A body of exactly 16 bytes has no reason text, so a general message asking the user to retry
  // is shown instead.
  if (text.IsEmpty()) text = "报名失败,请重试!";
  if (CGameFrameNotifySink* frame = Frame()) frame->ShowSystemBoard(text, kBoardColour, kBoardSize);
  return 1;
}

int CGameNotify::OnWithdrawFailed(const BYTE* data, int length) {
  CString text = BodyText(data, length, 16);
  if (text.IsEmpty()) text = "退赛失败,请重试!";
  if (CGameFrameNotifySink* frame = Frame()) frame->ShowSystemBoard(text, kBoardColour, kBoardSize);
  return 1;
}

int CGameNotify::OnMatchNotice(const BYTE* data, int length) {
  // The text starts at 24. There is no substitute for an empty one; it goes to the frame as it is.
  if (CGameFrameNotifySink* frame = Frame()) frame->ShowSystemBoard(BodyText(data, length, 24), kBoardColour, kBoardSize);
  return 1;
}

int CGameNotify::OnMatchProgress(const BYTE* data, int length) {
  if (CGameFrameNotifySink* frame = Frame()) frame->ShowMatchProgress(data, length);
  return 1;
}

int CGameNotify::OnPlayerMatchInfo(const BYTE* data, int length) {
  if (CGameFrameNotifySink* frame = Frame()) frame->OnPlayerMatchInfo(data, length);
  return 1;
}

// Closes the connection first, then shows the closing box. The text from 32 on is split at its
// first '|': "Match over|Rank 3" gives the title "Match over" and the body "Rank 3", and further
// bars stay in the body. Without a bar the whole text is the title.
int CGameNotify::OnMatchOver(const BYTE* data, int length) {
  if (!App()) return 0;
  App()->CloseConnection();
  const CString text = BodyText(data, length, 32);
  const int bar = text.Find('|');
  const CString title = bar >= 0 ? text.Left(bar) : text;
  const CString body = bar >= 0 ? text.Mid(bar + 1) : CString();
  App()->ShowLeaveBoxEx(title, body, 60, "查看成绩", "退出");
  return 1;
}

// ---- Engine messages to the view and the panel ----

int CGameNotify::OnSystemNotice(const BYTE* data, int length) {
  SendToViewAndPanel(GMSG_SYSTEM_NOTICE, data, length);
  return 1;
}

int CGameNotify::OnChatMsg(const BYTE* data, int length) {
  SendToPanel(GMSG_PLAYER_CHAT, data, length);
  return 1;
}

int CGameNotify::OnChatMsgEx(const BYTE* data, int length) {
  SendToPanel(GMSG_TABLE_MESSAGE, data, length);
  return 1;
}

int CGameNotify::OnNotify211242(const BYTE* data, int length) {
  SendToViewAndPanel(GMSG_SIGNUP_COUNT, data, length);
  return 1;
}

int CGameNotify::OnAdvertText(const BYTE* data, int length) {
  if (!App()) return 0;
  const CString address = BodyText(data, length, 32, kAdvertMaxBytes);
  // The page is stored even if there is no panel to show it now.
  App()->SetAdvertPage(address);
  CSubSystemNotifySink* panel = Panel();
  // Tested before the copy is made, because without a panel nobody would free it.
  if (!panel) return 1;
  // The panel owns and frees the copy.
  char* copy = new char[address.GetLength() + 1];
  std::memcpy(copy, address.GetString(), static_cast<size_t>(address.GetLength()) + 1);
  panel->OnEvent(Tarvex::MakeTarvexMsg(0, GMSG_ADVERT_NAVIGATE, reinterpret_cast<intptr_t>(copy), address.GetLength()));
  return 1;
}

int CGameNotify::OnScoreAmulet(const BYTE* data, int length) {
  // Here the panel comes before the view, the reverse of SendToViewAndPanel, so replacing the two
  // calls with that helper would change the order.
  SendToPanel(GMSG_SCORE_AMULET, data, length);
  SendToView(GMSG_SCORE_AMULET, data, length);
  return 1;
}

int CGameNotify::OnQRCodeNotify(const BYTE* data, int length) {
  // Goes to the view alone; the panel does not get this message.
  SendToView(GMSG_QRCODE_NOTIFY, data, length);
  return 1;
}

int CGameNotify::OnLotteryInfo(const BYTE* data, int length) {
  SendToViewAndPanel(GMSG_LOTTERY_INFO, data, length);
  return 1;
}

int CGameNotify::OnLotteryInfo2(const BYTE* data, int length) {
  SendToViewAndPanel(GMSG_LOTTERY_INFO2, data, length);
  return 1;
}

int CGameNotify::OnLotteryResult(const BYTE* data, int length) {
  SendToViewAndPanel(GMSG_LOTTERY_RESULT, data, length);
  return 1;
}

int CGameNotify::OnLotteryBroadcast(const BYTE* data, int length) {
  SendToViewAndPanel(GMSG_LOTTERY_BROADCAST, data, length);
  return 1;
}

int CGameNotify::OnTaskRewardResult(const BYTE* data, int length) {
  SendToViewAndPanel(GMSG_TASK_REWARD_RESULT, data, length);
  return 1;
}
