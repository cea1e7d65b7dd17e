// What the notification chain and the request senders hand to the objects of the layers
// above: the game view, the side panel and the game frame. Those classes derive from these
// interfaces beside their engine bases; the application answers them (null when the object
// does not exist, and then nothing happens). Every body comes with its length; a receiver
// reads it only as far as that length reaches and does not keep the pointer.
// UI thread only, under the engine frame lock while a notification is dispatched.
#pragma once

#include "engine/TarvexMsg.h"
#include "port/win32_types.h"
#include "voFrameNT/PlayerRecords.h"

// An engine object that takes engine messages synchronously. Classes that also derive from
// the engine's object base forward this to their OnEvent.
class CNotifyEventSink {
 public:
  virtual ~CNotifyEventSink() = default;
  // Parameter 1 is the notification body, parameter 2 its length; nonzero = handled.
  virtual int OnEvent(Tarvex::TARVEX_MSG msg) = 0;
};

// The QR-code module, a child of the game view named "module_erweima".
class CQRCodeNotifySink {
 public:
  virtual ~CQRCodeNotifySink() = default;
  virtual void OnQRCodeNotify(const BYTE* data, int length) = 0;
};

// The table view's notification handlers (mahjong view, then this game's view). The
// defaults do nothing, so a view takes only what it shows.
class CGameViewNotifySink : public CNotifyEventSink {
 public:
  // Hand cycle.
  virtual void OnHandStart(const BYTE* /*data*/, int /*length*/) {}
  virtual void OnHandEnd(const BYTE* /*data*/, int /*length*/) {}
  virtual void ClearTableCards() {}
  virtual void OnEnterGameResume() {}
  virtual void OnStartGame(int /*chair*/) {}
  virtual void OnWaitSolo() {}
  virtual void StopIdleTimer() {}
  // Players.
  virtual void OnPlayerOffline(int /*userID*/) {}
  virtual void OnAskToSeeCards(const BYTE* /*data*/, int /*length*/) {}
  virtual void OnAnswerSeeCards(const BYTE* /*data*/, int /*length*/) {}
  virtual void OnShowCards(const BYTE* /*data*/, int /*length*/) {}
  // Play.
  virtual void OnCardThrown(const BYTE* /*data*/, int /*length*/) {}
  virtual void OnCardCaught(const BYTE* /*data*/, int /*length*/) {}
  virtual void OnForceTimeOut(const BYTE* /*data*/, int /*length*/) {}
  virtual void OnPengClaimed(const BYTE* /*data*/, int /*length*/) {}
  virtual void OnChiClaimed(const BYTE* /*data*/, int /*length*/) {}
  virtual void OnGangClaimed(const BYTE* /*data*/, int /*length*/) {}
  virtual void OnPengCard(const BYTE* /*data*/, int /*length*/) {}
  virtual void OnChiCard(const BYTE* /*data*/, int /*length*/) {}
  virtual void OnGangCard(int /*notifyID*/, const BYTE* /*data*/, int /*length*/) {}
  virtual void OnHuaCard(const BYTE* /*data*/, int /*length*/) {}
  virtual void OnGameMsg(const BYTE* /*data*/, int /*length*/) {}
  // This game.
  virtual void OnChatMessage(const BYTE* /*data*/, int /*length*/) {}
  virtual void OnWelfareActivity(int /*activityID*/) {}
  virtual void OnTingCardThrown(const BYTE* /*data*/, int /*length*/) {}
  // Also takes the reply of request 400012 (which may carry no data).
  virtual void OnTingInfo(const BYTE* /*data*/, int /*length*/) {}
  // The child "module_erweima", or null.
  virtual CQRCodeNotifySink* GetQRCodeModule() { return nullptr; }
};

// The side panel.
class CSubSystemNotifySink : public CNotifyEventSink {
 public:
  virtual void ResumeMatchClock() {}
};

// The game frame.
class CGameFrameNotifySink {
 public:
  virtual ~CGameFrameNotifySink() = default;
  // Player records are the application's; the frame reads them during the call only.
  virtual void OnPlayerEnter(const PLAYER_INFO& /*player*/) {}
  virtual void OnPlayerLeave(const PLAYER_INFO& /*player*/) {}
  virtual void OnLookerLeave(const PLAYER_INFO& /*player*/) {}
  virtual void OnExitRequest(const BYTE* /*data*/, int /*length*/) {}
  virtual void OnRandomTable(const BYTE* /*data*/, int /*length*/) {}
  virtual void OnTableChanged(const BYTE* /*data*/, int /*length*/) {}
  virtual void PlaySoundByName(const char* /*name*/) {}
  // Match.
  virtual void OnMatchTableArranged(const BYTE* /*data*/, int /*length*/) {}
  virtual void QueueMatchEnd(const BYTE* /*data*/, int /*length*/) {}
  virtual void QueueMatchResult(const BYTE* /*data*/, int /*length*/) {}
  virtual void OnMatchBegin(const BYTE* /*data*/, int /*length*/) {}
  virtual void OnMatchSystemCancelled(const BYTE* /*data*/, int /*length*/) {}
  virtual void OnSignUpOk(const BYTE* /*data*/, int /*length*/) {}
  virtual void OnWithdrawOk(const BYTE* /*data*/, int /*length*/) {}
  virtual void ShowMatchProgress(const BYTE* /*data*/, int /*length*/) {}
  virtual void OnPlayerMatchInfo(const BYTE* /*data*/, int /*length*/) {}
  // colour is a COLORREF; size in pixels.
  virtual void ShowSystemBoard(const char* /*text*/, COLORREF /*colour*/, int /*size*/) {}
};
