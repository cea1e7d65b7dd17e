// The mahjong layer of the notification chain: chair ready, offline players, the play of a
// hand and looking at a hand. Each handler hands the body to the table view; ids it does not
// know go down to the base. Same rules as the base: UI thread, body with its length.
#pragma once

#include "net/GameNotify.h"

class CMJGameNotify2 : public CGameNotify {
 public:
  int OnNotify(int notifyID, const BYTE* data, int length) override;
  // Records the game message's own id (the body's third word) as the sub-id of a 229500.
  void SaveLastNotify(int notifyID, const BYTE* data, int length) override;
  int OnPlayerInfo(const BYTE* data, int length) override;

  virtual int OnStartGame(const BYTE* data, int length);
  virtual int OnCardThrown(const BYTE* data, int length);
  virtual int OnCardCaught(const BYTE* data, int length);
  virtual int OnForceTimeOut(const BYTE* data, int length);
  virtual int OnPengClaimed(const BYTE* data, int length);
  virtual int OnPengCard(const BYTE* data, int length);
  virtual int OnChiClaimed(const BYTE* data, int length);
  virtual int OnChiCard(const BYTE* data, int length);
  virtual int OnGangClaimed(const BYTE* data, int length);
  virtual int OnGangCard(int notifyID, const BYTE* data, int length);
  virtual int OnHuaCard(const BYTE* data, int length);
  virtual int OnGameMsg(const BYTE* data, int length);
  virtual int OnPlayerOffline(const BYTE* data, int length);
  // Ignored when the player turns such asks away or the asker's record says so.
  virtual int OnAskToSeeCards(const BYTE* data, int length);
  virtual int OnAnswerSeeCards(const BYTE* data, int length);
  virtual int OnShowCards(const BYTE* data, int length);
  virtual int OnWaitSolo(const BYTE* data, int length);
};

// The sub-id a notification is recorded with: a game message's own id, else 0.
int GetNotifySubID(int notifyID, const BYTE* data, int length);
