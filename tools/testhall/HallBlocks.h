// The blocks the test hall sends to the client's windows, before enciphering. The layouts
// come from the record builders shared with the client's tests, so there is one source for them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "port/win32_types.h"
#include "tools/testhall/HallSeat.h"

namespace testhall {

using Bytes = std::vector<BYTE>;

// WM_COPYDATA kinds of the hall protocol.
enum HallKind : ULONG_PTR {
  kKindEnterData = 1,
  kKindGameClosed = 2,
  kKindLookerOn = 4,
  kKindGameClosedDropped = 5,
  kKindPlayerLeft = 6,
  kKindShowPlayer = 7,
  kKindOpenUrl = 11,
  kKindExtra = 13,
  kKindHallSign = 14,
  kKindChangeRoom = 15,
};

// Messages posted to the hall window.
enum HallMessage : UINT {
  kMsgGameWnd = 37125,
  kMsgHallGetSign = 37132,
  kMsgMatchWnd = 37144,
  kMsgChangeClothing = 34543,
  kMsgBecomeMember = 34544,
};

// The game enter data for the seat: the room, the table with the own user seated at its
// chair (or looking on), one more computer player per other chair below `players`, and the
// level names.
Bytes MakeGameEnterBlock(const HallSeat& seat, int players);
// The match enter data: the own user at chair 0, the match named `matchName`, the notice
// download period in seconds (0: none).
Bytes MakeMatchEnterBlock(const HallSeat& seat, const std::string& matchName, int noticePeriod);
// A player record for kinds 4 (looker-on, flag set) and 7 (show a player) at the seat's table.
Bytes MakePlayerBlock(const HallSeat& seat, int32_t userID, const std::string& name, int32_t chair, bool lookOn);
// Kind 6: that player left the table.
Bytes MakePlayerLeftBlock(uint32_t hallWnd, int32_t userID, int32_t tableNO, int32_t chair);
// Kind 14: the sign of `userID`, echoing the request id.
Bytes MakeSignAnswerBlock(int32_t userID, const std::string& sign, uint32_t requestID);

}  // namespace testhall
