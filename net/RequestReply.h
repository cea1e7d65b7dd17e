// One request through CGameConnect::ProcessRequest with its reply owned here: the senders
// of every connection layer use it so that each reply body is freed on every path and read
// only as far as it reaches. UI thread only.
#pragma once

#include "net/GameConnect.h"
#include "port/mfc.h"

class CRequestReply {
 public:
  // Sends `length` bytes of body (none for a null body) as request `requestId`, waiting for
  // the reply when `needReply`. The text receives ProcessRequest's text.
  CRequestReply(CGameConnect& connection, CString& text, int requestId, const void* body, int length, BOOL needReply);
  ~CRequestReply() { delete[] m_pData; }
  CRequestReply(const CRequestReply&) = delete;
  CRequestReply& operator=(const CRequestReply&) = delete;

  BOOL Sent() const { return m_bOk; }  // ProcessRequest's result
  int Code() const { return m_nCode; }
  const BYTE* Data() const { return m_pData; }
  int Length() const { return m_pData ? m_nLength : 0; }
  BOOL HasData() const { return Length() > 0; }
  // The word at `offset`, when the reply holds it.
  BOOL ReadWord(int offset, int32_t& out) const;
  BOOL ReadInt64(int offset, int64_t& out) const;
  // Copies the first `want` bytes of the reply into out (outSize bytes): as far as the reply,
  // the wanted size and the buffer reach; the rest of the wanted part of out is zeroed.
  void CopyTo(void* out, int outSize, int want) const;
  // Hands the body over (the caller frees it with delete[]) and forgets it.
  BYTE* Release(int& length);

 private:
  BOOL m_bOk = FALSE;
  int m_nCode = 0;
  int m_nLength = 0;
  BYTE* m_pData = nullptr;
};
