// Internal to port/: the records that carry a window message from one process to another
// over a local socket. Both ends are this port on the same machine; fields are fixed
// width and little-endian so the layout never depends on the compiler.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

namespace port::detail {

static_assert(std::endian::native == std::endian::little, "the channel records are written as they lie in memory");

constexpr uint32_t kChannelMagic = 0x43494A4Du;  // "MJIC"

enum class ChannelKind : uint32_t {
  kPost = 1,      // queue a message; answered as soon as it is queued
  kSend = 2,      // run a message on the owner thread; answered with its result
  kIsWindow = 3,  // does the window exist
};

// lParam is a COPYDATASTRUCT: `copyKind` is its dwData and `copyBytes` bytes follow.
constexpr uint32_t kChannelCopyData = 1u;

// The largest copied block accepted, so a peer cannot make the receiver hold any amount.
constexpr uint32_t kChannelMaxCopyBytes = 16u << 20;

struct ChannelRequest {
  uint32_t magic;
  uint32_t kind;
  uint32_t hwnd;
  uint32_t message;
  uint64_t wParam;
  uint64_t lParam;
  uint64_t copyKind;
  uint32_t copyBytes;
  uint32_t flags;
};
static_assert(sizeof(ChannelRequest) == 48);
static_assert(offsetof(ChannelRequest, wParam) == 16);
static_assert(offsetof(ChannelRequest, copyKind) == 32);
static_assert(offsetof(ChannelRequest, copyBytes) == 40);

enum class ChannelStatus : uint32_t {
  kDone = 0,      // `result` holds the answer
  kNoWindow = 1,  // no such window in that process (or it went before answering)
  kRefused = 2,   // the receiver does not serve the sender's user
  kBadRequest = 3,
};

struct ChannelReply {
  uint32_t magic;
  uint32_t status;
  int64_t result;
};
static_assert(sizeof(ChannelReply) == 16);
static_assert(offsetof(ChannelReply, result) == 8);

}  // namespace port::detail
