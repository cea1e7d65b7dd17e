// This game's layer of the notification chain: the hand start and end, the whole table on
// re-entry, the QR-code charge, the charge address, the welfare activity and the ready-hand
// hints; ids it does not know go down to the mahjong layer. The application owns the one
// dispatcher of the process. UI thread, body with its length.
#pragma once

#include "net/MJGameNotify2.h"

class CGameNotifyEx : public CMJGameNotify2 {
 public:
  int OnNotify(int notifyID, const BYTE* data, int length) override;
  // "%s 已经强行退出..." or "%s 已经离开..." after the base has closed the connection.
  int OnGameAbort(const BYTE* data, int length) override;
  // The view's chat handler first, then the side panel.
  int OnChatMsgEx(const BYTE* data, int length) override;
  int OnRandomTableStart(const BYTE* data, int length) override;
  int OnStartGame(const BYTE* data, int length) override;
  // Marks the hand started, keeps the hand-start block and tells the view.
  virtual int OnGameStartData(const BYTE* data, int length);

 protected:
  virtual int OnHandEnd(const BYTE* data, int length);
  virtual int OnTableData(const BYTE* data, int length);
  virtual int OnQRCode(const BYTE* data, int length);
  virtual int OnAppText(const BYTE* data, int length);
  virtual int OnActivityID(const BYTE* data, int length);
  virtual int OnTingCardThrown(const BYTE* data, int length);
  virtual int OnTingInfo(const BYTE* data, int length);
};
