/*
 * Routes the ids of this game's own notifications to their handlers and leaves the others to the
 * mahjong layer below. Handlers that carry hand or table state write it into the application first
 * and tell the view afterwards, so the view's code runs against the new state. The view is looked
 * up anew at the point of use and may be absent; the state is then stored without it.
 */
#include "net/GameNotifyEx.h"

#include "net/GameAppServices.h"
#include "net/NotifyIds.h"
#include "net/NotifySinks.h"
#include "voFrameNT/AppMessageIds.h"
#include "voFrameNT/BlockRead.h"
#include "voFrameNT/CGameInfoEx.h"
#include "voFrameNT/CGameRecords.h"

namespace {
// The server sends the changes as signed words and the box shows what was lost.
int Negated(int32_t value) { return static_cast<int>(-static_cast<int64_t>(value)); }
}  // namespace

// A body that fails the length check stops here with 0, so the layer below does not see it either.
int CGameNotifyEx::OnNotify(int notifyID, const BYTE* data, int length) {
  if (!CheckBodyLength(notifyID, length)) return 0;
  switch (notifyID) {
    case NTF_HAND_START: return OnGameStartData(data, length);
    case NTF_HAND_END: return OnHandEnd(data, length);
    case NTF_TABLE_DATA: return OnTableData(data, length);
    case NTF_QRCODE: return OnQRCode(data, length);
    case NTF_APP_TEXT: return OnAppText(data, length);
    case NTF_ACTIVITY_ID: return OnActivityID(data, length);
    case NTF_CARD_THROWN_EX: return OnTingCardThrown(data, length);
    case NTF_CARDS_INFO: return OnTingInfo(data, length);
    default: return CMJGameNotify2::OnNotify(notifyID, data, length);
  }
}

int CGameNotifyEx::OnGameStartData(const BYTE* data, int length) {
  if (!App()) return 0;
  // Also reached from a random table, whose block was not checked by the dispatch.
  if (!BlockHolds(length, 0, sizeof(HAND_START))) return 0;
  // The started flag and the stored block come before the view call, because OnHandStart may look
  // at either of them.
  App()->SetGameStarted();
  App()->GetGameInfo().SetStartData(data, length);
  if (CGameViewNotifySink* view = View()) view->OnHandStart(data, length);
  return 1;
}

// Same order as the hand start: the ended flag, the block and the applied result are in place
// before the view shows the end.
int CGameNotifyEx::OnHandEnd(const BYTE* data, int length) {
  if (!App()) return 0;
  App()->SetGameEnded();
  App()->GetGameInfo().SetEndData(data, length);
  App()->ApplyGameResult(data, length);
  if (CGameViewNotifySink* view = View()) view->OnHandEnd(data, length);
  return 1;
}

// The old cards leave the view before the new table block is stored, and OnEnterGameResume comes
// last so that it can rebuild from that block. The match clock is resumed in between, for a match
// with a panel.
int CGameNotifyEx::OnTableData(const BYTE* data, int length) {
  if (!App()) return 0;
  if (CGameViewNotifySink* view = View()) view->ClearTableCards();
  App()->GetGameInfo().SetTableData(data, length);  // as far as the body and the block reach
  if (App()->IsMatch())
    if (CSubSystemNotifySink* panel = Panel()) panel->ResumeMatchClock();
  if (CGameViewNotifySink* view = View()) view->OnEnterGameResume();
  return 1;
}

int CGameNotifyEx::OnQRCode(const BYTE* data, int length) {
  if (CGameViewNotifySink* view = View())
    if (CQRCodeNotifySink* module = view->GetQRCodeModule()) module->OnQRCodeNotify(data, length);
  return 1;
}

int CGameNotifyEx::OnAppText(const BYTE* data, int length) {
  if (!App()) return 0;
  App()->SetChargeUrl(BodyText(data, length, 0));
  return 1;
}

// The id is the word at byte offset 16, the fifth 32-bit word of the body.
int CGameNotifyEx::OnActivityID(const BYTE* data, int length) {
  if (CGameViewNotifySink* view = View()) view->OnWelfareActivity(ReadBlockWord(data, length, 16));
  return 1;
}

int CGameNotifyEx::OnTingCardThrown(const BYTE* data, int length) {
  if (CGameViewNotifySink* view = View()) view->OnTingCardThrown(data, length);
  return 1;
}

int CGameNotifyEx::OnTingInfo(const BYTE* data, int length) {
  if (CGameViewNotifySink* view = View()) view->OnTingInfo(data, length);
  return 1;
}

// The base runs first, even when the application is missing. A nonzero word at offset 8 selects
// the forced-exit text with the losses: -50 at offset 24 and -3 at offset 20 read as "扣除50两,3分".
// With 0 there, the plain leaving text is used.
int CGameNotifyEx::OnGameAbort(const BYTE* data, int length) {
  CGameNotify::OnGameAbort(data, length);
  if (!App()) return 0;
  App()->BringMainWindowToFront();
  const CString name = App()->GetRecords().GetPlayerDisplayName(ReadBlockWord(data, length, 4));
  CString text;
  if (ReadBlockWord(data, length, 8) != 0)
    text.Format("%s 已经强行退出，游戏结束。(扣除%d两,%d分)", name, Negated(ReadBlockWord(data, length, 24)),
                Negated(ReadBlockWord(data, length, 20)));
  else
    text.Format("%s 已经离开，游戏结束。", name);
  if (App()->GetMainWindow()) App()->ShowLeaveBox(text, 10, 48, "vof抱歉");
  return 1;
}

int CGameNotifyEx::OnChatMsgEx(const BYTE* data, int length) {
  if (CGameViewNotifySink* view = View()) view->OnChatMessage(data, length);
  return CGameNotify::OnChatMsgEx(data, length);
}

// Goes through the virtual OnGameStartData, so a hand begun by a random table gets the same
// treatment as one announced by NTF_HAND_START.
int CGameNotifyEx::OnRandomTableStart(const BYTE* data, int length) { return OnGameStartData(data, length); }

int CGameNotifyEx::OnStartGame(const BYTE* data, int length) { return CMJGameNotify2::OnStartGame(data, length); }
