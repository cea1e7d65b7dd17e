// Readers of the blocks the client sends to the hall (kinds 2 and 5 plain, 11 and 15
// deciphered): each turns a block into the hall log's line for it, or a refusal line when the
// block is shorter than its record. Bounds are checked here; nothing past the block is read.
#pragma once

#include <string>
#include <vector>

#include "port/win32_types.h"

namespace testhall {

using Bytes = std::vector<BYTE>;

constexpr size_t kHallNoticeSize = 188;
constexpr size_t kHallOpenUrlSize = 544;
constexpr size_t kHallChangeRoomSize = 160;

// "notice kind=2 sender=.. user=.. table=.. chair=.. major=.. lookon=.. dropped=.. game=..
// minor=.. room=.." for the game-closed notice (kind 2 or 5).
std::string DescribeGameClosed(ULONG_PTR kind, const Bytes& block);
// "open-url wnd=.. user=.. game=.. room=.. value=.. url=..". The values of "sign" and
// "v_sign" in the address are written as "***": the log never holds a user's credential.
std::string DescribeOpenUrl(const Bytes& plain);
// "change-room mode=.. user=.. game=.. room=.. table=.. chair=.. target=..".
std::string DescribeChangeRoom(const Bytes& plain);

// The address with the values of its "sign" and "v_sign" query parameters replaced by "***".
std::string RedactSigns(const std::string& address);

}  // namespace testhall
