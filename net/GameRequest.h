// This game's layer of the connection: the draw, gang and peng with this game's longer reply
// blocks, the ready-hand throw and hints, and the welfare activity query. UI thread only.
#pragma once

#include "net/MJGameConnect2.h"

class CGameRequest : public CMJGameConnect2 {
 public:
  // The base's routine directly, with the no-wait rule of the play requests.
  BOOL ProcessRequest(CString& text, int requestId, int& length, const void* body, int& replyCode, void*& replyData,
                      BOOL needReply) override;
  // Logs the request, then as the base.
  BOOL GC_StartGameEx(CString& text) override;

  // 229000: on 10, 10,216 bytes of the reply into out when bit 0x40 of its fourth word is
  // set, else 32 (each as far as the reply and out reach); 229101: out's second word -1.
  virtual BOOL GC_CatchCardEx(CString& text, const CATCH_CARD& body, void* out, int outSize);
  // 229045 / 229047 / 229049 with the same reply blocks; the code to the caller.
  virtual BOOL GC_GangCardEx(CString& text, int requestId, const MELD_CARDS& body, void* out, int outSize,
                             int& replyCode);
  // 229025: on 10, 1,628 bytes of the reply into out.
  virtual BOOL GC_PengCardEx(CString& text, int& replyCode, const MELD_CARDS& body, void* out, int outSize);
  // 400001, no wait (the answer comes as notification 400002).
  virtual BOOL GC_QueryActivity();
  // 400009: TRUE when the code is 10.
  virtual BOOL GC_ThrowCardsEx(CString& text, const THROW_CARDS& body);
  // 400012: the reply (possibly empty) goes to the view's ready-hand handler; TRUE for 10.
  virtual BOOL GC_GetCardsInfo(CString& text, const THROW_CARDS& body);

 protected:
  // 32 or 10,216 bytes, by the reply's own flag word.
  static int CaughtReplySize(const class CRequestReply& reply);
};
