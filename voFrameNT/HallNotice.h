// The closing notice the client sends to the hall (WM_COPYDATA, not enciphered): kind 2 when
// the game closed, 5 when the connection dropped while a hand was running.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int32_t COPYDATA_GAME_CLOSED = 2;
constexpr int32_t COPYDATA_GAME_CLOSED_DROPPED = 5;
constexpr int32_t COPYDATA_HALL_SIGN = 14;

struct HALL_NOTICE {  // 188 bytes, the words after the named fields are zero
  uint32_t dwSenderWnd;   // the main window; 0 when the start-up failed before it existed
  int32_t nUserID;
  int32_t nTableNO;
  int32_t nChairNO;
  int32_t nRequiredMajor;  // the server's major version when the client is too old, else 0
  int32_t bLookOn;
  int32_t bDroppedWhilePlaying;
  int32_t nGameID;
  int32_t nRequiredMinor;  // the server's minor version when an update is needed, else 0
  int32_t nRoomID;
  int32_t nReserved[37];
};
static_assert(sizeof(HALL_NOTICE) == 188);
static_assert(offsetof(HALL_NOTICE, nUserID) == 4 && offsetof(HALL_NOTICE, nTableNO) == 8);
static_assert(offsetof(HALL_NOTICE, nChairNO) == 12 && offsetof(HALL_NOTICE, nRequiredMajor) == 16);
static_assert(offsetof(HALL_NOTICE, bLookOn) == 20 && offsetof(HALL_NOTICE, bDroppedWhilePlaying) == 24);
static_assert(offsetof(HALL_NOTICE, nGameID) == 28 && offsetof(HALL_NOTICE, nRequiredMinor) == 32);
static_assert(offsetof(HALL_NOTICE, nRoomID) == 36);

// Messages posted to the hall window.
constexpr unsigned WM_HALL_GAME_WND = 37125;   // wParam main window, lParam own table number
constexpr unsigned WM_HALL_GET_SIGN = 37132;   // wParam wait dialog window, lParam sign request id
constexpr unsigned WM_HALL_MATCH_WND = 37144;  // wParam main window, lParam own user id
