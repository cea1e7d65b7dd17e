/*
 * Runs one request in the constructor and keeps the reply body for bounded reads until it is
 * released or destroyed.
 */
#include "net/RequestReply.h"

#include <algorithm>
#include <cstring>

#include "voFrameNT/BlockRead.h"

CRequestReply::CRequestReply(CGameConnect& connection, CString& text, int requestId, const void* body, int length,
                             BOOL needReply) {
  // Passed in as the body length and read back after the call as the reply length.
  int size = body ? length : 0;
  void* reply = nullptr;
  m_bOk = connection.ProcessRequest(text, requestId, size, body, m_nCode, reply, needReply);
  m_pData = static_cast<BYTE*>(reply);
  m_nLength = m_pData ? size : 0;
}

BOOL CRequestReply::ReadWord(int offset, int32_t& out) const {
  return ReadBlockRecord(m_pData, Length(), offset, out) ? TRUE : FALSE;
}

BOOL CRequestReply::ReadInt64(int offset, int64_t& out) const {
  return ReadBlockRecord(m_pData, Length(), offset, out) ? TRUE : FALSE;
}

void CRequestReply::CopyTo(void* out, int outSize, int want) const {
  if (!out || outSize <= 0 || want <= 0) return;
  // With outSize and want both 32 and a 20-byte reply, 20 bytes are copied and 12 zeroed; bytes of
  // out beyond want stay untouched.
  const int room = std::min(outSize, want);
  const int copied = std::min(room, Length());
  if (copied > 0) std::memcpy(out, m_pData, static_cast<size_t>(copied));
  std::memset(static_cast<BYTE*>(out) + copied, 0, static_cast<size_t>(room - copied));
}

BYTE* CRequestReply::Release(int& length) {
  length = Length();
  BYTE* data = m_pData;
  // Cleared so the destructor does not free what the caller now owns.
  m_pData = nullptr;
  m_nLength = 0;
  return data;
}
