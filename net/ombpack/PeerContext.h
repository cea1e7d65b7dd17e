// State of one peer (one connection in this system): reply hand-over, join buffers and
// serial counters. Owned by its CSocketClient; freed only after the worker has been joined
// and every sender has left.
#pragma once

#include "net/ombpack/CBuffer.h"
#include "net/ombpack/SocketRecords.h"
#include "port/win32.h"

struct PEER_CONTEXT {
  volatile LONG nBlocked = 0;  // above 0 while the client is closing: senders refuse

  HANDLE hReplyEvent = nullptr;  // manual reset: the awaited reply is in the slot
  REQUEST reply{};               // last completed reply, guarded by csReply
  LONG nReplySerial = 0;         // message serial of the reply in the slot
  CRITICAL_SECTION csReply;

  CBuffer recvStream;  // bytes received and not yet cut into frames (worker only)

  CBuffer pushJoin;        // worker only
  LONG nPushSerial = 0;    // 0: no push being joined
  int nPushFragments = 0;

  CRITICAL_SECTION csJoin;  // guards the reply join state below and the reply hand-over
  CBuffer replyJoin;
  LONG nPendingSerial = 0;  // 0: no reply awaited
  int nReplyFragments = 0;

  volatile LONG nMsgSerial = 0;    // last message serial sent
  volatile LONG nFrameSerial = 0;  // last frame serial sent
};
