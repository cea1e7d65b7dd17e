// Records of the web-address and hall requests of the application: the block that asks the
// hall to open an address (WM_COPYDATA kind 11, enciphered) and the block the browser
// thread hands back to the main window (message 34328).
#pragma once

#include <cstddef>
#include <cstdint>

#include "port/win32.h"

constexpr ULONG_PTR COPYDATA_OPEN_URL = 11;
constexpr UINT WM_GAME_BROWSER_DONE = 34328;  // wParam: the OPEN_URL_BLOCK (the receiver deletes it)
// Posted to the window of class "GameHallFrame" by the link handler of the web views.
constexpr UINT WM_HALL_CHANGE_CLOTHING = 34543;
constexpr UINT WM_HALL_BECOME_MEMBER = 34544;

// Activity page kinds of GetWebPageUrl.
constexpr int WEB_PAGE_CHARGE = 2;
constexpr int WEB_PAGE_REPORT = 7;
constexpr int WEB_PAGE_MAIL = 8;
constexpr int WEB_PAGE_LAST = 8;

// Milliseconds the hall has to take a block sent to it.
constexpr UINT HALL_SEND_TIMEOUT_MS = 5000;

struct HALL_OPEN_URL {  // 544 bytes before enciphering
  uint32_t dwMainWnd;
  int32_t nUserID;
  int32_t nGameID;
  int32_t nHallRoomID;  // command-line field 2
  int32_t nValue;
  char szAddress[256];  // at most 255 bytes and the terminator
  BYTE reserved[268];   // zero
};
static_assert(sizeof(HALL_OPEN_URL) == 544);
static_assert(offsetof(HALL_OPEN_URL, nUserID) == 4 && offsetof(HALL_OPEN_URL, nGameID) == 8);
static_assert(offsetof(HALL_OPEN_URL, nHallRoomID) == 12 && offsetof(HALL_OPEN_URL, nValue) == 16);
static_assert(offsetof(HALL_OPEN_URL, szAddress) == 20 && offsetof(HALL_OPEN_URL, reserved) == 276);

// The browser thread's parameter block (1,028 bytes): allocated by OpenWebPage, owned by the
// thread until it posts the block back, then by the main window.
struct OPEN_URL_BLOCK {
  uint32_t dwMainWnd;
  char szAddress[1024];  // at most 1023 bytes and the terminator
};
static_assert(sizeof(OPEN_URL_BLOCK) == 1028);
static_assert(offsetof(OPEN_URL_BLOCK, szAddress) == 4);

// The browser thread: opens the block's address (as a browser's parameter, then as the
// address itself), then posts the block back to the block's window with 34328, or frees it
// when that window is gone.
DWORD WINAPI OpenUrlThreadProc(LPVOID block);
