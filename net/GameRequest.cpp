/*
 * Sends this game's requests and sorts out their replies. A request builds a CRequestReply on the
 * connection, which carries the body out and holds the answer; the code is looked at only once
 * Sent() confirms there is one. The draw and gang share one rule for how much of the reply to
 * copy.
 */
#include "net/GameRequest.h"

#include "net/GameAppServices.h"
#include "net/NotifySinks.h"
#include "net/RequestReply.h"
#include "net/ombpack/OMBLog.h"
#include "voFrameNT/CGameRecords.h"

namespace {
constexpr int kMahjongRequests = 220000;

struct QUERY_ACTIVITY {  // 400001
  int32_t nRoomID;
  int32_t nTableNO;
  int32_t nChairNO;
  int32_t nUserID;
  int32_t nWord16;
};
// The struct goes out as raw bytes, so its five 4-byte words must stay free of padding.
static_assert(sizeof(QUERY_ACTIVITY) == 20);
}  // namespace

// Calls CGameConnect and so skips the mahjong layer's override, including its log line for failed
// waiting requests. For example, a failed 229005 that does not wait is logged and returns TRUE,
// with the failure still in replyCode; a failed 229000 that waits returns FALSE.
BOOL CGameRequest::ProcessRequest(CString& text, int requestId, int& length, const void* body, int& replyCode,
                                  void*& replyData, BOOL needReply) {
  const BOOL ok = CGameConnect::ProcessRequest(text, requestId, length, body, replyCode, replyData, needReply);
  if (requestId <= kMahjongRequests || ok || needReply) return ok;
  OMBLOGPOS pos = OMBLOG_HERE(OMBLOG_WARN);
  OMBLog_Printf(&pos, "request %d not sent, code %d", requestId, replyCode);
  return TRUE;  // the table goes on; a lost connection surfaces as its own notification
}

BOOL CGameRequest::GC_StartGameEx(CString& text) {
  OMBLOGPOS pos = OMBLOG_HERE(OMBLOG_INFO);
  OMBLog_Printf(&pos, "CGameRequest GC_StartGameEx,ReQuestid:%ld", static_cast<long>(GR_START_GAME_EX));
  return CMJGameConnect2::GC_StartGameEx(text);
}

// The flag word sits at byte offset 12. Flags of 0x41 contain bit 0x40 and give the long block,
// 0x01 gives the short one. A reply too short to hold the word also counts as short.
int CGameRequest::CaughtReplySize(const CRequestReply& reply) {
  int32_t flags = 0;
  return reply.ReadWord(12, flags) && (static_cast<uint32_t>(flags) & MJ_CAUGHT_EX_FLAG) ? MJ_CAUGHT_CARD_EX_SIZE
                                                                                         : MJ_CAUGHT_CARD_SIZE;
}

BOOL CGameRequest::GC_CatchCardEx(CString& text, const CATCH_CARD& body, void* out, int outSize) {
  text.Empty();
  CRequestReply reply(*this, text, GR_MJ_CATCH_CARD, &body, sizeof(body), TRUE);
  return CaughtReply(reply, out, outSize, CaughtReplySize(reply));
}

// replyCode is set on every path, while out is written only on success; unlike the draw, no -1 is
// put there when no card is left.
BOOL CGameRequest::GC_GangCardEx(CString& text, int requestId, const MELD_CARDS& body, void* out, int outSize,
                                 int& replyCode) {
  text.Empty();
  CRequestReply reply(*this, text, requestId, &body, sizeof(body), TRUE);
  replyCode = reply.Sent() ? reply.Code() : RC_REQUEST_FAILED;
  if (replyCode != RC_SUCCESS) return FALSE;
  reply.CopyTo(out, outSize, CaughtReplySize(reply));
  return TRUE;
}

BOOL CGameRequest::GC_PengCardEx(CString& text, int& replyCode, const MELD_CARDS& body, void* out, int outSize) {
  text.Empty();
  CRequestReply reply(*this, text, GR_MJ_PENG, &body, sizeof(body), TRUE);
  replyCode = reply.Sent() ? reply.Code() : RC_REQUEST_FAILED;
  if (replyCode != RC_SUCCESS) return FALSE;
  reply.CopyTo(out, outSize, MJ_PENG_REPLY_EX_SIZE);
  return TRUE;
}

// FALSE means that the application, which supplies the ids, is missing. Once the request has been
// tried the result is TRUE, whatever became of it.
BOOL CGameRequest::GC_QueryActivity() {
  CGameAppServices* app = GetAppServices();
  if (!app) return FALSE;
  QUERY_ACTIVITY body = {app->GetRecords().GetRoomID(), app->GetRecords().GetTableNO(),
                         app->GetRecords().GetChairNO(), app->GetRecords().GetUserID(), 0};
  CString text;
  CRequestReply reply(*this, text, GR_QUERY_ACTIVITY, &body, sizeof(body), FALSE);
  return TRUE;
}

BOOL CGameRequest::GC_ThrowCardsEx(CString& text, const THROW_CARDS& body) {
  text.Empty();
  CRequestReply reply(*this, text, GR_THROW_CARDS, &body, ThrowCardsLength(body), TRUE);
  return reply.Sent() && reply.Code() == RC_SUCCESS;
}

// The view gets the reply before the code is tested, so it also sees the body of a refused
// request. The reply is a local object, so the view should not keep the pointer after the call.
BOOL CGameRequest::GC_GetCardsInfo(CString& text, const THROW_CARDS& body) {
  text.Empty();
  CRequestReply reply(*this, text, GR_GET_CARDS_INFO, &body, ThrowCardsLength(body), TRUE);
  if (!reply.Sent()) return FALSE;
  if (CGameAppServices* app = GetAppServices())
    if (CGameViewNotifySink* view = app->GetMainGame()) view->OnTingInfo(reply.Data(), reply.Length());
  return reply.Code() == RC_SUCCESS;
}
