/*
 * Routes each mahjong notification by its id to a handler, which hands it on to the table view.
 * The length check comes ahead of the switch, and ids without a case go to the base class. A
 * handler returns 0 when it drops a notification and 1 once its own tests are passed, even if
 * there is no view to tell. Recording the last notification is a separate call that the relay
 * makes after dispatch.
 */
#include "net/MJGameNotify2.h"

#include "net/GameAppServices.h"
#include "net/MJRequestRecords.h"
#include "net/NotifyIds.h"
#include "net/NotifySinks.h"
#include "voFrameNT/BlockRead.h"
#include "voFrameNT/CGameInfoEx.h"
#include "voFrameNT/CGameRecords.h"

// The id sits at byte 8, behind the room and user ids, so a game message needs at least 12 bytes
// to hold it. For other ids the body is not read.
int GetNotifySubID(int notifyID, const BYTE* data, int length) {
  return notifyID == NTF_MJ_GAME_MSG ? ReadBlockWord(data, length, offsetof(GAME_MSG_HEAD, nMsgID)) : 0;
}

int CMJGameNotify2::OnNotify(int notifyID, const BYTE* data, int length) {
  // A body that fails this check is dropped for the base class too, since the default case is
  // never reached.
  if (!CheckBodyLength(notifyID, length)) return 0;
  switch (notifyID) {
    case NTF_MJ_START_GAME: return OnStartGame(data, length);
    case NTF_MJ_PLAYER_OFFLINE: return OnPlayerOffline(data, length);
    case NTF_MJ_WAIT_SOLO: return OnWaitSolo(data, length);
    case NTF_MJ_CARD_THROWN: return OnCardThrown(data, length);
    case NTF_MJ_CARD_CAUGHT: return OnCardCaught(data, length);
    case NTF_MJ_FORCE_TIMEOUT: return OnForceTimeOut(data, length);
    case NTF_MJ_PENG_CLAIMED: return OnPengClaimed(data, length);
    case NTF_MJ_CHI_CLAIMED: return OnChiClaimed(data, length);
    case NTF_MJ_GANG_CLAIMED: return OnGangClaimed(data, length);
    case NTF_MJ_PENG_CARD: return OnPengCard(data, length);
    case NTF_MJ_CHI_CARD: return OnChiCard(data, length);
    case NTF_MJ_MN_GANG:
    case NTF_MJ_AN_GANG:
    // The three gang kinds share one handler, so the id travels along to tell them apart.
    case NTF_MJ_PN_GANG: return OnGangCard(notifyID, data, length);
    case NTF_MJ_HUA_CARD: return OnHuaCard(data, length);
    case NTF_MJ_GAME_MSG: return OnGameMsg(data, length);
    case NTF_MJ_ASK_SEE_CARDS: return OnAskToSeeCards(data, length);
    case NTF_MJ_ANSWER_SEE_CARDS: return OnAnswerSeeCards(data, length);
    case NTF_MJ_SHOW_CARDS: return OnShowCards(data, length);
    default: return CGameNotify::OnNotify(notifyID, data, length);
  }
}

void CMJGameNotify2::SaveLastNotify(int notifyID, const BYTE* data, int length) {
  CGameNotify::SaveLastNotify(notifyID, data, length);
  // Set after the base call, so that nothing the base stores can overwrite the sub-id.
  m_LastNotify.nSubID = GetNotifySubID(notifyID, data, length);
}

int CMJGameNotify2::OnPlayerInfo(const BYTE* data, int length) { return CGameNotify::OnPlayerInfo(data, length); }

int CMJGameNotify2::OnStartGame(const BYTE* data, int length) {
  if (!App()) return 0;
  // The game info takes the body before the view is called, so the view's handler already finds it
  // updated.
  App()->GetGameInfo().SetChairReady(data, length);
  // Byte 12 is the body's fourth word, passed to the view as the chair.
  if (CGameViewNotifySink* view = View()) view->OnStartGame(ReadBlockWord(data, length, 12));
  return 1;
}

int CMJGameNotify2::OnPlayerOffline(const BYTE* data, int length) {
  if (CGameViewNotifySink* view = View()) view->OnPlayerOffline(ReadBlockWord(data, length, 0));
  return 1;
}

int CMJGameNotify2::OnWaitSolo(const BYTE* /*data*/, int /*length*/) {
  // Dropped while a hand is being played.
  if (!App() || App()->GetRecords().IsGamePlaying()) return 0;
  if (CGameViewNotifySink* view = View()) view->OnWaitSolo();
  return 1;
}

int CMJGameNotify2::OnAskToSeeCards(const BYTE* data, int length) {
  if (!App() || App()->IsRejectKanPaiAsk()) return 0;
  const PLAYER_INFO* asker = App()->GetRecords().FindUserRecord(ReadBlockWord(data, length, 0));
  // An asker without a record is let through; only a record with a nonzero flag stops the ask.
  if (asker && asker->nRefuseFlag != 0) return 0;
  if (CGameViewNotifySink* view = View()) view->OnAskToSeeCards(data, length);
  return 1;
}

// Each of these hands the body to the table view's handler of the same name.
#define MJ_FORWARD_TO_VIEW(Handler)                                             \
  int CMJGameNotify2::Handler(const BYTE* data, int length) {                   \
    if (CGameViewNotifySink* view = View()) view->Handler(data, length);        \
    return 1;                                                                   \
  }
// The bodies go on unread, so the view's handlers must themselves stay within the length.
MJ_FORWARD_TO_VIEW(OnCardThrown)
MJ_FORWARD_TO_VIEW(OnCardCaught)
MJ_FORWARD_TO_VIEW(OnForceTimeOut)
MJ_FORWARD_TO_VIEW(OnPengClaimed)
MJ_FORWARD_TO_VIEW(OnPengCard)
MJ_FORWARD_TO_VIEW(OnChiClaimed)
MJ_FORWARD_TO_VIEW(OnChiCard)
MJ_FORWARD_TO_VIEW(OnGangClaimed)
MJ_FORWARD_TO_VIEW(OnHuaCard)
MJ_FORWARD_TO_VIEW(OnGameMsg)
MJ_FORWARD_TO_VIEW(OnAnswerSeeCards)
MJ_FORWARD_TO_VIEW(OnShowCards)
#undef MJ_FORWARD_TO_VIEW

int CMJGameNotify2::OnGangCard(int notifyID, const BYTE* data, int length) {
  if (CGameViewNotifySink* view = View()) view->OnGangCard(notifyID, data, length);
  return 1;
}
