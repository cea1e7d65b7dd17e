// The open sign requests to the hall. The hall echoes a 32-bit request id (never an address
// of ours), so an answer is matched against this table, and one that comes after its
// requester stopped waiting, or names no request, changes nothing. Any thread: the UI thread
// opens and waits, the communication thread's wait dialog answers.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "port/win32.h"

// The sign answer as the hall sends it (WM_COPYDATA kind 14), after deciphering.
struct HALL_SIGN_ANSWER {  // 272 bytes
  int32_t nUserID;
  int32_t nReserved;
  char szSign[256];
  int32_t nReserved2;
  uint32_t dwRequestID;  // the id the client sent with WM_HALL_GET_SIGN
};
static_assert(sizeof(HALL_SIGN_ANSWER) == 272);
static_assert(offsetof(HALL_SIGN_ANSWER, szSign) == 8 && offsetof(HALL_SIGN_ANSWER, dwRequestID) == 268);

class CHallSignRequests {
 public:
  CHallSignRequests();
  ~CHallSignRequests();
  CHallSignRequests(const CHallSignRequests&) = delete;
  CHallSignRequests& operator=(const CHallSignRequests&) = delete;

  // A new request for userID; its id is never 0 and never reused in the process.
  uint32_t Open(int userID);
  // Waits up to waitMs (port clock) for the answer and closes the request: the sign, or ""
  // on time-out, for an answer of another user, or an unknown id.
  std::string Wait(uint32_t requestID, DWORD waitMs);
  // Takes an answer block of `length` bytes. FALSE when it is too short or its id names no
  // open request. The sign is copied (at most 255 bytes) only when the user ids match; the
  // waiter is released either way.
  BOOL Answer(const BYTE* block, int length);
  // Number of requests still waited for.
  int OpenCount();

 private:
  struct Entry {
    int nUserID = 0;
    HANDLE hEvent = nullptr;
    std::string sign;
  };
  std::mutex m_lock;
  std::map<uint32_t, Entry> m_entries;
  uint32_t m_nextID = 1;
};
