// The request senders of the connection: entering, the match log-on, leaving, starting, chat,
// looking on, the safe box, rewards, the low guarantee and the failure report.
#include <algorithm>
#include <climits>
#include <cstring>

#include "net/GameAppServices.h"
#include "net/GameConnect.h"
#include "net/GameNotify.h"
#include "net/NotifySinks.h"
#include "net/RequestRecords.h"
#include "net/RequestReply.h"
#include "net/ombpack/OMBLog.h"
#include "voFrameNT/BlockRead.h"
#include "voFrameNT/CGameInfoEx.h"
#include "voFrameNT/CGameRecords.h"
#include "voFrameNT/TextUtil.h"

namespace {

// The braces fill the members by position, so REQ_TABLE_USER has to keep the order user, room,
// table, chair. The values are read from the records at the time of the call and are not refreshed
// afterwards.
REQ_TABLE_USER TableUser(CGameRecords& records) {
  return REQ_TABLE_USER{records.GetUserID(), records.GetRoomID(), records.GetTableNO(), records.GetChairNO()};
}

// Clearing the body before the head is set means whatever follows the head goes out as zeros
// instead of leftover stack bytes.
TABLE_USER_BODY TableUserBody(CGameRecords& records) {
  TABLE_USER_BODY body = {};
  body.head = TableUser(records);
  return body;
}

// The machine id into a 32-byte field: at most 31 characters, zero after the text.
void FillMachineID(CGameAppServices& app, char* field, int fieldSize) {
  // The id is fetched into a zeroed local buffer first, so the field size of a particular record
  // does not matter to GetMachineUniqueID.
  char id[MACHINE_ID_SIZE] = {};
  app.GetMachineUniqueID(id);
  // Forces an end on the text in case the id fills the whole buffer.
  id[MACHINE_ID_SIZE - 1] = '\0';
  std::memset(field, 0, static_cast<size_t>(fieldSize));
  // Copies at most fieldSize - 1 bytes, which leaves the last byte of the field zero from the
  // memset. With a 32-byte field, a 40-character id is cut to 31 and a 10-character id is followed
  // by 22 zeros. fieldSize must be at least 1, since 0 would make the limit wrap to a huge size_t.
  std::memcpy(field, id, std::min(strnlen(id, MACHINE_ID_SIZE), static_cast<size_t>(fieldSize - 1)));
}

// Takes the size from the array itself, so callers cannot pass a wrong one. It accepts real arrays
// only, not a pointer to a field.
template <size_t N>
void FillMachineID(CGameAppServices& app, char (&field)[N]) {
  FillMachineID(app, field, static_cast<int>(N));
}

// Copies text into a field, cut on a character boundary to at most maxBytes bytes; the
// field's bytes after it stay zero.
template <size_t N>
void FillText(char (&field)[N], const char* text, int maxBytes) {
  // A null text leaves the field as it was. Nothing here clears the field either, so the caller
  // must hand in a zeroed record for the remainder to be zero.
  if (!text) return;
  // The limit is the smaller of maxBytes and the field size, so a maxBytes larger than the field
  // cannot write past it. No byte is reserved for a terminator: a caller that wants one must pass
  // less than the field size.
  const int n = GbkFitLength(text, std::min(maxBytes, static_cast<int>(N)));
  std::memcpy(field, text, static_cast<size_t>(n));
}

// Finds the player's own record by user id, not by chair. The result is null when the records hold
// no entry for that id, so callers test it before reading from it.
PLAYER_INFO* OwnRecord(CGameRecords& records) { return records.FindUserRecord(records.GetUserID()); }

// Narrows a 64-bit result for %d and int parameters by saturating. For example 2147483648 becomes
// 2147483647, where a plain cast would turn it negative.
int ClampToInt(int64_t value) {
  return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

}  // namespace

// The senders below fetch the services through this member on each call and give up when it
// returns null, so a request made without services fails instead of dereferencing null.
CGameAppServices* CGameConnect::GetAppServices() { return GetGameAppServices(); }

// ---- Entering and the match log-on ----

BOOL CGameConnect::BuildEnterGame(ENTER_GAME& out) {
  CGameAppServices* app = GetAppServices();
  if (!app) return FALSE;
  CGameRecords& records = app->GetRecords();
  // Without an own record there are no user flags to send, so the build fails before out is
  // touched.
  const PLAYER_INFO* own = OwnRecord(records);
  if (!own) return FALSE;
  out = ENTER_GAME{};
  out.nUserID = own->nUserID;
  out.dwUserFlags = own->dwFlags;
  out.nGameID = records.GetGameID();
  out.nRoomID = records.GetRoomID();
  out.nTableNO = records.GetTableNO();
  out.nChairNO = records.GetChairNO();
  FillMachineID(*app, out.szMachineID);
  out.nLookOn = records.IsLookOn() ? 1 : 0;
  out.nQuickCatch = app->IsQuickCatch() ? 1 : 0;
  CString code = app->GetGameCode();
  // The code is sent only when it is exactly four bytes long, in lower case and without a
  // terminator: "ABCD" goes out as the bytes "abcd". With any other length the field keeps the
  // zeros from the reset above.
  if (code.GetLength() == 4) {
    code.MakeLower();
    std::memcpy(out.szGameCode, code.GetString(), 4);
  }
  out.nRoomNumberB = records.GetRoomNumberB();
  return TRUE;
}

// Fills the player part of the extended enter request by letting the records pack the own
// PLAYER_INFO into its wire form. out is reset first, so members the packing does not set are
// zero.
BOOL CGameConnect::BuildEnterExtra(SERVER_PLAYER_INFO& out) {
  CGameAppServices* app = GetAppServices();
  if (!app) return FALSE;
  const PLAYER_INFO* own = OwnRecord(app->GetRecords());
  if (!own) return FALSE;
  out = SERVER_PLAYER_INFO{};
  app->GetRecords().PackPlayerInfo(out, *own);
  return TRUE;
}

// Differs from BuildEnterGame in carrying the match id and both room numbers, and in having no
// quick-catch flag or game code. It fails under the same two conditions, leaving out unchanged.
BOOL CGameConnect::BuildLogonTable(LOGON_TABLE& out) {
  CGameAppServices* app = GetAppServices();
  if (!app) return FALSE;
  CGameRecords& records = app->GetRecords();
  const PLAYER_INFO* own = OwnRecord(records);
  if (!own) return FALSE;
  out = LOGON_TABLE{};
  out.nUserID = own->nUserID;
  out.dwUserFlags = own->dwFlags;
  out.nGameID = records.GetGameID();
  out.nMatchID = records.GetMatchID();
  out.nRoomID = records.GetRoomID();
  out.nTableNO = records.GetTableNO();
  out.nChairNO = records.GetChairNO();
  FillMachineID(*app, out.szMachineID);
  out.nLookOn = records.IsLookOn() ? 1 : 0;
  out.nRoomNumberA = records.GetRoomNumberA();
  out.nRoomNumberB = records.GetRoomNumberB();
  return TRUE;
}

// Keeps the reply to a plain enter in the game info. Unlike StoreTableData it goes through
// SetEnterReply, so the two kinds of data must not be swapped by callers.
void CGameConnect::StoreEnterData(const BYTE* data, int length) {
  if (CGameAppServices* app = GetAppServices()) app->GetGameInfo().SetEnterReply(data, length);
}

// Used for replies that are table data from end to end, and for the part after the player list in
// a combined reply.
void CGameConnect::StoreTableData(const BYTE* data, int length) {
  if (CGameAppServices* app = GetAppServices()) app->GetGameInfo().SetTableData(data, length);
}

// Stores a reply that may start with a player list. FALSE means the list did not fit the reply,
// and then neither the players nor the table data have been changed.
BOOL CGameConnect::StoreEnterDataWithPlayers(const BYTE* data, int length) {
  CGameAppServices* app = GetAppServices();
  if (!app) return FALSE;
  // An empty reply counts as success: there is nothing to store, and the earlier data stays in
  // place.
  if (!data || length <= 0) return TRUE;
  CGameRecords& records = app->GetRecords();
  // The list is expected only when room config bit 3 is set and the player is seated. Otherwise
  // the whole reply is table data, and reading a count from it would misinterpret table bytes.
  if (!records.IsRoomConfigBit3() || records.IsLookOn()) {
    StoreTableData(data, length);
    return TRUE;
  }
  // The player list first: its count must fit the chairs and the reply.
  int32_t count = 0;
  // The tests run left to right and stop at the first failure, so count has been read before its
  // range is tested and its range is known before the size is computed. The product is taken in 64
  // bits so it cannot overflow. A count of 0 passes and leaves just the head.
  if (!ReadBlockRecord(data, length, ENTER_PLAYER_LIST_COUNT_OFFSET, count) ||
      !BlockHolds(length, 0, ENTER_PLAYER_LIST_HEAD_SIZE) || count < 0 || count > ENTER_PLAYER_LIST_MAX ||
      !BlockHolds(length, ENTER_PLAYER_LIST_HEAD_SIZE, int64_t(count) * int64_t(sizeof(SERVER_PLAYER_INFO)))) {
    OMBLOGPOS pos = OMBLOG_HERE(OMBLOG_WARN);
    OMBLog_Printf(&pos, "enter reply refused: player list of %d in %d bytes", count, length);
    return FALSE;
  }
  // Split point between the list and the table data: with a count of 3, the table data begins
  // after the head and three SERVER_PLAYER_INFO records. The check above bounds this by length, so
  // the int arithmetic fits and the remaining length is at least 0.
  const int listSize = ENTER_PLAYER_LIST_HEAD_SIZE + count * static_cast<int>(sizeof(SERVER_PLAYER_INFO));
  records.UpdateOtherPlayers(data, listSize);
  StoreTableData(data + listSize, length - listSize);
  return TRUE;
}

// Sends the enter request and sorts the reply into three kinds of success. Each one sets the
// running flag, stores the data in its own way and only then calls the matching handler, so a
// handler finds the data already stored. On a refused reply text carries the message to show.
BOOL CGameConnect::GC_EnterGame(CString& text) {
  text.Empty();
  CGameAppServices* app = GetAppServices();
  ENTER_GAME_EX body = {};
  // Both parts are built even if only the first will be sent, so a missing own record stops the
  // short form as well.
  if (!app || !BuildEnterGame(body.enter) || !BuildEnterExtra(body.player)) {
    text = "对象不存在。";
    return FALSE;
  }
  CGameRecords& records = app->GetRecords();
  // Without config bit 6 only the leading sizeof(ENTER_GAME) bytes go out. This relies on the
  // enter part being the first member of ENTER_GAME_EX, so nothing may be placed before it.
  const int size = records.IsRoomConfigBit6() ? static_cast<int>(sizeof(ENTER_GAME_EX)) : static_cast<int>(sizeof(ENTER_GAME));
  CRequestReply reply(*this, text, GR_ENTER_GAME, &body, size, TRUE);
  if (!reply.Sent()) return FALSE;
  switch (reply.Code()) {
    case RC_ENTER_OK:
      app->SetRunningGame(FALSE);
      StoreEnterData(reply.Data(), reply.Length());
      app->OnEnterGameOK(reply.Data(), reply.Length());
      return TRUE;
    case RC_ENTER_OK_PLAYERS:
      // This reply means a game is in progress for a seated player, but someone looking on is not
      // playing it, so the flag stays FALSE for them.
      app->SetRunningGame(records.IsLookOn() ? FALSE : TRUE);
      if (!StoreEnterDataWithPlayers(reply.Data(), reply.Length())) {
        text = "进入游戏失败，请重新开始。";
        return FALSE;
      }
      app->OnEnterGameOKPlayers(reply.Data(), reply.Length());
      return TRUE;
    case RC_ENTER_OK_TABLE:
      app->SetRunningGame(FALSE);
      StoreTableData(reply.Data(), reply.Length());
      app->OnEnterGameOKTable(reply.Data(), reply.Length());
      return TRUE;
    case RC_WAIT_RESULT:
      text = "进入游戏失败，请等待本局结果提交。";
      return FALSE;
    default:
      GetResponseText(text, reply.Code());
      return FALSE;
  }
}

// Logs on to a match table and passes the reply to the application handler for its code. TRUE
// means that a handler took the reply, not that the log-on succeeded: washout, late and rejected
// also return TRUE. An unknown code returns FALSE.
BOOL CGameConnect::GC_LogonTable(CString& text) {
  text.Empty();
  CGameAppServices* app = GetAppServices();
  LOGON_TABLE body = {};
  if (!app || !BuildLogonTable(body)) {
    text = "对象不存在。";
    return FALSE;
  }
  CRequestReply reply(*this, text, GR_LOGON_TABLE, &body, sizeof(body), TRUE);
  if (!reply.Sent()) {
    // Replaces whatever the request may have put into text with one fixed message for this case.
    text = "服务器未回应登入请求!";
    return FALSE;
  }
  const BYTE* data = reply.Data();
  const int length = reply.Length();
  switch (reply.Code()) {
    case RC_LOGON_OK: app->OnLogonTableOK(data, length); return TRUE;
    case RC_MATCH_NOT_SIGNED_UP: app->OnMatchNotSignedUp(data, length); return TRUE;
    case RC_LOGON_ERROR_TEXT: app->ShowErrorAndQuit(data, length); return TRUE;
    case RC_MATCH_WASHOUT: app->OnMatchWashout(data, length); return TRUE;
    case RC_MATCH_STARTED: app->OnMatchStarted(data, length); return TRUE;
    case RC_MATCH_ENDED: app->OnMatchEnded(data, length); return TRUE;
    case RC_MATCH_SYSTEM_CANCELLED: app->OnMatchSystemCancelled(data, length); return TRUE;
    case RC_MATCH_SELF_CANCELLED: app->OnMatchSelfCancelled(data, length); return TRUE;
    case RC_MATCH_WAIT_SIGNUP_CHECK: app->OnMatchWaitSignUpCheck(data, length); return TRUE;
    case RC_MATCH_SYSTEM_REJECTED: app->OnMatchSystemRejected(data, length); return TRUE;
    case RC_MATCH_LATE: app->OnMatchLate(data, length); return TRUE;
    default: return FALSE;
  }
}

// Asks whether a game is being played and, as a side effect, refreshes the room options. FALSE can
// mean "not playing" as well as "no answer", so it is no proof that the table is idle.
BOOL CGameConnect::GC_IsGamePlaying() {
  CGameAppServices* app = GetAppServices();
  if (!app) return FALSE;
  const TABLE_USER_BODY body = TableUserBody(app->GetRecords());
  CString text;
  CRequestReply reply(*this, text, GR_IS_GAME_PLAYING, &body, sizeof(body), TRUE);
  if (!reply.Sent()) return FALSE;
  int32_t word = 0;
  // The first data word replaces dwRoomOption whatever the reply code is, before the code is
  // compared. The cast keeps the bit pattern, so a word of -1 becomes 0xFFFFFFFF.
  if (reply.ReadWord(0, word)) app->GetRecords().GetRoomInfo().dwRoomOption = static_cast<uint32_t>(word);
  return reply.Code() == RC_GAME_PLAYING;
}

// Fetches the table data again and stores it as entering does. A success code without data counts
// as failure, so the stored table data is not replaced by an empty block.
BOOL CGameConnect::GC_GetTableData() {
  CGameAppServices* app = GetAppServices();
  if (!app) return FALSE;
  const TABLE_USER_BODY body = TableUserBody(app->GetRecords());
  CString text;
  CRequestReply reply(*this, text, GR_GET_TABLE_DATA, &body, sizeof(body), TRUE);
  if (!reply.Sent() || reply.Code() != RC_SUCCESS || !reply.HasData()) return FALSE;
  StoreTableData(reply.Data(), reply.Length());
  return TRUE;
}

// ---- Leaving ----

namespace {
// Describes both who is to leave and who is asking, because the two can differ. If user 7 asks for
// user 9, nUserID is 9, nOwnUserID is 7 and bOtherUser is 1. Both table numbers come from the own
// records, so the leaving user is taken to be at the same table.
LEAVE_GAME LeaveBody(CGameAppServices& app, int userID, int chair) {
  CGameRecords& records = app.GetRecords();
  LEAVE_GAME body = {};
  body.nUserID = userID;
  body.nRoomID = records.GetRoomID();
  body.nTableNO = records.GetTableNO();
  body.nChairNO = chair;
  body.bOtherUser = userID != records.GetUserID() ? 1 : 0;
  body.nOwnTableNO = records.GetTableNO();
  body.nOwnChairNO = records.GetChairNO();
  body.nOwnUserID = records.GetUserID();
  FillMachineID(app, body.szMachineID);
  return body;
}
}  // namespace

// Sends the log-off without using a reply. The last constructor argument is FALSE here, as in the
// other senders that look only at Sent(), and TRUE where the reply code or data is read.
BOOL CGameConnect::GC_LogoffGame(int userID, int chair) {
  CGameAppServices* app = GetAppServices();
  if (!app) return FALSE;
  const LEAVE_GAME body = LeaveBody(*app, userID, chair);
  CString text;
  CRequestReply reply(*this, text, GR_LOGOFF_GAME, &body, sizeof(body), FALSE);
  return reply.Sent();
}

// The result reads the other way round from most senders: TRUE means the reply named a reason to
// stay and text holds it. FALSE covers all remaining codes as well as a request that was not sent.
BOOL CGameConnect::GC_LeaveGame(CString& text, int userID, int chair) {
  text.Empty();
  CGameAppServices* app = GetAppServices();
  if (!app) return FALSE;
  const LEAVE_GAME body = LeaveBody(*app, userID, chair);
  CRequestReply reply(*this, text, GR_LEAVE_GAME, &body, sizeof(body), TRUE);
  if (!reply.Sent()) return FALSE;
  switch (reply.Code()) {
    case RC_LEAVE_KEEP_PLAYING:
      text = "生命不息，战斗不止，请继续游戏。\r\n(如果游戏中有玩家长时间不活动，请您等待2分钟后再退出)";
      return TRUE;
    case RC_LEAVE_WAIT: {
      int32_t seconds = 0;
      reply.ReadWord(0, seconds);
      // The number of seconds is the first word of the reply data.
      text.Format("系统已经为您分配了随机桌位，\r\n\r\n必须再等 %d 秒钟才能离开。", seconds);
      return TRUE;
    }
    case RC_WAIT_RESULT:
      text = "离开游戏失败，请等待本局结果提交。";
      return TRUE;
    default:
      return FALSE;
  }
}

// ---- Starting ----

BOOL CGameConnect::OnStartReply(const CRequestReply& reply) {
  // The two silver refusals are passed to the application, which gets the reply data, and still
  // return FALSE.
  CGameAppServices* app = GetAppServices();
  if (!app || !reply.Sent()) return FALSE;
  switch (reply.Code()) {
    case RC_SILVER_TOO_LOW: app->OnCarrySilverTooLittle(reply.Data(), reply.Length()); return FALSE;
    case RC_SILVER_TOO_HIGH: app->OnCarrySilverTooMuch(reply.Data(), reply.Length()); return FALSE;
    case RC_SUCCESS:
      // The idle timer is stopped only once the start has been accepted, so after a refusal it is
      // left alone. Having no main view does not turn the success into a failure.
      if (CGameViewNotifySink* view = app->GetMainGame()) view->StopIdleTimer();
      return TRUE;
    default: return FALSE;
  }
}

BOOL CGameConnect::GC_StartGameEx(CString& text) {
  text.Empty();
  CGameAppServices* app = GetAppServices();
  if (!app) return FALSE;
  const TABLE_USER_BODY body = TableUserBody(app->GetRecords());
  CRequestReply reply(*this, text, GR_START_GAME_EX, &body, sizeof(body), TRUE);
  return OnStartReply(reply);
}

BOOL CGameConnect::GC_ReadyToStart(CString& text) {
  text.Empty();
  CGameAppServices* app = GetAppServices();
  if (!app) return FALSE;
  CGameRecords& records = app->GetRecords();
  // Nothing is sent unless the player is seated and room config bits 1 and 7 are both set. text
  // stays empty in that case, so the caller has no message to show.
  if (records.IsLookOn() || !records.IsRoomConfigBit1() || !records.IsRoomConfigBit7()) return FALSE;
  const TABLE_USER_BODY body = TableUserBody(records);
  CRequestReply reply(*this, text, GR_READY_TO_START, &body, sizeof(body), TRUE);
  return OnStartReply(reply);
}

BOOL CGameConnect::GC_StartGame(CString& text) { return SendTableUser(text, GR_START_GAME); }
BOOL CGameConnect::GC_Request201161(CString& text) { return SendTableUser(text, GR_201161); }

// Sends a body of just the table user head under the given request id. TRUE says that the request
// went out, not that the server agreed to it.
BOOL CGameConnect::SendTableUser(CString& text, int requestId) {
  text.Empty();
  CGameAppServices* app = GetAppServices();
  if (!app) return FALSE;
  const TABLE_USER_BODY body = TableUserBody(app->GetRecords());
  CRequestReply reply(*this, text, requestId, &body, sizeof(body), FALSE);
  return reply.Sent();
}

// Sends the head with up to two values. length sets how much of the body goes out and must not
// exceed sizeof(TABLE_USER_VALUES), as the bytes are taken from a local of that size.
BOOL CGameConnect::SendTableUserValues(int requestId, int length, int value1, int value2) {
  CGameAppServices* app = GetAppServices();
  if (!app) return FALSE;
  TABLE_USER_VALUES body = {};
  body.head = TableUser(app->GetRecords());
  body.nValue1 = value1;
  body.nValue2 = value2;
  CString text;
  CRequestReply reply(*this, text, requestId, &body, length, FALSE);
  return reply.Sent();
}

BOOL CGameConnect::GC_ChangeTable(CString& text) {
  text.Empty();
  CGameAppServices* app = GetAppServices();
  // Someone looking on has no seat to change, so the request is refused before anything is sent.
  if (!app || app->GetRecords().IsLookOn()) return FALSE;
  const TABLE_USER_BODY body = TableUserBody(app->GetRecords());
  CRequestReply reply(*this, text, GR_CHANGE_TABLE, &body, sizeof(body), TRUE);
  if (!reply.Sent()) return FALSE;
  if (reply.Code() == RC_SUCCESS) return TRUE;
  if (reply.Code() == RC_CHANGE_TABLE_TOO_OFTEN) {
    text = " <z=wq系统通知> <c=255>您的换桌操作过于频繁，请稍等片刻!\r\n";
    // The notice goes into the chat here as well as back through text, so a caller that also adds
    // text to the chat would show it twice.
    app->AddChatText(text);
  }
  return FALSE;
}

// ---- Chat, calls and exit questions ----

BOOL CGameConnect::SendChatLine(int requestId, const char* line) {
  CGameAppServices* app = GetAppServices();
  if (!app) return FALSE;
  CHAT_LINE body = {};
  body.head = TableUser(app->GetRecords());
  FillMachineID(*app, body.szMachineID);
  // Long lines are shortened on a character boundary rather than refused, and a null line is sent
  // as empty text.
  FillText(body.szText, line, CHAT_TEXT_MAX_BYTES);
  CString text;
  CRequestReply reply(*this, text, requestId, &body, sizeof(body), FALSE);
  return reply.Sent();
}

BOOL CGameConnect::GC_Chat(const char* line) { return SendChatLine(GR_CHAT, line); }
BOOL CGameConnect::GC_ChatEx(const char* line) { return SendChatLine(GR_CHAT_EX, line); }

BOOL CGameConnect::GC_CallPlayer(int calledUserID) {
  CGameAppServices* app = GetAppServices();
  if (!app) return FALSE;
  // The second value is the chair the records give for the called user, looked up at the moment of
  // sending.
  return SendTableUserValues(GR_CALL_PLAYER, sizeof(TABLE_USER_VALUES), calledUserID,
                             app->GetRecords().GetChairOfUser(calledUserID));
}

// Uses its own, separately defined body size; the second value is passed as 0.
BOOL CGameConnect::GC_Request201180(int value) { return SendTableUserValues(GR_201180, REQ_201180_SIZE, value, 0); }

BOOL CGameConnect::GC_AnswerExit(int askerUserID, BOOL agree) {
  // agree is normalised to 0 or 1, since a BOOL can hold any int: 5 is sent as 1.
  return SendTableUserValues(GR_ANSWER_EXIT, sizeof(TABLE_USER_VALUES), askerUserID, agree ? 1 : 0);
}

BOOL CGameConnect::GC_AllowLookOn(int lookerUserID, BOOL allow) {
  return SendTableUserValues(GR_MJ_ALLOW_LOOKON, sizeof(TABLE_USER_VALUES), lookerUserID, allow ? 1 : 0);
}

BOOL CGameConnect::GC_AskExit(const char* reason) {
  CGameAppServices* app = GetAppServices();
  if (!app) return FALSE;
  ASK_EXIT body = {};
  body.head = TableUser(app->GetRecords());
  FillText(body.szReason, reason, static_cast<int>(sizeof(body.szReason)));  // may fill it without a terminator
  CString text;
  CRequestReply reply(*this, text, GR_ASK_EXIT, &body, sizeof(body), FALSE);
  return reply.Sent();
}

// ---- Match ----

BOOL CGameConnect::GC_MatchBegin() {
  CGameAppServices* app = GetAppServices();
  if (!app) return FALSE;
  CGameRecords& records = app->GetRecords();
  // This body has no table or chair, only the user, the match, the room and its second number.
  MATCH_BEGIN_BODY body = {};
  body.nUserID = records.GetUserID();
  body.nMatchID = records.GetMatchID();
  body.nRoomID = records.GetRoomID();
  body.nRoomNumberB = records.GetRoomNumberB();
  CString text;
  CRequestReply reply(*this, text, GR_MATCH_BEGIN, &body, sizeof(body), FALSE);
  return reply.Sent();
}

BOOL CGameConnect::GC_QueryPlayerMatchInfo(int targetUserID) {
  CGameAppServices* app = GetAppServices();
  if (!app) return FALSE;
  PLAYER_MATCH_INFO_QUERY body = {};
  body.nRoomID = app->GetRecords().GetRoomID();
  body.nUserID = app->GetRecords().GetUserID();
  body.nTargetUserID = targetUserID;
  CString text;
  CRequestReply reply(*this, text, GR_QUERY_PLAYER_MATCH_INFO, &body, sizeof(body), FALSE);
  return reply.Sent();
}

// Signing up and withdrawing share this body, so the request id alone tells them apart.
BOOL CGameConnect::SendMatchSignUp(int requestId) {
  CGameAppServices* app = GetAppServices();
  if (!app) return FALSE;
  MATCH_SIGN_UP_BODY body = {};
  body.nUserID = app->GetRecords().GetUserID();
  body.nGameID = app->GetRecords().GetGameID();
  body.nRoomID = app->GetRecords().GetRoomID();
  CString text;
  CRequestReply reply(*this, text, requestId, &body, sizeof(body), FALSE);
  return reply.Sent();
}

BOOL CGameConnect::GC_MatchSignUp() { return SendMatchSignUp(GR_MATCH_SIGN_UP); }
BOOL CGameConnect::GC_MatchWithdraw() { return SendMatchSignUp(GR_MATCH_WITHDRAW); }

// ---- The failure report ----

BOOL CGameConnect::BuildNotifyError(NOTIFY_ERROR& out, int notifyID, int length) {
  // Fails only without services; out is left unset then, and the caller must not send it.
  CGameAppServices* app = GetAppServices();
  if (!app) return FALSE;
  CGameRecords& records = app->GetRecords();
  out = NOTIFY_ERROR{};
  out.head = TableUser(records);
  out.nLookOn = records.IsLookOn() ? 1 : 0;
  out.nNotifyID = notifyID;
  out.nDataLen = length;
  // Milliseconds since system start, which wrap to 0 after about 49.7 days, so compare ticks by
  // unsigned difference only.
  out.dwTick = GetTickCount();
  // Without a notify object the last-notification part stays zero and the report is still built.
  if (CGameNotify* notify = app->GetGameNotify()) out.last = notify->GetLastNotify();
  return TRUE;
}

// Reports the id and length of the notification but not its bytes, which is why the data parameter
// is unnamed. Only the first NOTIFY_ERROR_BASE_SIZE bytes of the record are sent.
BOOL CGameConnect::GC_ReportNotifyError(int notifyID, const BYTE* /*data*/, int length) {
  NOTIFY_ERROR body;
  if (!BuildNotifyError(body, notifyID, length)) return FALSE;
  CString text;
  CRequestReply reply(*this, text, GR_REPORT_NOTIFY_ERROR, &body, NOTIFY_ERROR_BASE_SIZE, FALSE);
  return reply.Sent();
}

// ---- Rewards, lottery and the low guarantee ----

BOOL CGameConnect::GC_TakeSilverReward(CString& text, int amount) {
  text.Empty();
  CGameAppServices* app = GetAppServices();
  // A negative amount is refused locally with an empty text; 0 is passed on for the server to
  // judge.
  if (!app || amount < 0) return FALSE;
  CGameRecords& records = app->GetRecords();
  SILVER_REWARD body = {};
  body.nUserID = records.GetUserID();
  body.nGameID = records.GetGameID();
  body.nRoomID = records.GetRoomID();
  body.nTableNO = records.GetTableNO();
  body.nChairNO = records.GetChairNO();
  body.nAmount = amount;
  FillMachineID(*app, body.szMachineID);
  CRequestReply reply(*this, text, GR_TAKE_SILVER_REWARD, &body, sizeof(body), TRUE);
  if (!reply.Sent()) return FALSE;
  int32_t word = 0;
  switch (reply.Code()) {
    case RC_SUCCESS: return TRUE;
    case RC_REQUEST_FAILED: text = "请求处理失败。"; return FALSE;
    case RC_ABOVE_ROOM_MAX:
      // If the limit is missing from the reply, break leads to the general text below instead of a
      // message with a made-up number.
      if (!reply.ReadWord(0, word)) break;
      text.Format("高于房间最高银子限制【%d两】。", word);
      return FALSE;
    case RC_ROOM_FORBIDS_SILVER: text.Format("系统禁止在【%s】里存放银子。", app->GetGameName()); return FALSE;
    default: break;
  }
  GetHallResponseTextEx(text, reply.Code());
  return FALSE;
}

BOOL CGameConnect::SendLotteryDraw(int requestId) {
  CGameAppServices* app = GetAppServices();
  if (!app) return FALSE;
  LOTTERY_DRAW body = {};
  body.head = TableUser(app->GetRecords());
  // The name is cut to 31 bytes. If the own record is missing the draw is still sent, with the
  // name left as zeros.
  if (const PLAYER_INFO* own = OwnRecord(app->GetRecords())) FillText(body.szUserName, own->szUserName, 31);
  FillMachineID(*app, body.szMachineID);
  CString text;
  CRequestReply reply(*this, text, requestId, &body, sizeof(body), FALSE);
  return reply.Sent();  // what was sent, not a success that never happened
}

BOOL CGameConnect::GC_LotteryDraw() { return SendLotteryDraw(GR_LOTTERY_DRAW); }
BOOL CGameConnect::GC_Request214104() { return SendLotteryDraw(GR_214104); }

BOOL CGameConnect::GC_ClaimTaskReward(int value) {
  CGameAppServices* app = GetAppServices();
  if (!app) return FALSE;
  TASK_REWARD body = {};
  body.head = TableUser(app->GetRecords());
  if (const PLAYER_INFO* own = OwnRecord(app->GetRecords())) FillText(body.szUserName, own->szUserName, 31);
  // The value is passed on unchecked by the client; deciding on the claim is left to the receiver.
  body.nValue = value;
  CString text;
  CRequestReply reply(*this, text, GR_CLAIM_TASK_REWARD, &body, sizeof(body), FALSE);
  return reply.Sent();
}

BOOL CGameConnect::GC_GetLowGuaranteeConfig(CString& text, int value, LOW_GUARANTEE_CONFIG& out) {
  text.Empty();
  CGameAppServices* app = GetAppServices();
  if (!app) return FALSE;
  LOW_GUARANTEE_QUERY body = {};
  body.head = TableUser(app->GetRecords());
  body.nValue = value;
  CRequestReply reply(*this, text, GR_GET_LOW_GUARANTEE_CONFIG, &body, sizeof(body), TRUE);
  // out is written only past this point, so on failure the caller's structure keeps its previous
  // contents.
  if (!reply.Sent() || reply.Code() != RC_SUCCESS || !reply.HasData()) return FALSE;
  reply.CopyTo(&out, sizeof(out), LOW_GUARANTEE_CONFIG_SIZE);
  return TRUE;
}

// Common sender of the short and the extended claim. amount is set only on success, so callers
// should give it a value beforehand.
BOOL CGameConnect::SendLowGuaranteeClaim(CString& text, int requestId, int size, int value, int kind, int& amount) {
  text.Empty();
  CGameAppServices* app = GetAppServices();
  // Refuses lookers and kinds above 1 before anything is sent, leaving text empty.
  if (!app || app->GetRecords().IsLookOn() || kind > 1) return FALSE;
  LOW_GUARANTEE_CLAIM body = {};
  body.head = TableUser(app->GetRecords());
  if (const PLAYER_INFO* own = OwnRecord(app->GetRecords())) FillText(body.szUserName, own->szUserName, 35);
  body.nValue = value;
  body.nKind = kind;
  // The short form ends before the machine id, so the id is fetched only if the size reaches that
  // far. The size must not exceed sizeof(LOW_GUARANTEE_CLAIM).
  if (size > LOW_GUARANTEE_CLAIM_SHORT) FillMachineID(*app, body.szMachineID);
  CRequestReply reply(*this, text, requestId, &body, size, TRUE);
  if (!reply.Sent() || reply.Code() != RC_SUCCESS) return FALSE;
  int32_t granted = 0;
  reply.ReadWord(0, granted);
  amount = granted;
  return TRUE;
}

BOOL CGameConnect::GC_ClaimLowGuarantee(CString& text, int value, int kind, int& amount) {
  return SendLowGuaranteeClaim(text, GR_CLAIM_LOW_GUARANTEE, LOW_GUARANTEE_CLAIM_SHORT, value, kind, amount);
}

BOOL CGameConnect::GC_ClaimLowGuaranteeEx(CString& text, int value, int kind, int& amount) {
  return SendLowGuaranteeClaim(text, GR_CLAIM_LOW_GUARANTEE_EX, sizeof(LOW_GUARANTEE_CLAIM), value, kind, amount);
}

// ---- Safe box ----

BOOL CGameConnect::GC_QuerySafeBox(CString& text, SAFEBOX_BALANCE& out) {
  text.Empty();
  CGameAppServices* app = GetAppServices();
  if (!app || app->GetRecords().IsLookOn()) return FALSE;
  SAFEBOX_QUERY body = {};
  body.nUserID = app->GetRecords().GetUserID();
  body.nGameID = app->GetRecords().GetGameID();
  FillMachineID(*app, body.szMachineID);
  CRequestReply reply(*this, text, GR_QUERY_SAFEBOX, &body, sizeof(body), TRUE);
  if (!reply.Sent()) return FALSE;
  // Success needs data too. A success code without a balance falls through to the general text and
  // returns FALSE, leaving out untouched.
  if (reply.Code() == RC_SUCCESS && reply.HasData()) {
    reply.CopyTo(&out, sizeof(out), sizeof(SAFEBOX_BALANCE));
    return TRUE;
  }
  GetHallResponseText(text, reply.Code());
  return FALSE;
}

BOOL CGameConnect::GC_GetSafeBoxRandom(CString& text, SAFEBOX_RANDOM& out, int& replyCode) {
  text.Empty();
  CGameAppServices* app = GetAppServices();
  if (!app) return FALSE;
  SAFEBOX_QUERY body = {};
  body.nUserID = app->GetRecords().GetUserID();
  body.nGameID = app->GetRecords().GetGameID();
  FillMachineID(*app, body.szMachineID);
  CRequestReply reply(*this, text, GR_GET_SAFEBOX_RANDOM, &body, sizeof(body), TRUE);
  // Stored before the Sent() test so the caller gets it on failures as well. Only the early return
  // without services leaves replyCode unset.
  replyCode = reply.Code();
  if (!reply.Sent()) return FALSE;
  if (reply.Code() == RC_SUCCESS && reply.HasData()) {
    reply.CopyTo(&out, sizeof(out), sizeof(SAFEBOX_RANDOM));
    return TRUE;
  }
  GetHallResponseText(text, reply.Code());
  return FALSE;
}

BOOL CGameConnect::BuildSafeBoxTransfer(SAFEBOX_TRANSFER& out, int amount, int answer, int direction) {
  CGameAppServices* app = GetAppServices();
  if (!app) return FALSE;
  CGameRecords& records = app->GetRecords();
  out = SAFEBOX_TRANSFER{};
  out.nUserID = records.GetUserID();
  out.nGameID = records.GetGameID();
  out.nRoomID = records.GetRoomID();
  out.nTableNO = records.GetTableNO();
  out.nChairNO = records.GetChairNO();
  out.nAmount = amount;
  out.nAnswer = answer;
  FillMachineID(*app, out.szMachineID);
  // The carried silver comes from the record at the own chair, not from the lookup by user id. If
  // that chair has no record, the field stays 0.
  if (const PLAYER_INFO* own = records.GetPlayerInfo(records.GetChairNO())) out.nCarriedSilver = own->nSilver;
  out.nDirection = direction;
  return TRUE;
}

// Moves silver into the safe box. amount goes in as the wish and is changed for one refusal only,
// RC_GRANT_KEEP, where it comes back as the most that may be moved.
BOOL CGameConnect::GC_SaveToSafeBox(CString& text, int& amount, int& replyCode) {
  text.Empty();
  CGameAppServices* app = GetAppServices();
  if (!app || !app->GetRecords().CanUseSafeBox()) return FALSE;
  SAFEBOX_TRANSFER body;
  BuildSafeBoxTransfer(body, amount, 0, SAFEBOX_SAVE);
  CRequestReply reply(*this, text, GR_SAVE_TO_SAFEBOX, &body, sizeof(body), TRUE);
  replyCode = reply.Code();
  if (!reply.Sent()) return FALSE;
  int32_t first = 0, second = 0;
  // Several codes carry numbers in the same two places, bytes 0 and 4, so both are read once up
  // front. A case must check its flag before using a word; if it is missing, break leads to the
  // general text.
  const BOOL hasFirst = reply.ReadWord(0, first);
  const BOOL hasSecond = reply.ReadWord(4, second);
  switch (reply.Code()) {
    case RC_SUCCESS: return TRUE;
    case RC_SAFEBOX_NOT_ENOUGH: text = "您的划帐数额超过现在拥有的金额。"; return FALSE;
    case RC_ROOM_FORBIDS_SILVER: text.Format("系统禁止在【%s】里存放银子。", app->GetGameName()); return FALSE;
    case RC_GRANT_MIN_BOUTS:
      if (!hasFirst) break;
      text.Format("很抱歉，由于您在初次进入游戏房间时获赠了银两，\r\n请您至少玩 %d 局才能转出。", first);
      return FALSE;
    case RC_GRANT_MIN_MINUTES:
      if (!hasFirst) break;
      text.Format("很抱歉，由于您在初次进入游戏房间时获赠了银两，\r\n请您至少玩 %d 分钟才能转出。", first);
      return FALSE;
    case RC_GRANT_KEEP: {
      if (!hasSecond) break;
      // What may be moved is never below nothing, whatever the two words say.
      const int movable = ClampToInt(std::max<int64_t>(0, int64_t(first) - int64_t(second)));
      // first is what the player has and second what must remain: 5000 and 2000 allow 3000, while
      // 500 and 800 allow 0 rather than -300. The subtraction is done in 64 bits so it cannot
      // overflow before it is clamped.
      text.Format("很抱歉，由于您在初次进入游戏房间时获赠了银两,系统只允许你转出%d两。(至少保留%d两)", movable, second);
      amount = movable;
      return FALSE;
    }
    case RC_ALREADY_READY: text = "已经准备的游戏不能划帐。"; return FALSE;
    case RC_GAME_RUNNING: text = "正在玩的游戏不能划帐。"; return FALSE;
    case RC_BELOW_ROOM_MIN:
      if (!hasFirst) break;
      text.Format("低于房间最低银子限制【%d两】。", first);
      return FALSE;
    default: break;
  }
  GetHallResponseText(text, reply.Code());
  return FALSE;
}

// Moves silver out of the safe box. Unlike saving, it sends the answer to the protection password
// calculation, sets a text on success too, and does not change the caller's amount.
BOOL CGameConnect::GC_TakeFromSafeBox(CString& text, int amount, int answer) {
  text.Empty();
  CGameAppServices* app = GetAppServices();
  if (!app || !app->GetRecords().CanUseSafeBox()) return FALSE;
  SAFEBOX_TRANSFER body;
  BuildSafeBoxTransfer(body, amount, answer, SAFEBOX_TAKE);
  CRequestReply reply(*this, text, GR_TAKE_FROM_SAFEBOX, &body, sizeof(body), TRUE);
  if (!reply.Sent()) return FALSE;
  const CString game = app->GetGameName();
  int32_t first = 0, second = 0;
  const BOOL hasFirst = reply.ReadWord(0, first);
  const BOOL hasSecond = reply.ReadWord(4, second);
  switch (reply.Code()) {
    case RC_SUCCESS: text = "银子已经成功划入您指定的游戏。"; return TRUE;
    case RC_INVALID_PARAM: text = "保护密码计算结果错误。"; return FALSE;
    case RC_SAFEBOX_NOT_ENOUGH: text = "您的保险箱里的银子不够。"; return FALSE;
    case RC_SAFEBOX_LOCKED:
      text = "由于您连续的保护密码计算结果错误,系统禁止您在这段时间内取银子。";
      return FALSE;
    case RC_ROOM_FORBIDS_SILVER: text.Format("系统禁止在【%s】里存放银子。", game); return FALSE;
    case RC_DAILY_LIMIT: {
      if (!hasSecond) break;
      // first is what has been moved today and second the daily limit: 300 of 1000 leaves 700. At
      // 0 or below, the message says to wait until tomorrow instead of naming a remainder.
      const int64_t left = int64_t(second) - int64_t(first);
      if (left <= 0)
        text.Format("系统限定每日划入【%s】不能超过%d两，\r\n今天您已经超限，到明天才能划银。", game, second);
      else
        text.Format("系统限定每日划入【%s】不能超过%d两，\r\n今天您最多还可以划入%d两。", game, second, ClampToInt(left));
      return FALSE;
    }
    case RC_MONTHLY_LIMIT: {
      int64_t used = 0, limit = 0;
      // The monthly figures are 64-bit, so they sit at bytes 0 and 8 and the 32-bit words read
      // earlier are not used here. If either is missing, the general text is shown.
      if (!reply.ReadInt64(0, used) || !reply.ReadInt64(8, limit)) break;
      // Wrap-free difference: both words come from outside.
      const int64_t left = (limit >= 0 && used < 0 && limit > INT64_MAX + used) ? INT64_MAX
                           : (limit < 0 && used > 0 && limit < INT64_MIN + used) ? INT64_MIN
                                                                                   : limit - used;
      if (left <= 0)
        text.Format("系统限定每月划入游戏不能超过%I64d两，\r\n本月您已经超限，到下个月才能划银。", limit);
      else
        text.Format("系统限定每月划入游戏总额不能超过%I64d两，\r\n本月您最多还可以划入%I64d两。", limit, left);
      return FALSE;
    }
    case RC_ALREADY_READY: text = "已经准备的游戏不能划帐。"; return FALSE;
    case RC_GAME_RUNNING: text = "正在玩的游戏不能划帐。"; return FALSE;
    case RC_ABOVE_ROOM_MAX:
      if (!hasFirst) break;
      text.Format("高于房间最高银子限制【%d两】。", first);
      return FALSE;
    default: break;
  }
  // Reached by unknown codes and by known ones whose numbers were missing, so each of these
  // refusals goes through the general text lookup.
  GetHallResponseText(text, reply.Code());
  return FALSE;
}
