// Internal to port/: the calling side of the channel: connecting to another process of
// this user and exchanging one request.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

#include "port/ipc/channel_wire.h"

namespace port::detail {

enum class ConnectOutcome {
  kConnected,
  kGone,        // nobody listens there: the process has ended (its entries are removed)
  kRefused,     // the listener is not a process of this user, or not the one named
  kUnreachable, // any other failure
};

// Opens a connection to process `pid`'s socket in the channel folder. On kConnected
// `fd` is a blocking socket whose reads and writes give up after a few seconds.
ConnectOutcome ConnectToProcess(pid_t pid, int& fd);

// Writes the request and the `bytes` that follow it; false on a failed or short write.
bool WriteRequest(int fd, const ChannelRequest& request, const void* bytes);

// Reads one whole answer (blocking, bounded by the socket's time-out); false on end,
// time-out or a malformed answer.
bool ReadReply(int fd, ChannelReply& reply);

// Writes an answer; errors are ignored (the asker may have given up).
void WriteReply(int fd, ChannelStatus status, int64_t result);

}  // namespace port::detail
