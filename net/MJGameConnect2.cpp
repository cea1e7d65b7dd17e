/*
 * Sends the table's play requests and turns their replies into a result, a code or a copied block.
 * The methods build a CRequestReply over the connection, whose construction does the sending;
 * waiting ones then test Sent() before they trust Code(), and use RC_REQUEST_FAILED where no reply
 * came. ProcessRequest and GetRequestTimeout set the play requests apart by id alone, so a new
 * play request needs an id above the threshold to get the same treatment.
 */
#include "net/MJGameConnect2.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "net/GameAppServices.h"
#include "net/RequestReply.h"
#include "net/ombpack/OMBLog.h"
#include "voFrameNT/BlockRead.h"
#include "voFrameNT/CGameRecords.h"

namespace {
constexpr int kMahjongRequests = 220000;  // ids above it are the table's play requests
constexpr int kMahjongTimeoutSec = 5;
}  // namespace

// The base's result stands for ids up to and including 220000 and for any success. Above that, a
// failed request that does not wait becomes TRUE with a warning, while one that waits stays FALSE,
// since its caller depends on the reply.
BOOL CMJGameConnect2::ProcessRequest(CString& text, int requestId, int& length, const void* body, int& replyCode,
                                     void*& replyData, BOOL needReply) {
  const BOOL ok = CGameConnect::ProcessRequest(text, requestId, length, body, replyCode, replyData, needReply);
  if (requestId <= kMahjongRequests || ok) return ok;
  if (!needReply) {
    OMBLOGPOS pos = OMBLOG_HERE(OMBLOG_WARN);
    OMBLog_Printf(&pos, "request %d not sent, code %d", requestId, replyCode);
    return TRUE;
  }
  OMBLOGPOS pos = OMBLOG_HERE(OMBLOG_INFO);
  OMBLog_Printf(&pos, "ProcoessRequest Faild,ReQuestid:%ld,nResponse:%ld", static_cast<long>(requestId),
                static_cast<long>(replyCode));
  return FALSE;
}

int CMJGameConnect2::GetRequestTimeout(int requestId) {
  return requestId > kMahjongRequests ? kMahjongTimeoutSec : CGameConnect::GetRequestTimeout(requestId);
}

// BuildNotifyError may refuse the report, and then nothing is sent. The sub-id is read from the
// body for 229500 alone, as that notification wraps a game message whose head holds a second id.
BOOL CMJGameConnect2::GC_ReportNotifyError(int notifyID, const BYTE* data, int length) {
  NOTIFY_ERROR body;
  if (!BuildNotifyError(body, notifyID, length)) return FALSE;
  if (notifyID == 229500) body.nSubID = ReadBlockWord(data, length, offsetof(GAME_MSG_HEAD, nMsgID));
  CString text;
  CRequestReply reply(*this, text, GR_REPORT_NOTIFY_ERROR, &body, sizeof(body), FALSE);
  return reply.Sent();
}

void CMJGameConnect2::StoreEnterData(const BYTE* data, int length) { CGameConnect::StoreEnterData(data, length); }

BOOL CMJGameConnect2::GC_AskToSeeCards() {
  CGameAppServices* app = GetAppServices();
  if (!app) return FALSE;
  CString text;
  return SendTableUser(text, GR_MJ_ASK_SEE_CARDS);
}

// The clamp keeps the length inside the struct whatever the count says: 3 tiles give the head plus
// 12 bytes, -1 gives the head alone, and 100 is cut to 64 tiles, or 256 bytes.
int CMJGameConnect2::ThrowCardsLength(const THROW_CARDS& body) {
  const int count = std::clamp(body.nCardCount, 0, THROW_CARDS_MAX_TILES);
  return THROW_CARDS_HEAD_SIZE + 4 * count;
}

// TRUE says only that a reply came; a refused throw also returns TRUE, so the caller has to look
// at replyCode.
BOOL CMJGameConnect2::GC_ThrowCards(CString& text, const THROW_CARDS& body, int& replyCode) {
  text.Empty();
  CRequestReply reply(*this, text, GR_MJ_THROW_CARDS, &body, ThrowCardsLength(body), TRUE);
  replyCode = reply.Sent() ? reply.Code() : RC_REQUEST_FAILED;
  return reply.Sent();
}

// Shared by the draw and the flower. FALSE covers a missing reply, a refusal and an empty wall
// alike; the -1 in the second word marks the last, so a caller who needs the difference should set
// that word to something else beforehand.
BOOL CMJGameConnect2::CaughtReply(const CRequestReply& reply, void* out, int outSize, int want) {
  if (!reply.Sent()) return FALSE;
  if (reply.Code() == RC_SUCCESS) {
    reply.CopyTo(out, outSize, want);
    return TRUE;
  }
  // The write covers bytes 4 to 7, hence the minimum of 8. The first word of out stays as it was.
  if (reply.Code() == RC_MJ_NO_CARD && out && outSize >= 8) {
    const int32_t none = -1;
    std::memcpy(static_cast<BYTE*>(out) + 4, &none, sizeof(none));
  }
  return FALSE;
}

BOOL CMJGameConnect2::GC_CatchCard(CString& text, const CATCH_CARD& body, void* out, int outSize) {
  text.Empty();
  CRequestReply reply(*this, text, GR_MJ_CATCH_CARD, &body, sizeof(body), TRUE);
  return CaughtReply(reply, out, outSize, MJ_CAUGHT_CARD_SIZE);
}

BOOL CMJGameConnect2::GC_HuaCard(CString& text, const HUA_CARD& body, void* out, int outSize) {
  text.Empty();
  CRequestReply reply(*this, text, GR_MJ_HUA, &body, sizeof(body), TRUE);
  return CaughtReply(reply, out, outSize, MJ_CAUGHT_CARD_SIZE);
}

BOOL CMJGameConnect2::GC_PassCard(CString& text, const PASS_CARD& body) {
  text.Empty();
  // The object looks unused, but constructing it sends the request; removing it would drop the
  // pass.
  CRequestReply reply(*this, text, GR_MJ_PASS, &body, sizeof(body), FALSE);
  return TRUE;  // a claim answered without waiting is never reported as failed
}

BOOL CMJGameConnect2::GC_ClaimPeng(CString& text, const MELD_CARDS& body) {
  text.Empty();
  CRequestReply reply(*this, text, GR_MJ_CLAIM_PENG, &body, sizeof(body), FALSE);
  return TRUE;
}

BOOL CMJGameConnect2::GC_ClaimChi(CString& text, const MELD_CARDS& body) {
  text.Empty();
  CRequestReply reply(*this, text, GR_MJ_CLAIM_CHI, &body, sizeof(body), FALSE);
  return TRUE;
}

// This claim waits, unlike those for peng and chi, because its reply carries a block for the
// caller. No code is handed back, so a refusal and a failed send look the same.
BOOL CMJGameConnect2::GC_ClaimGang(CString& text, const MELD_CARDS& body, void* out, int outSize) {
  text.Empty();
  CRequestReply reply(*this, text, GR_MJ_CLAIM_GANG, &body, sizeof(body), TRUE);
  if (!reply.Sent() || reply.Code() != RC_SUCCESS) return FALSE;
  reply.CopyTo(out, outSize, MJ_CLAIM_GANG_REPLY_SIZE);
  return TRUE;
}

// The code tells the two kinds of FALSE apart: 10100 when the request was not made, otherwise the
// server's own refusal.
BOOL CMJGameConnect2::GC_PengCard(CString& text, int& replyCode, const MELD_CARDS& body) {
  text.Empty();
  CRequestReply reply(*this, text, GR_MJ_PENG, &body, sizeof(body), TRUE);
  replyCode = reply.Sent() ? reply.Code() : RC_REQUEST_FAILED;
  return replyCode == RC_SUCCESS;
}

BOOL CMJGameConnect2::GC_ChiCard(CString& text, const MELD_CARDS& body, int& replyCode) {
  text.Empty();
  CRequestReply reply(*this, text, GR_MJ_CHI, &body, sizeof(body), TRUE);
  replyCode = reply.Sent() ? reply.Code() : RC_REQUEST_FAILED;
  return replyCode == RC_SUCCESS;
}

// The caller picks the kind of gang through requestId; body and reply handling are the same for
// the three ids.
BOOL CMJGameConnect2::GC_GangCard(CString& text, int requestId, const MELD_CARDS& body, void* out, int outSize,
                                  int& replyCode) {
  text.Empty();
  CRequestReply reply(*this, text, requestId, &body, sizeof(body), TRUE);
  replyCode = reply.Sent() ? reply.Code() : RC_REQUEST_FAILED;
  if (replyCode != RC_SUCCESS) return FALSE;
  reply.CopyTo(out, outSize, MJ_CAUGHT_CARD_SIZE);
  return TRUE;
}

// Compare the result with RC_SUCCESS: a failure is a nonzero code too, so a plain truth test would
// take it for success.
int CMJGameConnect2::GC_HuCard(CString& text, const HU_CARD& body) {
  text.Empty();
  CRequestReply reply(*this, text, GR_MJ_HU, &body, sizeof(body), TRUE);
  return reply.Sent() ? reply.Code() : RC_REQUEST_FAILED;
}

namespace {
// GAME_MSG: the head, then the data.
std::vector<BYTE> GameMsgBody(CGameAppServices* app, int msgID, int length, const void* data) {
  // A negative length counts as no data, which leaves a body of just the head with nDataLen 0.
  const int size = std::max(0, length);
  std::vector<BYTE> body(sizeof(GAME_MSG_HEAD) + static_cast<size_t>(size));
  GAME_MSG_HEAD head = {};
  // Without the application the room and user ids stay 0 and the message is still built.
  if (app) {
    head.nRoomID = app->GetRecords().GetRoomID();
    head.nUserID = app->GetRecords().GetUserID();
  }
  head.nMsgID = msgID;
  head.nDataLen = size;
  std::memcpy(body.data(), &head, sizeof(head));
  // With a null pointer and a positive length the data part stays zero-filled by the vector, and
  // nDataLen still matches the body's size.
  if (data && size > 0) std::memcpy(body.data() + sizeof(head), data, static_cast<size_t>(size));
  return body;
}
}  // namespace

int CMJGameConnect2::GC_SendGameMsg(int msgID, int length, const void* data, BOOL needReply) {
  const std::vector<BYTE> body = GameMsgBody(GetAppServices(), msgID, length, data);
  CString text;
  CRequestReply reply(*this, text, GR_MJ_GAME_MSG, body.data(), static_cast<int>(body.size()), needReply);
  return reply.Sent() ? reply.Code() : RC_REQUEST_FAILED;
}

// length works both ways: it gives the size of data on entry and the size of the reply on return.
BYTE* CMJGameConnect2::GC_SendGameMsgEx(int msgID, int& replyCode, int& length, const void* data) {
  const std::vector<BYTE> body = GameMsgBody(GetAppServices(), msgID, length, data);
  CString text;
  CRequestReply reply(*this, text, GR_MJ_GAME_MSG, body.data(), static_cast<int>(body.size()), TRUE);
  // Cleared only after the body has been built from it, so the failure path returns 0 rather than
  // the caller's own length.
  length = 0;
  if (!reply.Sent()) {
    replyCode = RC_REQUEST_FAILED;
    return nullptr;
  }
  replyCode = reply.Code();
  // Release hands the buffer over to the caller, so it outlives the local reply object.
  return reply.Release(length);
}
