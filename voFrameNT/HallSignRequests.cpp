/*
 * Pairs sign requests with their answers through a table keyed by request id and guarded by one
 * mutex. Open adds an entry with its event, the requester blocks in Wait, and Answer stores the
 * sign and sets the event from another thread. Wait removes the entry whatever the outcome, so
 * each Open needs one Wait.
 */
#include "voFrameNT/HallSignRequests.h"

#include <cstring>

#include "voFrameNT/TextUtil.h"

CHallSignRequests::CHallSignRequests() = default;

CHallSignRequests::~CHallSignRequests() {
  for (auto& [id, entry] : m_entries) CloseHandle(entry.hEvent);
}

uint32_t CHallSignRequests::Open(int userID) {
  std::lock_guard<std::mutex> hold(m_lock);
  const uint32_t id = m_nextID++;
  // After 0xFFFFFFFF the counter wraps to 0 and moves on to 1.
  if (m_nextID == 0) m_nextID = 1;
  Entry& entry = m_entries[id];
  entry.nUserID = userID;
  // Manual-reset, so an answer that arrives before Wait begins still releases it.
  entry.hEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  return id;
}

std::string CHallSignRequests::Wait(uint32_t requestID, DWORD waitMs) {
  HANDLE event = nullptr;
  {
    std::lock_guard<std::mutex> hold(m_lock);
    auto it = m_entries.find(requestID);
    if (it == m_entries.end()) return std::string();
    event = it->second.hEvent;
  }
  // Waits without the lock, which Answer needs to deliver.
  const DWORD waited = WaitForSingleObject(event, waitMs);
  std::lock_guard<std::mutex> hold(m_lock);
  auto it = m_entries.find(requestID);
  std::string sign = (waited == WAIT_OBJECT_0) ? it->second.sign : std::string();
  // Forgotten at once: a late answer then names no request and is dropped.
  CloseHandle(it->second.hEvent);
  m_entries.erase(it);
  return sign;
}

BOOL CHallSignRequests::Answer(const BYTE* block, int length) {
  if (block == nullptr || length < static_cast<int>(sizeof(HALL_SIGN_ANSWER))) return FALSE;
  HALL_SIGN_ANSWER answer;
  std::memcpy(&answer, block, sizeof answer);
  answer.szSign[sizeof answer.szSign - 1] = '\0';
  std::lock_guard<std::mutex> hold(m_lock);
  auto it = m_entries.find(answer.dwRequestID);
  if (it == m_entries.end()) return FALSE;
  if (answer.nUserID == it->second.nUserID) {
    it->second.sign.assign(answer.szSign, GbkFitLength(answer.szSign, 255));
  }
  // Set even for another user's answer, so the waiter returns "" at once.
  SetEvent(it->second.hEvent);
  return TRUE;
}

int CHallSignRequests::OpenCount() {
  std::lock_guard<std::mutex> hold(m_lock);
  return static_cast<int>(m_entries.size());
}
