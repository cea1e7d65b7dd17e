// Internal to port/: the process's end of the channel between processes. One port thread
// listens on "<runtime folder>/p<pid>.sock", serves requests from processes of the same
// user (post, send, is-window) and collects the answers to this process's own sends.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "port/ipc/channel_wire.h"

namespace port::detail {

// Starts the listener of this process when it is not running yet (again after a fork).
// False, with one warning line on standard error, when the runtime folder is refused or
// the socket cannot be made: windows then stay reachable only inside the process.
bool EnsureChannel();

// The checked runtime folder; "" while the channel is unavailable.
std::string ChannelFolder();

// The answer to one of this process's sends, filled by the listener thread. Every field is
// guarded by the process wait lock; the listener wakes waiters when `done` turns true.
struct PendingReply {
  bool done = false;
  bool broken = false;     // the connection ended without an answer
  bool abandoned = false;  // the sender gave up; the listener drops the connection
  ChannelReply reply{};
};

// Hands a connected socket to the listener, which reads the answer into `pending` and
// then closes the socket. Takes ownership of `fd` in every case.
void WatchReply(int fd, std::shared_ptr<PendingReply> pending);

// Tells the listener that abandoned replies are waiting to be dropped.
void WakeChannel();

}  // namespace port::detail
