// The safe-box requests, their replies and the silver push that follows a transfer.
// Fixed-width little-endian words; the sizes and offsets are the protocol's.
#pragma once

#include <cstddef>
#include <cstdint>

namespace testserver {

// Requests 200040 (balance) and 200043 (challenge).
struct SAFEBOX_QUERY {
  int32_t nUserID = 0;
  int32_t nGameID = 0;
  int32_t nReserved1 = 0;
  char szMachineID[32] = {};
  int32_t nReserved2[8] = {};
};
static_assert(sizeof(SAFEBOX_QUERY) == 76);
static_assert(offsetof(SAFEBOX_QUERY, szMachineID) == 12);

// Requests 200041 (take, direction 2) and 200042 (save, direction 1).
struct SAFEBOX_TRANSFER {
  int32_t nUserID = 0;
  int32_t nGameID = 0;
  int32_t nRoomID = 0;
  int32_t nTableNO = 0;
  int32_t nChairNO = 0;
  int32_t nAmount = 0;
  int32_t nAnswer = 0;      // the protection-password answer; 0 when saving
  int32_t nReserved1[5] = {};
  char szMachineID[32] = {};
  int32_t nClientSilver = 0;  // what the client believes the chair holds; never trusted
  int32_t nDirection = 0;
  int32_t nReserved2[6] = {};
};
static_assert(sizeof(SAFEBOX_TRANSFER) == 112);
static_assert(offsetof(SAFEBOX_TRANSFER, nAmount) == 20);
static_assert(offsetof(SAFEBOX_TRANSFER, nAnswer) == 24);
static_assert(offsetof(SAFEBOX_TRANSFER, szMachineID) == 48);
static_assert(offsetof(SAFEBOX_TRANSFER, nClientSilver) == 80);
static_assert(offsetof(SAFEBOX_TRANSFER, nDirection) == 84);

constexpr int32_t kDirectionSave = 1;
constexpr int32_t kDirectionTake = 2;

// Reply data of 200040.
struct SAFEBOX_BALANCE {
  int32_t nUserID = 0;
  int32_t nBalance = 0;
  int32_t nExtra = 0;       // kept by the client, never used
  int32_t nReserved[5] = {};
};
static_assert(sizeof(SAFEBOX_BALANCE) == 32);
static_assert(offsetof(SAFEBOX_BALANCE, nBalance) == 4);

// Reply data of 200043.
struct SAFEBOX_RANDOM {
  int32_t nUserID = 0;
  int32_t nRandom = 0;      // 0 <= r < 100000000; the take's answer is computed from it
  int32_t nReserved[3] = {};
};
static_assert(sizeof(SAFEBOX_RANDOM) == 20);
static_assert(offsetof(SAFEBOX_RANDOM, nRandom) == 4);

// Push 211600 after a transfer, to every client of the table.
struct PLAYER_SILVER {
  int32_t nUserID = 0;
  int32_t nChairNO = 0;
  int32_t nKind = 0;        // 1 taken from the box, 2 saved into it
  int32_t nAmount = 0;
  int32_t nSilver = 0;      // the chair's silver after the transfer
  int32_t nBaseSilver = 0;  // 0: the table's own base silver
};
static_assert(sizeof(PLAYER_SILVER) == 24);
static_assert(offsetof(PLAYER_SILVER, nKind) == 8);
static_assert(offsetof(PLAYER_SILVER, nSilver) == 16);

constexpr int32_t kSilverTaken = 1;
constexpr int32_t kSilverSaved = 2;

}  // namespace testserver
