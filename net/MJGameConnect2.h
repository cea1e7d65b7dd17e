// The mahjong layer of the connection: the table's play requests (throw, draw, pass, claims,
// melds, flowers, hu, game messages, asking to see a hand), with ids above 220000. Such a
// request that waits for nothing reports success even when its send failed (the view goes on;
// a lost connection then surfaces as a pseudo-notification); the failure is logged.
// The bodies are built by the table view (MJRequestRecords.h). UI thread only.
#pragma once

#include "net/GameConnect.h"
#include "net/MJRequestRecords.h"

class CMJGameConnect2 : public CGameConnect {
 public:
  BOOL ProcessRequest(CString& text, int requestId, int& length, const void* body, int& replyCode, void*& replyData,
                      BOOL needReply) override;
  // 5 s for every id above 220000, else the base's.
  int GetRequestTimeout(int requestId) override;
  // 201162 with all 128 bytes and the game message's own id as the sub-id.
  BOOL GC_ReportNotifyError(int notifyID, const BYTE* data, int length) override;
  void StoreEnterData(const BYTE* data, int length) override;

  // 229550, no wait.
  virtual BOOL GC_AskToSeeCards();
  // 222080: the head and the body's tile ids (count cut to 0..64). TRUE when a reply came,
  // with its code; else code 10100.
  virtual BOOL GC_ThrowCards(CString& text, const THROW_CARDS& body, int& replyCode);
  // 229000: on 10 the first 32 bytes of the reply into out (outSize bytes); on 229101 the
  // out block's second word becomes -1.
  virtual BOOL GC_CatchCard(CString& text, const CATCH_CARD& body, void* out, int outSize);
  virtual BOOL GC_PassCard(CString& text, const PASS_CARD& body);    // 229005, no wait
  virtual BOOL GC_ClaimPeng(CString& text, const MELD_CARDS& body);  // 229010, no wait
  // 229015: on 10 the first 48 bytes of the reply into out.
  virtual BOOL GC_ClaimGang(CString& text, const MELD_CARDS& body, void* out, int outSize);
  virtual BOOL GC_ClaimChi(CString& text, const MELD_CARDS& body);  // 229020, no wait
  // 229025 / 229030: TRUE only for 10; the code to the caller (10100 when not made).
  virtual BOOL GC_PengCard(CString& text, int& replyCode, const MELD_CARDS& body);
  virtual BOOL GC_ChiCard(CString& text, const MELD_CARDS& body, int& replyCode);
  // 229045 / 229047 / 229049: on 10 the first 32 bytes into out.
  virtual BOOL GC_GangCard(CString& text, int requestId, const MELD_CARDS& body, void* out, int outSize,
                           int& replyCode);
  // 229060: as the draw.
  virtual BOOL GC_HuaCard(CString& text, const HUA_CARD& body, void* out, int outSize);
  // 229080: the reply code, 10100 when not made.
  virtual int GC_HuCard(CString& text, const HU_CARD& body);
  // 229510 with the message id, the data (length bytes) and the choice to wait; the reply
  // code, 10100 when not made. The reply body is dropped.
  virtual int GC_SendGameMsg(int msgID, int length, const void* data, BOOL needReply);
  // 229510, waiting: the reply body (the caller frees it with delete[]) with its length in
  // `length`; null, 0 and code 10100 when not made. `length` is the data's length on entry.
  virtual BYTE* GC_SendGameMsgEx(int msgID, int& replyCode, int& length, const void* data);

 protected:
  // Sends the head and the tile ids in use of a throw body (the count cut to 0..64).
  static int ThrowCardsLength(const THROW_CARDS& body);
  // Copies the reply on 10, sets the tile word to -1 on 229101.
  BOOL CaughtReply(const class CRequestReply& reply, void* out, int outSize, int want);
};
