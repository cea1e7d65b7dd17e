// Internal to port/: what a process does with a complete request from another process.
// Kept apart from the socket code, which cannot share a source with the window headers.
#pragma once

#include <cstdint>
#include <vector>

#include "port/ipc/channel_wire.h"

namespace port::detail {

// Acts on a well-formed request (`body` holds its copied block) and answers it on `fd`.
// Takes the connection: closes it at once, or after the window's owner thread has run a
// sent message. A request for a window of another process is answered kNoWindow.
void HandleIncomingRequest(int fd, const ChannelRequest& request, std::vector<uint8_t> body);

}  // namespace port::detail
